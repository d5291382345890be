/*
 * Turns contacts into the bytes of three export formats and writes a whole work file out to a
 * target. ExportHeading gives what comes before the first person, ExportRecord the bytes of one
 * person; both must get the same format, column flag and seasons, or the cells of the book's CSV
 * no longer stand under their headings. ExportOf joins them in memory for a list of people.
 * ExportBook does the same from an opened AddressBook, but passes the bytes through a buffer to an
 * atomic writer and tells the user when something fails.
 */
#include "core/addressbook/book_export.h"

#include <cerrno>
#include <cstring>

#include "core/addressbook/book.h"
#include "core/addressbook/contact_row.h"
#include "core/addressbook/csv_codec.h"
#include "core/addressbook/season.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/vcard_writer.h"
#include "core/error/errors.h"
#include "core/text/file_io.h"

namespace roviva::addressbook {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The headings of a Google Contacts export, as it writes them, of the columns the book fills.
constexpr TextView kGoogleHeadings =
    U"First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,"
    U"Name Suffix,Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,"
    U"Photo,Labels,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,"
    U"Phone 2 - Value,Phone 3 - Label,Phone 3 - Value,Phone 4 - Label,Phone 4 - Value,Phone 5 - Label,"
    U"Phone 5 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
    U"Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
    U"Address 1 - Extended Address,Website 1 - Label,Website 1 - Value";

// The comma goes before a field, not after it, so a row ends without a stray one. The first field
// of a row must pass first, or the row would begin with an extra empty cell.
void Field(Text& out, TextView v, bool first = false) {
  if (!first) out += U',';
  AppendQuotedField(out, v);
}

// A cell and its label, the label only when the cell holds something.
void Labelled(Text& out, TextView label, TextView v) {
  // The label's cell is written even when empty; dropping it would shift the cells after it to the
  // left.
  Field(out, v.empty() ? TextView() : label);
  Field(out, v);
}

// The calls follow kGoogleHeadings cell for cell, 40 in all with Labelled counting for two, so a
// heading added, removed or moved there needs the same change here.
Text GoogleRow(const Contact& c) {
  const auto [family, given] = FamilyAndGiven(c);
  Text kf, kg;
  // A company's reading goes into the family name's, where the import takes it back from.
  if (!c.kana().empty()) {
    // "ヤマダ タロウ" splits at the first space into kf "ヤマダ" and kg "タロウ"; without a space the whole
    // reading is kf and kg stays empty.
    const std::size_t sp = c.kana().find(U' ');
    kf = sp == Text::npos ? c.kana() : c.kana().substr(0, sp);
    kg = sp == Text::npos ? Text() : text::Trim(c.kana().substr(sp + 1));
  }
  // One test decides where the spare column goes, so it is never written twice: a date fills
  // Birthday and leaves the home fax empty, anything else does the reverse.
  const bool date = LooksLikeDate(c[Column::Spare]);
  Text out;
  Field(out, given, true);
  Field(out, U"");
  Field(out, family);
  Field(out, kg);
  Field(out, U"");
  Field(out, kf);
  Field(out, U"");  // prefix
  Field(out, U"");  // suffix
  Field(out, c[Column::Nickname]);
  Field(out, U"");  // file as
  Field(out, c.office());
  Field(out, c[Column::Title]);
  Field(out, U"");  // department: the book keeps it with the company
  Field(out, date ? Text(c[Column::Spare]) : Text());
  Field(out, c[Column::Note]);
  Field(out, U"");  // photo
  Field(out, U"* myContacts");
  Labelled(out, U"* Home", c.mail());
  Labelled(out, U"Mobile", c.tel());
  Labelled(out, U"Home", c.homeTel());
  Labelled(out, U"Work", c[Column::OfficeTel]);
  Labelled(out, U"Work Fax", c[Column::OfficeFax]);
  Labelled(out, U"Home Fax", date ? Text() : Text(c[Column::Spare]));
  const bool address = !c.zip().empty() || !c.address1().empty() || !c.address2().empty();
  // One of the three parts is enough for the label, so a person with just a postal code still gets
  // "Home".
  Field(out, address ? U"Home" : U"");
  Field(out, U"");  // formatted: the parts are there
  Field(out, c.address1());
  Field(out, U"");
  Field(out, U"");
  Field(out, U"");
  Field(out, c.zip());
  Field(out, U"");
  Field(out, c.address2());
  Labelled(out, U"", c[Column::Url]);
  return out;
}

bool AnyBookColumns(const std::vector<Contact>& people) {
  for (const Contact& c : people)
    if (c.HasBookColumns()) return true;
  return false;
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  if (name == "google-csv") return ExportFormat::GoogleCsv;
  if (name == "vcard") return ExportFormat::VCard;
  if (name == "book-csv") return ExportFormat::BookCsv;
  return std::nullopt;
}

std::string ExportHeading(ExportFormat format, bool bookColumns, std::span<const int> seasons) {
  switch (format) {
    case ExportFormat::GoogleCsv:
      return std::string(kBom) + text::ToUtf8(kGoogleHeadings) + "\r\n";
    case ExportFormat::VCard:
      return {};
    case ExportFormat::BookCsv:
      return std::string(kBom) + text::ToUtf8(WorkFileHeading(bookColumns, seasons)) + "\r\n";
  }
  return {};
}

std::string ExportRecord(ExportFormat format, const Contact& c, bool bookColumns, std::span<const int> seasons) {
  switch (format) {
    case ExportFormat::GoogleCsv:
      return text::ToUtf8(GoogleRow(c)) + "\r\n";
    case ExportFormat::VCard:
      return VCardOf(c);
    case ExportFormat::BookCsv:
      return text::ToUtf8(WriteContactRow(c, bookColumns, seasons)) + "\r\n";
  }
  return {};
}

namespace {

std::string ExportOf(ExportFormat format, const std::vector<Contact>& people) {
  // One person with a value in the book's own columns gives those columns to all the rows. For the
  // other formats && stops before the people are scanned.
  const bool book = format == ExportFormat::BookCsv && AnyBookColumns(people);
  const std::vector<int> seasons = book ? SeasonYears(people) : std::vector<int>();
  std::string out = ExportHeading(format, book, seasons);
  for (const Contact& c : people) out += ExportRecord(format, c, book, seasons);
  return out;
}

}  // namespace

std::string GoogleCsvOf(const std::vector<Contact>& people) {
  return ExportOf(ExportFormat::GoogleCsv, people);
}

std::string VCardsOf(const std::vector<Contact>& people) {
  return ExportOf(ExportFormat::VCard, people);
}

std::string BookCsvOf(const std::vector<Contact>& people) {
  return ExportOf(ExportFormat::BookCsv, people);
}

error::Result<std::size_t> ExportBook(const std::string& workFile, ExportFormat format, const std::string& target,
                                      FileUser& user) {
  // The people the book shows, as it reads them; the target gets them one by one.
  AddressBook book;
  // A missing work file ends here too, also with the code Unreadable. The writer does not exist
  // yet, so target is not touched.
  if (const error::Result<void> opened = book.Open(workFile); !opened) {
    user.Tell(CannotOpenMessage(workFile, opened.error().why), NoticeIcon::Exclamation);
    return error::ExportStopped(error::Code::Unreadable, target);
  }
  if (!book.badLines().empty()) user.Tell(BadLinesMessage(book.badLines()), NoticeIcon::Information);
  bool bookColumns = false;
  // The heading comes before the first person, so the book is looked through in advance, up to the
  // first person who needs the extra columns.
  for (std::size_t i = 0; format == ExportFormat::BookCsv && i < book.size() && !bookColumns; ++i)
    bookColumns = book.Person(i).HasBookColumns();
  // The seasons someone has a mark of, in the order of their years.
  std::vector<int> seasons;
  // A year the file has columns for but nobody has a mark in is left out. The 0 passed as the
  // current season keeps the year-less 喪中 from counting as a mark of the year asked about.
  for (const int year : bookColumns ? book.SeasonYears() : std::vector<int>())
    for (std::size_t i = 0; i < book.size(); ++i)
      if (book.MarksOf(i, year, 0).season.any()) {
        seasons.push_back(year);
        break;
      }
  text::AtomicFileWriter out(target);
  error::Result<void> written = out.Open();
  bool ok = written.ok();
  std::string buf = ExportHeading(format, bookColumns, seasons);
  for (std::size_t i = 0; ok && i < book.size(); ++i) {
    buf += ExportRecord(format, book.Person(i), bookColumns, seasons);
    // The buffer is written out once it holds 65,536 bytes or more, so memory stays small for a
    // large book. A failed write ends the loop through ok.
    if (buf.size() >= (1u << 16)) {
      ok = out.Write(buf);
      buf.clear();
    }
  }
  // Writes what is left, which for a small book is everything, heading included. After an earlier
  // failure it is skipped, so errno still tells of the write that failed.
  if (ok && !out.Write(buf)) ok = false;
  if (ok) written = out.Commit();
  if (!written || !ok) {
    // Open and Commit carry their reason in the result, but Write gives just true or false, so its
    // reason has to come from errno. Calls put between a failed Write and this line could
    // overwrite it.
    std::string error = written ? std::strerror(errno) : written.error().why;
    if (error.empty()) error = std::strerror(errno);
    Text m = U"ファイル(" + text::FromUtf8(target) + U")を書き込めません";
    if (!error.empty()) m += U"(" + text::FromUtf8(error) + U")";
    user.Tell(m + U"。", NoticeIcon::Exclamation);
    return error::ExportStopped(error::Code::Unwritable, target);
  }
  return book.size();
}

}  // namespace roviva::addressbook
