// Replacing and appending to the work file: the question's answers as the routines see them, and the
// one-generation backup of the book that was replaced.
#include "core/addressbook/work_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/addressbook/csv_import.h"
#include "core/addressbook/text_converter.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::addressfiles {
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
  ASSERT_TRUE(ConvertTextFile(text, work, user).ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"木村 花子", "佐藤一郎"}));
  EXPECT_EQ(Bytes(backup), old);
  // Kept in memory because the import that follows overwrites the work file.
  const std::string converted = Bytes(work);
  ASSERT_EQ(ImportCsvAddressBook(csv, work, user).status, ImportStatus::Written);
  EXPECT_EQ(Names(), (std::vector<std::string>{"田中次郎"}));
  // The second replacement pushes out the first backup: the file now holds the converted book, and
  // the bytes of old are gone.
  EXPECT_EQ(Bytes(backup), converted);
  EXPECT_TRUE(user.told.empty());
  // No temporary file of the backup is left behind.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path("")))
    EXPECT_EQ(e.path().filename().string().find("tmp"), std::string::npos) << e.path();
  EXPECT_TRUE(std::filesystem::exists(backup));
}

TEST_F(Rewrites, ABookWithNobodyInItLeavesTheBackupAlone) {
  dir.Write("roviva.csv.bak", "kept");
  // A book of the heading alone has nobody to lose, so replacing it must not overwrite a backup
  // that may still hold people.
  dir.Write("roviva.csv", Book({}));
  ASSERT_TRUE(ConvertTextFile(text, work, user).ok);
  EXPECT_EQ(Bytes(backup), "kept");
  // Second case, no book at all: the import creates one and the backup still stays as it was.
  std::filesystem::remove(work);
  ASSERT_EQ(ImportCsvAddressBook(csv, work, user).status, ImportStatus::Written);
  EXPECT_EQ(Bytes(backup), "kept");
}

TEST_F(Rewrites, AppendingPutsTheNewPeopleAfterTheOldOnes) {
  ASSERT_TRUE(ConvertTextFile(text, work, user, BookMode::Append).ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"鈴木一郎", "高橋花子", "木村 花子", "佐藤一郎"}));
  ASSERT_EQ(ImportCsvAddressBook(csv, work, user, BookMode::Append).status, ImportStatus::Written);
  EXPECT_EQ(Names(), (std::vector<std::string>{"鈴木一郎", "高橋花子", "木村 花子", "佐藤一郎", "田中次郎"}));
  // Two old people, two from the text and one from the CSV make five rows, plus the heading.
  EXPECT_EQ(LinesOf(work).size(), 6u);  // one heading
  EXPECT_EQ(text::DetectEncoding(Bytes(work)), text::Encoding::Cp932);
  // The heading and four people: each append also backs up the book as it stood just before.
  EXPECT_EQ(LinesOf(backup).size(), 5u);  // the book before the last append
  // Appending to no book at all gives the new people alone.
  std::filesystem::remove(work);
  ASSERT_TRUE(ConvertTextFile(text, work, user, BookMode::Append).ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"木村 花子", "佐藤一郎"}));
}

TEST_F(Rewrites, AppendingToAUtf8BookKeepsItsPeopleAndItsEncoding) {
  // 𠮷 has no code in code page 932, so writing the appended book in that encoding would lose the
  // first person's name.
  dir.Write("roviva.csv", "\xEF\xBB\xBF" + text::ToUtf8(AddressBookHeading) + "\r\n,,\xF0\xA0\xAE\xB7田花子\r\n");
  ASSERT_TRUE(ConvertTextFile(text, work, user, BookMode::Append).ok);
  EXPECT_EQ(Names(), (std::vector<std::string>{"𠮷田花子", "木村 花子", "佐藤一郎"}));
  EXPECT_EQ(text::DetectEncoding(Bytes(work)), text::Encoding::Utf8Bom);
}

TEST_F(Rewrites, ABackupThatCannotBeWrittenLeavesTheBookAsItWas) {
  // A folder where the backup goes: it cannot be replaced by a file.
  std::filesystem::create_directory(backup);
  EXPECT_FALSE(ConvertTextFile(text, work, user).ok);
  EXPECT_EQ(ImportCsvAddressBook(csv, work, user).status, ImportStatus::Failed);
  // The old bytes must survive both refused calls, so a failed backup has to stop the rewrite
  // before the work file is touched.
  EXPECT_EQ(Bytes(work), old);
  // One message for each of the two refused calls.
  EXPECT_EQ(user.told.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(backup));
}

}  // namespace
}  // namespace roviva::addressfiles
