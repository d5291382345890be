// roviva import, txt2csv and list: the address-file routines without windows, for scripts.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "core/addressbook/address_list.h"
#include "core/addressbook/book_export.h"
#include "core/addressbook/csv_import.h"
#include "core/addressbook/duplicates.h"
#include "core/addressbook/text_converter.h"
#include "core/addressbook/work_file.h"
#include "core/error/errors.h"
#include "core/setup/import_choices.h"
#include "core/setup/options.h"
#include "core/text/text.h"

namespace roviva::cli {

namespace {

using addressbook::FileUser;
using addressbook::NoticeIcon;

constexpr char kImportUsage[] =
    "usage: roviva import SOURCE [--out FILE] [--append [--keep-duplicates]]\n"
    "\n"
    "Imports a CSV or TAB-separated address book with a heading line, or a vCard file (.vcf), into\n"
    "the work file.\n"
    "SOURCE may be code page 932, UTF-8 (with or without BOM) or UTF-16 (with or without BOM); lines\n"
    "may end in CR LF, LF or CR. The parts of an address (prefecture, city, street) are joined as one\n"
    "run, unless ADDRESS_PARTS_BLANK=1 in the settings file asks for a blank between them. Values in\n"
    "columns nothing reads are named in a message.\n"
    "FILE defaults to roviva.csv in the current folder (for an installed roviva, in\n"
    "~/.local/share/roviva/), or \"-\" for standard output; it is replaced only when the whole import\n"
    "succeeds, and never by a SOURCE without people while it holds some. With --append the\n"
    "people of SOURCE come after those FILE holds, but for those FILE holds already (the same name\n"
    "and address, or the same name and postal code): they are named and left out, unless\n"
    "--keep-duplicates appends them all the same. A FILE that holds people is kept as FILE.bak (one\n"
    "generation) before it is replaced. Messages go to standard error, one a line.\n"
    "\n"
    "Exit status: 0 when the work file was written (or SOURCE is the work file, or every person of an\n"
    "append was there already, which leaves it as it was), 1 when SOURCE has no\n"
    "heading line (a vCard file: no card) or no person while FILE holds people, 2 on a usage error,\n"
    "a file that cannot be read or written, a vCard file of bad cards only, or too little memory;\n"
    "with any status but 0 the work file is left as it was.\n";

constexpr char kTxt2CsvUsage[] =
    "usage: roviva txt2csv SOURCE [--out FILE] [--append [--keep-duplicates]]\n"
    "\n"
    "Converts a text file of people separated by blank lines into the work file, each person through\n"
    "the clipboard analyser. FILE defaults to roviva.csv in the current folder (for an installed\n"
    "roviva, in ~/.local/share/roviva/), or \"-\" for standard output; it is replaced only when the\n"
    "whole conversion succeeds, and never by a SOURCE without people while it holds some. With\n"
    "--append the people of SOURCE come after those FILE holds, but for those FILE holds already (the\n"
    "same name and address, or the same name and postal code): they are named on standard error and\n"
    "left out, unless --keep-duplicates appends them all the same. A FILE that holds people is kept\n"
    "as FILE.bak (one generation) before it is replaced. Prints the completion message (on standard\n"
    "error when FILE is standard output).\n"
    "\n"
    "Exit status: 0 when the work file was written (even if the completion message could not be\n"
    "printed, which standard error then says) or every person of an append was there already (FILE\n"
    "is left as it was), 1 when SOURCE holds nobody while FILE holds people\n"
    "(FILE is left as it was), 2 when it was not written: a usage error, a file that cannot be read\n"
    "or written, or too little memory.\n";

constexpr char kExportUsage[] =
    "usage: roviva export --format google-csv|vcard|book-csv [--book FILE] TARGET\n"
    "\n"
    "Writes the people of the work file (FILE, default roviva.csv in the current folder; for an\n"
    "installed roviva, in ~/.local/share/roviva/) into TARGET:\n"
    "  google-csv   a Google Contacts CSV, UTF-8 with BOM\n"
    "  vcard        vCard 3.0, UTF-8\n"
    "  book-csv     the work file's own columns, UTF-8 with BOM, for spreadsheets\n"
    "TARGET is replaced only once it is whole; \"-\" is standard output. Prints the number of people\n"
    "written on standard error. The people are those `roviva book list` shows; lines the book cannot\n"
    "read are named on standard error and left out.\n"
    "\n"
    "Exit status: 0 on success, 2 on a usage error or a file that cannot be read or written.\n";

constexpr char kListUsage[] =
    "usage: roviva list [FILE]\n"
    "\n"
    "Prints the lines of the address list of a work file (default roviva.csv in the current folder; for\n"
    "an installed roviva, in ~/.local/share/roviva/), one a line in UTF-8: the heading's line first, at\n"
    "most 500 persons (the people `roviva book list` shows; lines the book cannot read are named on\n"
    "standard error and left out), then a notice when more follow.\n"
    "\n"
    "Exit status: 0 on success, 2 on a usage error, a file that cannot be read or too little memory.\n";

// Prints every message to standard error, its lines joined by spaces, one message a line.
class StderrUser : public FileUser {
 public:
  void Tell(text::TextView message, NoticeIcon) override {
    std::string line;
    for (std::size_t i = 0; i < message.size(); ++i) {
      if (message[i] == U'\r' && i + 1 < message.size() && message[i + 1] == U'\n') ++i;
      if (message[i] == U'\r' || message[i] == U'\n') {
        line += ' ';
        continue;
      }
      line += text::ToUtf8(message.substr(i, 1));
    }
    std::fprintf(stderr, "%s\n", line.c_str());
  }
};

// Returns the path an output option names: "-" is standard output.
std::string StandardOutputFor(const std::string& path) {
  return path == "-" ? "/dev/stdout" : path;
}

// The arguments SOURCE [--out FILE] [--append [--keep-duplicates]] of import and txt2csv.
struct SourceAndOut {
  std::string source;
  std::string out;
  addressbook::BookMode mode = addressbook::BookMode::Replace;
  bool keepDuplicates = false;  // an append takes the people the book holds already too
};

constexpr setup::OptionSpec kSourceAndOutOptions[] = {{"--out", true}, {"--append"}, {"--keep-duplicates"}};
constexpr setup::OptionSpec kExportOptions[] = {{"--format", true}, {"--book", true}};

// Parses SOURCE [--out FILE] [--append]; returns an exit status when the command ends here.
std::optional<int> ParseSourceAndOut(const setup::CliArgs& a, const char* command, const char* usage, SourceAndOut& r) {
  const error::Result<setup::CommandLine> line = setup::ReadCommandLine(kSourceAndOutOptions, a.args);
  if (!line) return setup::UsageError(command, line.error(), usage);
  if (line->help) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (line->operands.size() > 1) return setup::UsageError(command, error::TooManyOperands("SOURCE"), usage);
  if (line->operands.empty() || line->operands[0].empty())
    return setup::UsageError(command, error::OperandMissing("SOURCE"), usage);
  const std::string* out = line->Value("--out");
  if (out && out->empty()) return setup::UsageError(command, error::EmptyFileName("--out"), usage);
  if (line->Has("--append")) r.mode = addressbook::BookMode::Append;
  if (out && *out == "-" && r.mode == addressbook::BookMode::Append)
    return setup::UsageError(command, error::AppendToStandardOutput(), usage);
  r.keepDuplicates = line->Has("--keep-duplicates");
  if (r.keepDuplicates && r.mode != addressbook::BookMode::Append)
    return setup::UsageError(command, error::WithoutAppend("--keep-duplicates"), usage);
  r.source = line->operands[0];
  r.out = out ? StandardOutputFor(*out) : setup::WorkFilePath(a.context, true);
  return std::nullopt;
}

// Returns true when an append goes through the check for the people the book holds already.
bool Checked(const SourceAndOut& files) {
  return files.mode == addressbook::BookMode::Append && !files.keepDuplicates;
}

// Appends the people of the source but for those the book holds already, which are named on standard
// error, each with the row of the book's person they match, and left out.
addressbook::ImportResult AppendChecked(const SourceAndOut& files, addressbook::AppendSource kind,
                                        const addressbook::ImportOptions& options, FileUser& user) {
  addressbook::CheckedAppend append(files.source, files.out, options, kind);
  const addressbook::ImportResult read = append.Read(user);
  if (!read || read->end != addressbook::ImportEnd::Replaced) return read;
  for (const addressbook::AlreadyInBook& a : append.already())
    user.Tell(
        error::AlreadyInBookNotice(addressbook::AlreadyInBookLine(append.incoming().Person(a.person)), a.existing + 1),
        NoticeIcon::None);
  const addressbook::ImportResult done = append.Append(true, user);
  if (!append.already().empty() && done)
    user.Tell(error::AlreadyInBookLeftOut(append.already().size(), "--keep-duplicates"), NoticeIcon::None);
  return done;
}

}  // namespace

int RunImportCommand(const setup::CliArgs& a) {
  SourceAndOut files;
  if (auto status = ParseSourceAndOut(a, "import", kImportUsage, files)) return *status;
  StderrUser user;
  const addressbook::ImportOptions options = setup::ImportOptionsOf(a.context, files.mode);
  const addressbook::ImportResult imported =
      Checked(files) ? AppendChecked(files, addressbook::AppendSource::AddressBook, options, user)
                     : addressbook::ImportCsvAddressBook(files.source, files.out, user, options);
  // The reasons were told as they were met.
  return imported ? 0 : setup::ExitStatusOf(imported.error());
}

int RunTxt2CsvCommand(const setup::CliArgs& a) {
  SourceAndOut files;
  if (auto status = ParseSourceAndOut(a, "txt2csv", kTxt2CsvUsage, files)) return *status;
  StderrUser user;
  if (Checked(files)) {
    const addressbook::ImportResult appended =
        AppendChecked(files, addressbook::AppendSource::PlainText, {.mode = files.mode}, user);
    if (!appended) return setup::ExitStatusOf(appended.error());  // told as it was met
    // The work file is as it was: nothing was written to be completed.
    if (appended->end == addressbook::ImportEnd::NothingNew) return 0;
  } else {
    const addressbook::ConvertResult converted =
        addressbook::ConvertTextFile(files.source, files.out, user, files.mode);
    if (!converted) return setup::ExitStatusOf(converted.error());  // told as it was met
  }
  const std::string done = text::ToUtf8(addressbook::ConversionDoneMessage(text::FromUtf8(files.out))) + "\n";
  // The status tells what happened to the work file, which is written by now; a work file on
  // standard output keeps it to itself.
  FILE* told = files.out == "/dev/stdout" ? stderr : stdout;
  if (std::fputs(done.c_str(), told) < 0 || std::fflush(told) != 0)
    setup::Tell("txt2csv", error::DoneMessageUnprinted(files.out));
  return 0;
}

int RunExportCommand(const setup::CliArgs& a) {
  const error::Result<setup::CommandLine> line = setup::ReadCommandLine(kExportOptions, a.args);
  if (!line) return setup::UsageError("export", line.error(), kExportUsage);
  if (line->help) {
    std::fputs(kExportUsage, stdout);
    return 0;
  }
  if (line->operands.size() > 1) return setup::UsageError("export", error::TooManyOperands("TARGET"), kExportUsage);
  const std::string* format = line->Value("--format");
  const std::string* book = line->Value("--book");
  const std::string* target = line->operands.empty() ? nullptr : &line->operands[0];
  if (!format) return setup::UsageError("export", error::OptionMissing("--format"), kExportUsage);
  const std::optional<addressbook::ExportFormat> f = addressbook::ExportFormatNamed(*format);
  if (!f) return setup::UsageError("export", error::UnknownExportFormat(*format), kExportUsage);
  if (!target || target->empty()) return setup::UsageError("export", error::OperandMissing("TARGET"), kExportUsage);
  if (book && book->empty()) return setup::UsageError("export", error::EmptyFileName("--book"), kExportUsage);
  StderrUser user;
  const error::Result<std::size_t> people = addressbook::ExportBook(
      book ? *book : setup::WorkFilePath(a.context, false), *f, StandardOutputFor(*target), user);
  if (!people) return setup::ExitStatusOf(people.error());  // told as it was met
  // Standard output carries the people only: the count is a message.
  setup::Tell("export", error::PeopleExported(*people));
  return 0;
}

int RunListCommand(const setup::CliArgs& a) {
  const error::Result<setup::CommandLine> line = setup::ReadCommandLine({}, a.args);
  if (!line) return setup::UsageError("list", line.error(), kListUsage);
  if (line->help) {
    std::fputs(kListUsage, stdout);
    return 0;
  }
  if (line->operands.size() > 1) return setup::UsageError("list", error::TooManyOperands("FILE"), kListUsage);
  StderrUser user;
  const error::Result<addressbook::AddressListLines> list = addressbook::LoadAddressListLines(
      line->operands.empty() ? setup::WorkFilePath(a.context, false) : line->operands[0], user);
  if (!list) return 2;  // told
  std::string out;
  for (const text::Text& line : list->lines) {
    out += text::ToUtf8(line);
    out += '\n';
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return setup::Fail("list", error::ResultUnwritable());
  return 0;
}

}  // namespace roviva::cli
