// Imports arbitrary file bytes as an address book and converts them as text, and checks that the
// work file either stays byte for byte or holds only lines that read back field for field.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/csv_import.h"
#include "core/addressbook/text_converter.h"
#include "core/addressbook/work_file.h"
#include "core/text/file_io.h"
#include "core/text/line_reader.h"
#include "fuzz/scratch_folder.h"

namespace {

namespace ab = roviva::addressbook;
using roviva::text::Text;

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Quiet : ab::FileUser {
  void Tell(roviva::text::TextView, ab::NoticeIcon) override {}
};

const roviva::fuzz::ScratchFolder& Folder() {
  return roviva::fuzz::Scratch("import_fuzz");
}

// Checks that every line after the heading splits into one of the given numbers of fields; a heading
// that names the book's own columns (the import's only) also allows their rows.
void CheckWorkFile(const std::string& path, std::initializer_list<std::size_t> fields) {
  roviva::text::LineReader r(path);
  Check(r.status().ok());
  Text line;
  Check(r.Next(line));
  const bool book = line == ab::WorkFileHeading(true);
  Check(line == ab::AddressBookHeading || book);
  ab::FieldArray f = ab::MakeFieldArray(ab::kListFieldBound);
  bool bookRow = false;
  while (r.Next(line)) {
    const ab::CsvLineInfo info = ab::SplitCsvFields(line, f);
    Check(!info.unclosedQuote);
    const bool withBook = book && info.fieldCount == ab::kWorkFileColumns + ab::kBookColumnHeadings.size();
    bookRow = bookRow || withBook;
    Check(withBook || std::find(fields.begin(), fields.end(), info.fieldCount) != fields.end());
  }
  Check(book == bookRow);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = Folder().File("source.csv"), work = Folder().File("roviva.csv");
  const std::string old = "old\r\n";
  std::ofstream(source, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::ofstream(work, std::ios::binary | std::ios::trunc) << old;
  Quiet user;
  const ab::ImportResult r = ab::ImportCsvAddressBook(source, work, user);
  if (r && r->end == ab::ImportEnd::Replaced)
    CheckWorkFile(work, {21, ab::kWorkFileColumns});  // 29 only for a file of the work file's own headings
  else
    Check(roviva::text::ReadFileBytes(work) == old);

  // The analyser is slow on long texts; the converter's own rules show on short ones.
  if (size <= 4096) {
    std::ofstream(work, std::ios::binary | std::ios::trunc) << old;
    const ab::ConvertResult c = ab::ConvertTextFile(source, work, user);
    if (c)
      CheckWorkFile(work, {26});
    else
      Check(roviva::text::ReadFileBytes(work) == old);
  }
  return 0;
}
