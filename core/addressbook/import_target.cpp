#include "core/addressbook/import_target.h"

#include "core/addressbook/contact_row.h"

#include "core/addressbook/source_lines.h"
#include "core/error/errors.h"

namespace roviva::addressbook {

bool OpenImportTarget(WorkFileWriter& out, BookMode mode, const std::string& workFile, FileUser& user) {
  error::Result<void> opened = out.Open();
  if (opened && mode == BookMode::Append)
    opened = out.CopyTarget();
  else if (opened && !out.WriteLine(AddressBookHeading))
    opened = error::WorkFileUnwritable(workFile, "");
  if (opened) return true;
  user.Tell(opened.error().message, NoticeIcon::Exclamation);
  return false;
}

ImportLayout ImportLayoutOf(const WorkFileWriter& out) {
  return out.targetHeading().empty() ? ImportLayout() : ImportLayout(out.targetHeading());
}

ImportResult CommitImport(WorkFileWriter& out, const ImportLayout& layout, const std::string& source,
                          const std::string& workFile, FileUser& user, Imported written) {
  if (written.rows == 0 && WorkFileHoldsPeople(workFile)) {
    user.Tell(kNoPeopleInSource, NoticeIcon::Exclamation);
    return error::ImportStopped(error::Code::NotFound, source);
  }
  // The heading names the book's own columns only when some person has one.
  (void)out.ExtendFirstLine(layout.headingTail());  // a failure stops Commit, which tells it
  if (const error::Result<void> committed = out.Commit(); !committed) {
    user.Tell(committed.error().message, NoticeIcon::Exclamation);
    return error::ImportStopped(error::Code::Failed, source);
  }
  written.utf8 = out.utf8();
  if (written.utf8) user.Tell(WorkFileUtf8Notice(out.firstUtf8Line()), NoticeIcon::Information);
  return written;
}

}  // namespace roviva::addressbook
