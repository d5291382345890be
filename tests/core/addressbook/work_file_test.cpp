// Replacing and appending to the work file: the question's answers as the routines see them, and the
// one-generation backup of the book that was replaced.
#include "core/addressbook/work_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/addressbook/csv_import.h"
#include "core/addressbook/text_converter.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::Bytes;
using testing::FieldsOf;
using testing::LinesOf;
using testing::RecordingUser;
using testing::ScratchDir;
using testing::U8;

// Dereferences the result untested, so it is for text that code page 932 can hold; the books with
// 𠮷 are written as UTF-8 bytes instead.
std::string Cp932(TextView t) {
  return *text::EncodeCp932(t);
}

// A work file of the heading and the given rows, in code page 932 with CR LF.
std::string Book(std::initializer_list<TextView> rows) {
  std::string b = Cp932(AddressBookHeading) + "\r\n";
  for (TextView r : rows) b += Cp932(r) + "\r\n";
  return b;
}

TEST(LooksLikeUtf8Line, ValidUtf8WithAThreeByteCharacterAnywhere) {
  struct Case {
    std::string line;
    bool utf8;
  } cases[] = {
      {"", false},
      {"plain ascii, longer than eight bytes", false},
      {"\"" + U8(U"山田") + "\",\"x\"", true},
      {"a long run of ascii before it: " + U8(U"東京"), true},
      {"caf\xC3\xA9 au lait, no wide character", false},  // valid, two-byte characters only
      {"caf\xC3\xA9 " + U8(U"茶"), true},
      {"0123456789abcdef" + U8(U"茶") + "\x82", false},  // invalid after the wide character
      {"0123456789abcdef\x82" + U8(U"茶"), false},       // invalid before it
      {"\"\x8E\x52\x93\x63\",\"\xE0\x40\"", false},      // code page 932
      {"\xE3\x81", false},                               // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeUtf8Line(c.line), c.utf8) << c.line;
}

// The answer has to be the same for code page 932 and UTF-8, for CR LF and bare LF, and for a last
// line with no line end. Rows of spaces or a tab count as blank, and a missing file holds nobody.
TEST(WorkFileHoldsPeople, NeedsALineAfterTheHeadingThatIsNotBlank) {
  ScratchDir dir("holds");
  const struct {
    const char* name;
    std::string bytes;
    bool people;
  } cases[] = {
      {"heading.csv", Book({}), false},
      {"blank_rows.csv", Book({U"", U"   ", U"\t"}), false},
      {"one.csv", Book({U",,山田太郎"}), true},
      {"no_end.csv", Cp932(AddressBookHeading) + "\r\n,,x", true},
      {"utf8.csv", "\xEF\xBB\xBF" + text::ToUtf8(AddressBookHeading) + "\n,,\xF0\xA0\xAE\xB7\n", true},
      {"empty.csv", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkFileHoldsPeople(dir.Write(c.name, c.bytes)), c.people) << c.name;
  EXPECT_FALSE(WorkFileHoldsPeople(dir.Path("missing.csv")));
}

// Members are initialised in the order they are declared: work needs dir, backup needs work, and
// the two input files are written into dir during construction.
class Rewrites : public ::testing::Test {
 protected:
  ScratchDir dir{"rewrites"};
  RecordingUser user;
  std::string work = dir.Path("roviva.csv");
  std::string backup = work + kBackupSuffix;
  // The blank line is what parts the two people; each has a name line and an address line.
  std::string text = dir.Write("people.txt", "木村 花子\r\n東京都港区芝1-1\r\n\r\n佐藤一郎\r\n大阪市北区1-2\r\n");
  std::string csv = dir.Write("book.csv", "氏名,電話\r\n田中次郎,03-1111-2222\r\n");
  std::string old = Book({U",,鈴木一郎", U",,高橋花子"});
  // Puts a book of two people in place before each test, so a plain conversion or import has
  // something to back up.
  void SetUp() override { dir.Write("roviva.csv", old); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    const std::vector<Text> lines = LinesOf(work);
    // Skips the heading and takes the third column, the name. at() throws on a row that is too
    // short instead of reading past its end.
    for (std::size_t i = 1; i < lines.size(); ++i) names.push_back(FieldsOf(lines[i]).at(2));
    return names;
  }
};

TEST_F(Rewrites, ReplacingKeepsTheOldBookAsTheBackupOneGenerationDeep) {
  ASSERT_TRUE(ConvertTextFile(text, work, user));
  EXPECT_EQ(Names(), (std::vector<std::string>{"木村 花子", "佐藤一郎"}));
  EXPECT_EQ(Bytes(backup), old);
  const std::string converted = Bytes(work);
  ASSERT_TRUE(ImportCsvAddressBook(csv, work, user));
  EXPECT_EQ(Names(), (std::vector<std::string>{"田中次郎"}));
  EXPECT_EQ(Bytes(backup), converted);
  EXPECT_TRUE(user.told.empty());
  // No temporary file of the backup is left behind.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path("")))
    EXPECT_EQ(e.path().filename().string().find("tmp"), std::string::npos) << e.path();
  EXPECT_TRUE(std::filesystem::exists(backup));
}

TEST_F(Rewrites, ABookWithNobodyInItLeavesTheBackupAlone) {
  dir.Write("roviva.csv.bak", "kept");
  dir.Write("roviva.csv", Book({}));
  ASSERT_TRUE(ConvertTextFile(text, work, user));
  EXPECT_EQ(Bytes(backup), "kept");
  std::filesystem::remove(work);
  ASSERT_TRUE(ImportCsvAddressBook(csv, work, user));
  EXPECT_EQ(Bytes(backup), "kept");
}

TEST_F(Rewrites, AppendingPutsTheNewPeopleAfterTheOldOnes) {
  ASSERT_TRUE(ConvertTextFile(text, work, user, BookMode::Append));
  EXPECT_EQ(Names(), (std::vector<std::string>{"鈴木一郎", "高橋花子", "木村 花子", "佐藤一郎"}));
  ASSERT_TRUE(ImportCsvAddressBook(csv, work, user, BookMode::Append));
  EXPECT_EQ(Names(), (std::vector<std::string>{"鈴木一郎", "高橋花子", "木村 花子", "佐藤一郎", "田中次郎"}));
  EXPECT_EQ(LinesOf(work).size(), 6u);  // one heading
  EXPECT_EQ(text::DetectEncoding(Bytes(work)), text::Encoding::Cp932);
  EXPECT_EQ(LinesOf(backup).size(), 5u);  // the book before the last append
  // Appending to no book at all gives the new people alone.
  std::filesystem::remove(work);
  ASSERT_TRUE(ConvertTextFile(text, work, user, BookMode::Append));
  EXPECT_EQ(Names(), (std::vector<std::string>{"木村 花子", "佐藤一郎"}));
}

TEST_F(Rewrites, AppendingToAUtf8BookKeepsItsPeopleAndItsEncoding) {
  dir.Write("roviva.csv", "\xEF\xBB\xBF" + text::ToUtf8(AddressBookHeading) + "\r\n,,\xF0\xA0\xAE\xB7田花子\r\n");
  ASSERT_TRUE(ConvertTextFile(text, work, user, BookMode::Append));
  EXPECT_EQ(Names(), (std::vector<std::string>{"𠮷田花子", "木村 花子", "佐藤一郎"}));
  EXPECT_EQ(text::DetectEncoding(Bytes(work)), text::Encoding::Utf8Bom);
}

// An import appended to a book whose own columns stand elsewhere than right after the 29 (a column of
// the file's own among them, seasons before them, a byte that is no code page 932, a heading of quoted
// names) writes its rows in that book's layout and adds the columns it lacks at the end of its
// heading: the old rows keep their bytes and read as before, the new ones read as imported. Each
// source takes another path: code page 932 CSV (rows as bytes), UTF-8 CSV (as characters), vCard
// (rows made on the workers, and a person with seasons made on the writing thread).
TEST_F(Rewrites, AnAppendWritesItsRowsInTheLayoutOfTheBook) {
  const std::string named = Cp932(AddressBookHeading);
  std::string quoted;
  for (const std::string& name : FieldsOf(AddressBookHeading)) quoted += (quoted.empty() ? "\"" : ",\"") + name + "\"";
  quoted = Cp932(text::T(quoted));
  const struct Target {
    const char* what;
    std::string heading;
    std::string oldRow;  // after the 29 fields
  } targets[] = {
      {"a column of its own", named + Cp932(U",メモ"), Cp932(U",\"覚え書き\"")},
      {"its own column before some of the book's", named + Cp932(U",メモ,敬称,印刷"),
       Cp932(U",\"覚え書き\",\"殿\",\"0\"")},
      {"a season before the book's columns",
       named + Cp932(U",2025年賀,敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中"),
       Cp932(U",\"送受\",\"先生\",,,,,,,,")},
      {"a column of its own after the seasons",
       named + Cp932(U",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中,2025年賀,メモ"),
       Cp932(U",\"殿\",,,,,,,\"0\",,\"受\",\"覚え書き\"")},
      {"a byte that is no code page 932", named + Cp932(U",メモ") + "\x85\x40", Cp932(U",\"覚え書き\"")},
      {"quoted names", quoted + Cp932(U",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中"),
       Cp932(U",\"殿\",,,,,,,\"0\",")},
  };
  const std::string csvRows = "氏名,電話,敬称,連名1\r\n田中 次郎,03-1111-2222,先生,花子\r\n";
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:田中;次郎\r\nX-ROVIVA-HONORIFIC:先生\r\nX-ROVIVA-JOINT:花子;\r\n";
  const struct Source {
    const char* name;
    std::string bytes;
    bool book;     // the new person has an honorific and a joint name
    bool seasons;  // and the season 2026 (送)
  } sources[] = {
      {"cp932.csv", Cp932(text::T(csvRows)), true, false},
      {"utf8.csv", csvRows, true, false},
      {"plain.csv", "氏名,電話\r\n田中 次郎,03-1111-2222\r\n", false, false},
      {"plain.vcf", card + "END:VCARD\r\n", true, false},
      {"seasons.vcf", card + "X-ROVIVA-SEASON:2026;送\r\nEND:VCARD\r\n", true, true},
  };
  for (const Target& t : targets) {
    for (const Source& src : sources) {
      SCOPED_TRACE(std::string(t.what) + ", " + src.name);
      const std::string oldLine = ",," + Cp932(U"鈴木一郎") + std::string(26, ',') + t.oldRow;
      dir.Write("roviva.csv", t.heading + "\r\n" + oldLine + "\r\n");
      const std::vector<Contact> oldPeople = testing::PeopleOf(work);
      ASSERT_EQ(oldPeople.size(), 1u);
      user.told.clear();
      EXPECT_TRUE(ImportCsvAddressBook(dir.Write(src.name, src.bytes), work, user, BookMode::Append));
      EXPECT_TRUE(user.told.empty()) << (user.told.empty() ? "" : user.told[0].first);
      const std::string after = Bytes(work);
      EXPECT_TRUE(after.starts_with(t.heading));
      EXPECT_EQ(after.substr(after.find("\r\n"), oldLine.size() + 4), "\r\n" + oldLine + "\r\n");
      const std::vector<Contact> people = testing::PeopleOf(work);
      EXPECT_EQ(people.size(), 2u);
      if (people.size() != 2) continue;
      EXPECT_EQ(people[0], oldPeople[0]);
      Contact want;
      want.name() = text::T("田中 次郎");
      if (src.book) {
        want.honorific = text::T("先生");
        want.joint[0].name = text::T("花子");
      }
      if (src.seasons) want.seasons = {{2026, true, false, false}};
      EXPECT_EQ(people[1].name(), want.name());
      EXPECT_EQ(people[1].honorific, want.honorific);
      EXPECT_EQ(people[1].joint, want.joint);
      EXPECT_TRUE(people[1].print);
      EXPECT_EQ(people[1].seasons, want.seasons);
      // A column of the file's own stays empty in the new row.
      const std::vector<std::string> heads = FieldsOf(LinesOf(work)[0]);
      const std::vector<std::string> row = FieldsOf(LinesOf(work)[2]);
      for (std::size_t f = 0; f < heads.size() && f < row.size(); ++f)
        if (heads[f] == "メモ") {
          EXPECT_EQ(row[f], "");
        }
    }
  }
}

TEST_F(Rewrites, ABackupThatCannotBeWrittenLeavesTheBookAsItWas) {
  // A folder where the backup goes: it cannot be replaced by a file.
  std::filesystem::create_directory(backup);
  EXPECT_FALSE(ConvertTextFile(text, work, user));
  EXPECT_EQ(error::FailureOf(ImportCsvAddressBook(csv, work, user)), error::Code::Failed);
  EXPECT_EQ(Bytes(work), old);
  EXPECT_EQ(user.told.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(backup));
}

}  // namespace
}  // namespace roviva::addressbook
