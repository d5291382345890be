#include "core/addressbook/duplicates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/addressbook/text_converter.h"
#include "tests/support/addressbook_test_support.h"
#include "tests/support/result_test_support.h"

namespace roviva::addressbook {
namespace {

using text::T;

Contact Person(const char* name, const char* zip, const char* address1, const char* address2 = "",
               const char* office = "") {
  Contact c;
  c.name() = T(name);
  c.zip() = T(zip);
  c.address1() = T(address1);
  c.address2() = T(address2);
  c.office() = T(office);
  return c;
}

// One person: the same name and the same address, or the same name and the same code, however the
// widths, kana forms and blanks are written; never a namesake elsewhere, nor two empty names.
TEST(Duplicates, TheSameNameAndAddressOrCodeIsOnePerson) {
  const Contact yamada = Person("山田 太郎", "100-0001", "東京都千代田区千代田1-1", "ビル2F");
  struct Case {
    const char* what;
    Contact other;
    bool same;
  } cases[] = {
      {"as it was", yamada, true},
      {"widths and blanks", Person("山田　太郎", "１００－０００１", "東京都千代田区千代田１－１", "ビル２Ｆ"), true},
      {"moved, same code", Person("山田太郎", "1000001", "東京都千代田区千代田2-2"), true},
      {"same address, no code", Person("山田太郎", "", "東京都千代田区千代田1-1ビル2F"), true},
      {"a namesake elsewhere", Person("山田太郎", "060-0000", "札幌市中央区1"), false},
      {"another person at the address", Person("山田花子", "100-0001", "東京都千代田区千代田1-1", "ビル2F"), false},
      {"the name alone", Person("山田太郎", "", ""), false},
  };
  for (const Case& c : cases) EXPECT_EQ(SamePerson(yamada, c.other), c.same) << c.what;
  // A company without a person's name is compared by the company.
  EXPECT_TRUE(
      SamePerson(Person("", "530-0001", "大阪市北区梅田1", "", "梅田商店"), Person("", "5300001", "", "", "梅田商店")));
  EXPECT_FALSE(SamePerson(Person("", "530-0001", "大阪市北区梅田1"), Person("", "530-0001", "大阪市北区梅田1")));
  // Katakana and hiragana readings of a name count as one, as the search does.
  EXPECT_TRUE(SamePerson(Person("ヤマダ", "1000001", ""), Person("やまだ", "100-0001", "")));
}

// The people of a source who are in the book already are named with the one they match; the append
// then writes the book once, leaving them out or not; duplicates within the source alone stay.
TEST(Duplicates, AnAppendNamesThePeopleAlreadyInTheBookAndCanLeaveThemOut) {
  testing::ScratchDir dir{"duplicates"};
  const std::string path = dir.Path("roviva.csv");
  AddressBook book;
  ASSERT_EQ(error::FailureOf(book.Open(path)), error::Code::Missing);
  for (const Contact& c : {Person("山田太郎", "100-0001", "東京都千代田区千代田1-1"),
                           Person("鈴木花子", "222-3333", "川崎市多摩区1"), Person("佐藤次郎", "", "札幌市中央区1")})
    ASSERT_TRUE(book.Add(c));
  const std::string before = testing::Bytes(path);
  // The source: a heading the import knows, then 鈴木 (moved, same code), 伊藤 twice, 佐藤 as he was.
  const std::string source = dir.Write("contacts.csv",
                                       "氏名,郵便番号,住所1,電話\r\n"
                                       "鈴木 花子,2223333,川崎市麻生区2,044\r\n"
                                       "伊藤一郎,,仙台市1,022\r\n"
                                       "佐藤次郎,,札幌市中央区1,011\r\n"
                                       "伊藤一郎,,仙台市1,022\r\n");
  testing::RecordingUser user;
  for (const bool leaveOut : {true, false}) {
    SCOPED_TRACE(leaveOut);
    dir.Write("roviva.csv", before);
    CheckedAppend append(source, path);
    ASSERT_TRUE(append.Read(user));
    ASSERT_EQ(append.incoming().size(), 4u);
    ASSERT_EQ(append.already().size(), 2u);
    EXPECT_EQ(append.already()[0].person, 0u);
    EXPECT_EQ(append.already()[0].existing, 1u);
    EXPECT_EQ(append.already()[1].person, 2u);
    EXPECT_EQ(append.already()[1].existing, 2u);
    EXPECT_EQ(testing::Bytes(path), before);  // nothing written yet
    const ImportResult r = append.Append(leaveOut, user);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows, leaveOut ? 2u : 4u);
    AddressBook again;
    ASSERT_TRUE(again.Open(path));
    std::vector<Text> names;
    for (std::size_t i = 0; i < again.size(); ++i) names.push_back(again.Person(i).name());
    const std::vector<Text> kept = {T("山田太郎"), T("鈴木花子"), T("佐藤次郎")};
    std::vector<Text> expected = kept;
    for (const char* n : leaveOut ? std::vector<const char*>{"伊藤一郎", "伊藤一郎"}
                                  : std::vector<const char*>{"鈴木 花子", "伊藤一郎", "佐藤次郎", "伊藤一郎"})
      expected.push_back(T(n));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(testing::Bytes(path + ".bak"), before);  // the book before the append, as any import keeps it
  }
  EXPECT_TRUE(user.told.empty());
  // The appends leave nothing of theirs in the temporary folder: neither the file read nor its lock.
  const std::string mine = "roviva-append-" + std::to_string(::getpid()) + "-";
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    EXPECT_FALSE(e.path().filename().string().starts_with(mine)) << e.path();
}

// A text append finds the people already in the book as the import's does and appends the others as
// the converter converts them, in the book's own layout; an append whose people are all there already
// writes nothing, not even a backup, and says so by its status.
TEST(Duplicates, ATextAppendChecksToo) {
  testing::ScratchDir dir{"duplicates_text"};
  const std::string path = dir.Path("roviva.csv");
  AddressBook book;
  ASSERT_EQ(error::FailureOf(book.Open(path)), error::Code::Missing);
  for (const Contact& c :
       {Person("山田太郎", "100-0001", "東京都千代田区千代田1-1"), Person("鈴木花子", "222-3333", "川崎市多摩区1")})
    ASSERT_TRUE(book.Add(c));
  const std::string before = testing::Bytes(path);
  const std::string text = dir.Write("people.txt",
                                     "佐藤次郎\n〒060-0000\n札幌市中央区1\nTEL 011-111-2222\n\n"
                                     "鈴木花子\n〒222-3333\n川崎市麻生区2\n\n"
                                     "伊藤一郎\n仙台市1\n");
  auto people = [&path] {
    AddressBook b;
    std::vector<Contact> all;
    if (b.Open(path))
      for (std::size_t i = 0; i < b.size(); ++i) all.push_back(b.Person(i));
    return all;
  };
  // The people the converter appends when nobody is checked.
  testing::RecordingUser user;
  ASSERT_TRUE(ConvertTextFile(text, path, user, BookMode::Append));
  const std::vector<Contact> converted = people();
  ASSERT_EQ(converted.size(), 5u);
  std::vector<Contact> withoutSuzuki = converted;
  withoutSuzuki.erase(withoutSuzuki.begin() + 3);

  for (const bool leaveOut : {true, false}) {
    SCOPED_TRACE(leaveOut);
    dir.Write("roviva.csv", before);
    CheckedAppend append(text, path, {.mode = BookMode::Append}, AppendSource::PlainText);
    ASSERT_TRUE(append.Read(user));
    ASSERT_EQ(append.incoming().size(), 3u);
    ASSERT_EQ(append.already().size(), 1u);
    EXPECT_EQ(append.already()[0].person, 1u);
    EXPECT_EQ(append.already()[0].existing, 1u);
    EXPECT_EQ(AlreadyInBookLine(append.incoming().Person(1)), T("鈴木花子（〒222-3333 川崎市麻生区2）"));
    EXPECT_EQ(testing::Bytes(path), before);
    const ImportResult r = append.Append(leaveOut, user);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows, leaveOut ? 2u : 3u);
    EXPECT_EQ(people(), leaveOut ? withoutSuzuki : converted);
  }

  // Everybody there already: nothing new, the book and its backup as they were.
  dir.Write("roviva.csv", before);
  dir.Write("roviva.csv.bak", "kept");
  const std::string again = dir.Write("again.txt", "鈴木花子\n〒222-3333\n\n山田太郎\n東京都千代田区千代田1-1\n");
  CheckedAppend append(again, path, {.mode = BookMode::Append}, AppendSource::PlainText);
  ASSERT_TRUE(append.Read(user));
  ASSERT_EQ(append.already().size(), 2u);
  const ImportResult nothing = append.Append(true, user);
  ASSERT_TRUE(nothing);
  EXPECT_EQ(nothing->end, ImportEnd::NothingNew);
  EXPECT_EQ(testing::Bytes(path), before);
  EXPECT_EQ(testing::Bytes(path + ".bak"), "kept");
  EXPECT_TRUE(user.told.empty());
  // Asked for them twice, they are appended.
  EXPECT_EQ(append.Append(false, user)->rows, 2u);
}

// A person whose row the book cannot read (a reading of 600,000 ガ, twice as long once half-width) is
// appended all the same, in its place, as a plain import writes it; the book names it when it opens.
TEST(Duplicates, AnAppendLosesNoPersonTheBookCannotRead) {
  testing::ScratchDir dir{"duplicates_long"};
  const std::string path = dir.Path("roviva.csv");
  AddressBook book;
  ASSERT_EQ(error::FailureOf(book.Open(path)), error::Code::Missing);
  ASSERT_TRUE(book.Add(Person("山田太郎", "100-0001", "東京都千代田区千代田1-1")));
  std::string longReading;
  for (int i = 0; i < 600'000; ++i) longReading += "ガ";
  const std::string source =
      dir.Write("contacts.csv", "ﾌﾘｶﾞﾅ,氏名,電話\r\n" + longReading + ",長い人,03\r\nｲﾄｳ,伊藤一郎,022\r\n");
  testing::RecordingUser user;
  CheckedAppend append(source, path);
  ASSERT_TRUE(append.Read(user));
  EXPECT_EQ(append.incoming().size(), 1u);
  const ImportResult r = append.Append(false, user);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rows, 2u);
  const std::vector<Text> lines = testing::LinesOf(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(testing::FieldsOf(lines[2]).at(2), "長い人");
  EXPECT_EQ(testing::FieldsOf(lines[2]).at(0).size(), 1'200'000u * 3);  // ｶﾞ: two characters of three bytes
  EXPECT_EQ(testing::FieldsOf(lines[3]).at(2), "伊藤一郎");
  AddressBook again;
  ASSERT_TRUE(again.Open(path));
  EXPECT_EQ(again.size(), 2u);
  ASSERT_EQ(again.badLines().size(), 1u);
  EXPECT_EQ(again.badLines()[0].line, 3u);
  EXPECT_EQ(again.badLines()[0].reason, BadLineReason::TooLong);
}

// The file the source is read into goes with the append, its lock file and all, whether the people
// were appended, only read, or the source could not be read: nothing stays among the temporary files.
TEST(Duplicates, AnAppendLeavesNothingAmongTheTemporaryFiles) {
  testing::ScratchDir dir{"duplicates_temporary"};
  const std::string path = dir.Path("roviva.csv");
  AddressBook book;
  ASSERT_EQ(error::FailureOf(book.Open(path)), error::Code::Missing);
  ASSERT_TRUE(book.Add(Person("山田太郎", "100-0001", "東京都千代田区千代田1-1")));
  const std::string source = dir.Write("contacts.csv", "氏名,郵便番号,住所1\r\n伊藤一郎,,仙台市1\r\n");
  const std::filesystem::path temporary = dir.Path("tmp");
  std::filesystem::create_directory(temporary);
  const char* was = std::getenv("TMPDIR");
  const std::string saved = was ? was : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);
  struct Case {
    const char* what;
    std::string source;
    bool append;
  } cases[] = {{"appended", source, true}, {"only read", source, false}, {"no source", dir.Path("none.csv"), false}};
  testing::RecordingUser user;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      CheckedAppend append(c.source, path);
      EXPECT_EQ(append.Read(user).ok(), c.source == source);
      EXPECT_FALSE(std::filesystem::is_empty(temporary));  // read among the temporary files indeed
      if (c.append) {
        EXPECT_TRUE(append.Append(false, user));
      }
    }
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
  }
  EXPECT_EQ(testing::PeopleOf(path).size(), 2u);
  if (was)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace roviva::addressbook
