#include "core/addressbook/book_export.h"

#include <gtest/gtest.h>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/csv_import.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::Bytes;
using testing::RecordingUser;
using testing::ScratchDir;
using testing::U8;

// A small book: a person with every field the formats carry, a family with joint names and marks,
// a company-only contact, a note that held a line break.
std::vector<Contact> Book() {
  std::vector<Contact> book(3);
  Contact& a = book[0];
  a.kana() = U"ﾔﾏﾀﾞ ﾀﾛｳ";
  a[Column::Category] = U"仕事";
  a.name() = U"山田 太郎";
  a[Column::Nickname] = U"たろちゃん";
  a.tel() = U"090-1111-2222";
  a.homeTel() = U"03-1111-2222";
  a[Column::Flags] = U"0|0";
  a.office() = U"山田商事, 営業部";
  a[Column::OfficeTel] = U"03-3333-4444";
  a.zip() = U"160-0023";
  a.address1() = U"東京都 新宿区 西新宿2-8-1";
  a.address2() = U"ハイツ101";
  a.mail() = U"taro@example.jp";
  a[Column::Note] = U"一行目 \"二\"; 行目";
  a[Column::OfficeFax] = U"03-3333-4445";
  a[Column::Spare] = U"1970/01/02";
  a[Column::Url] = U"https://example.jp";
  a[Column::Title] = U"課長";
  a.seasons = {{2026, true, true, false}, {2027, true, false, false}};
  Contact& b = book[1];
  b[Column::Category] = U"私用";
  b.name() = U"鈴木 一郎";
  b[Column::Flags] = U"0|0";
  b.zip() = U"214-0014";
  b.address1() = U"神奈川県 川崎市";
  b.honorific = U"様";
  b.joint[0] = {U"花子", U"様"};
  b.joint[1] = {U"次郎", U"くん"};
  b.mourning = true;
  b.seasons = {{2025, true, false, false}, {2027, false, true, true}};
  Contact& c = book[2];
  c[Column::Category] = U"私用";
  c.kana() = U"ｶﾌﾞｼｷｶﾞｲｼｬﾃｽﾄ";
  c.name() = U"株式会社テスト";
  c.office() = U"株式会社テスト";
  c[Column::Flags] = U"0|0";
  c.address1() = U"大阪府 大阪市";
  c[Column::Spare] = U"06-1111-2222";  // a home fax, not a date
  return book;
}

std::vector<Contact> ReadBack(const std::string& path) {
  return testing::PeopleOf(path);
}

// Keeps what a format carries: everything for the book's own CSV; for the others the fields
// Google's columns and a card hold (not 備考2, 番号, 備考3, 22 to 29; the book's own columns and the
// seasons only a card).
Contact Carried(Contact c, ExportFormat f) {
  if (f == ExportFormat::BookCsv) return c;
  Contact k;
  using enum Column;
  for (const Column col : {Kana, Name, Nickname, Tel, HomeTel, Flags, Office, OfficeTel, Zip, Address1, Address2, Mail,
                           Note, OfficeFax, Spare, Url, Title})
    k[col] = c[col];
  k[Category] = f == ExportFormat::VCard ? c[Category] : Text(U"私用");
  if (f == ExportFormat::VCard) {  // the book's own columns ride in properties of this program's
    k.honorific = c.honorific;
    k.joint = c.joint;
    k.print = c.print;
    k.mourning = c.mourning;
    k.seasons = c.seasons;
  }
  return k;
}

TEST(Export, AnExportedBookImportsIntoTheSamePeople) {
  ScratchDir dir("export");
  const std::string book = dir.Path("book.csv");
  {
    // The seasons in the order a spreadsheet may leave them.
    const std::vector<int> seasons = {2027, 2025, 2026};
    std::string bytes = text::ToUtf8(WorkFileHeading(true, seasons)) + "\r\n";
    for (const Contact& c : Book()) bytes += text::ToUtf8(WriteContactRow(c, true, seasons)) + "\r\n";
    dir.Write("book.csv", bytes);
  }
  ASSERT_EQ(ReadBack(book), Book());
  for (const ExportFormat f : {ExportFormat::GoogleCsv, ExportFormat::VCard, ExportFormat::BookCsv}) {
    SCOPED_TRACE(static_cast<int>(f));
    RecordingUser user;
    const std::string out = dir.Path("out"), back = dir.Path("back.csv");
    ASSERT_EQ(ExportBook(book, f, out, user), 3u);
    const std::string bytes = Bytes(out);
    EXPECT_TRUE(text::IsValidUtf8(bytes));
    EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), f != ExportFormat::VCard);
    ASSERT_TRUE(ImportCsvAddressBook(out, back, user));
    EXPECT_TRUE(user.told.empty()) << (user.told.empty() ? "" : user.told[0].first);
    const std::vector<Contact> got = ReadBack(back), want = Book();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Contact g = Carried(got[i], f), w = Carried(want[i], f);
      for (const Column col : kAllColumns)
        EXPECT_EQ(U8(g[col]), U8(w[col])) << "person " << i << " " << U8(ColumnHeading(col));
      EXPECT_EQ(g, w) << "person " << i;
    }
  }
}

// Seasons exported from one book and appended to another that has seasons of its own land in the
// columns of their years, and the people already there keep theirs.
TEST(Export, SeasonsAppendedToABookWithSeasonsKeepTheirYears) {
  ScratchDir dir("export_append");
  const std::string work = dir.Path("roviva.csv"), exported = dir.Path("out.csv");
  Contact old;
  old.name() = U"前から 居る";
  old.seasons = {{2024, true, true, false}, {2027, false, false, true}};
  RecordingUser user;
  ASSERT_TRUE(WriteWorkFileContacts(work, {old}, user));
  for (const ExportFormat f : {ExportFormat::BookCsv, ExportFormat::VCard}) {
    SCOPED_TRACE(static_cast<int>(f));
    const std::string from = dir.Path("from.csv");
    ASSERT_TRUE(WriteWorkFileContacts(from, Book(), user));
    ASSERT_TRUE(ExportBook(from, f, exported, user));
    ASSERT_TRUE(ImportCsvAddressBook(exported, work, user, BookMode::Append));
    const std::vector<Contact> got = ReadBack(work);
    ASSERT_EQ(got.size(), 1u + 3u);
    EXPECT_EQ(got[0].seasons, old.seasons);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(got[1 + i].seasons, Book()[i].seasons) << i;
    EXPECT_TRUE(U8(testing::LinesOf(work)[0]).ends_with(",喪中,2024年賀,2027年賀,2026年賀,2025年賀"));
    ASSERT_TRUE(WriteWorkFileContacts(work, {old}, user));
  }
  EXPECT_TRUE(user.told.empty()) << (user.told.empty() ? "" : user.told[0].first);
}

TEST(Export, GoogleHeadingsAndFailures) {
  const std::string csv = GoogleCsvOf(Book());
  EXPECT_TRUE(
      csv.starts_with("\xEF\xBB\xBF"
                      "First Name,Middle Name,Last Name,"));
  // The name 山田 太郎 is split at its blank: 太郎 goes to First Name, 山田 to Last Name, and Middle Name
  // stays empty.
  EXPECT_NE(csv.find("\"太郎\",\"\",\"山田\""), std::string::npos);
  ScratchDir dir("exportfail");
  RecordingUser user;
  EXPECT_FALSE(ExportBook(dir.Path("missing.csv"), ExportFormat::VCard, dir.Path("x.vcf"), user));
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_NE(user.told[0].first.find("が見つかりません"), std::string::npos);
  // This source can be read, so the failure that follows comes from the target folder that does
  // not exist.
  const std::string book = dir.Write("b.csv", "カナ名\r\n\"a\"\r\n");
  EXPECT_FALSE(ExportBook(book, ExportFormat::VCard, dir.Path("no/such/x.vcf"), user));
  EXPECT_NE(user.told.back().first.find("を書き込めません"), std::string::npos);
}

}  // namespace
}  // namespace roviva::addressbook
