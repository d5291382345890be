#include "core/bookcheck/book_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::bookcheck {
namespace {

using addressbook::AddressBook;
using addressbook::Contact;
using addressbook::testing::ScratchDir;
using postcode::Dictionary;
using text::T;

const std::string kData = ROVIVA_TEST_DATA;

// The dictionary is loaded on the first call and shared by the tests after that, so it is handed
// out as const.
const Dictionary& Fixture() {
  // The postal-code tests' towns and businesses, and a ward of Kyoto.
  const std::string postcode = kData + "/../../postcode/data";
  static const Dictionary d =
      Dictionary::Load({postcode + "/towns.zipcode", postcode + "/offices.zipcode", kData + "/kyoto.zipcode"});
  return d;
}

struct Person {
  const char* zip;
  const char* address1;
  const char* address2 = "";
  const char* office = "";
};

Contact ContactOf(const Person& p) {
  Contact c;
  c.name() = T("山田 太郎");
  c.zip() = T(p.zip);
  c.address1() = T(p.address1);
  c.address2() = T(p.address2);
  c.office() = T(p.office);
  return c;
}

// Writes the people as a work file, code page 932 unless a character needs UTF-8.
std::string WriteBook(const ScratchDir& dir, const std::vector<Person>& people, bool utf8 = false) {
  text::Text all = addressbook::WorkFileHeading(false) + U"\r\n";
  for (const Person& p : people) all += addressbook::WriteContactRow(ContactOf(p), false) + U"\r\n";
  return dir.Write("roviva.csv", utf8 ? "\xEF\xBB\xBF" + text::ToUtf8(all) : *text::EncodeCp932(all));
}

// An empty suggestion list beside a problem means that the address leads to no code in the
// dictionary; without a problem the list stays empty as well.
struct Case {
  Person person;
  std::optional<Problem> problem;  // nothing: the code fits
  std::vector<std::uint32_t> suggestions;
};

// The cases of every problem, in book order.
const std::vector<Case>& Cases() {
  // Suggestions are ordered. For 株式会社見本工業 in 渋谷 the business's own code 1508510 comes before the
  // town's 1500002. A code the dictionary lacks is Unknown, and one it has for some other place is
  // Mismatch, so the same Kyoto address gives Unknown with 600-8217 and Mismatch with 100-0001.
  static const std::vector<Case> kCases = {
      {{"100-0005", "東京都千代田区丸の内1-2-3"}, std::nullopt, {}},
      {{"１００－０００５", "東京都千代田区丸ノ内一丁目二番三号"}, std::nullopt, {}},  // spelt otherwise
      {{"〒1000005", "東京都千代田区", "丸の内1-2-3"}, std::nullopt, {}},              // address line 2 goes on
      {{"100-0001", "東京都千代田区丸の内1-2-3"}, Problem::Mismatch, {1000005}},
      {{"100-0001", "東京都渋谷区渋谷2-21-1", "", "株式会社見本工業"}, Problem::Mismatch, {1508510, 1500002}},
      {{"999-9999", "東京都渋谷区渋谷1"}, Problem::Unknown, {1500002}},
      {{"100-000", "東京都渋谷区渋谷1"}, Problem::Unknown, {1500002}},  // six digits
      {{"", "東京都千代田区霞が関1"}, Problem::Missing, {1000013}},
      {{"　", "大阪府大阪市北区梅田1"}, Problem::Missing, {}},      // the dictionary knows no code either
      {{"", ""}, std::nullopt, {}},                                 // nothing to check
      {{"1500002", ""}, std::nullopt, {}},                          // nothing to contradict the code
      {{"452-0961", "愛知県清須市春日須ケ田3"}, std::nullopt, {}},  // one of a code's several towns
      {{"452-0961", "愛知県清須市春日"}, Problem::Mismatch, {}},
      {{"1008132", "東京都千代田区大手町1-1-1"}, std::nullopt, {}},  // a business code in its town
      {{"9999900", "架空県架空市どこか町1"}, std::nullopt, {}},      // the city's general code
      // Without the prefecture the address is read in the code's.
      {{"100-0005", "千代田区丸の内1-2-3"}, std::nullopt, {}},
      {{"150-0002", "千代田区丸の内1"}, Problem::Mismatch, {1000005}},
      {{"100-0005", "渋谷区渋谷1"}, Problem::Mismatch, {1500002}},
      // A street of Kyoto between the ward and the town.
      {{"600-8216", "京都府京都市下京区烏丸通七条下る東塩小路町721"}, std::nullopt, {}},
      {{"600-8216", "京都市下京区烏丸通七条下ル東塩小路町"}, std::nullopt, {}},
      {{"600-8217", "京都府京都市下京区烏丸通七条下る東塩小路町"}, Problem::Unknown, {6008216}},
      {{"100-0001", "京都府京都市下京区烏丸通七条下る東塩小路町"}, Problem::Mismatch, {6008216}},
      {{"", "京都府京都市下京区烏丸通七条下る東塩小路町"}, Problem::Missing, {6008216}},
  };
  return kCases;
}

std::vector<Finding> Expected() {
  std::vector<Finding> out;
  // A case's place in the table is also its person's index in the book. Cases that fit add no
  // finding but still count, so inserting a case moves the indexes of those after it.
  for (std::size_t k = 0; k < Cases().size(); ++k)
    if (Cases()[k].problem) out.push_back({static_cast<std::uint32_t>(k), *Cases()[k].problem, Cases()[k].suggestions});
  return out;
}

TEST(BookCheckTest, EveryProblemOfABook) {
  ScratchDir dir{"bookcheck"};
  std::vector<Person> people;
  for (const Case& c : Cases()) people.push_back(c.person);
  for (const bool utf8 : {false, true}) {
    AddressBook book;
    ASSERT_TRUE(book.Open(WriteBook(dir, people, utf8)));
    ASSERT_EQ(book.size(), Cases().size());
    const std::vector<Finding> found = CheckBook(Fixture(), book);
    EXPECT_EQ(found, Expected()) << (utf8 ? "UTF-8" : "code page 932");
    for (std::size_t k = 0; k < found.size() && k < Expected().size(); ++k)
      EXPECT_EQ(found[k].suggestions, Expected()[k].suggestions) << "row " << found[k].person + 1;
  }
}

TEST(BookCheckTest, OnePersonAsTyped) {
  for (const Case& c : Cases()) {
    // CheckOne takes the address as one string, so the two lines are joined with nothing between
    // them: 東京都千代田区 and 丸の内1-2-3 become one address.
    std::string address = std::string(c.person.address1) + c.person.address2;
    const std::optional<Finding> f = CheckOne(Fixture(), c.person.zip, address, c.person.office);
    EXPECT_EQ(f.has_value(), c.problem.has_value()) << c.person.zip << " " << address;
    if (f && c.problem) {
      EXPECT_EQ(f->problem, *c.problem) << c.person.zip << " " << address;
    }
  }
}

TEST(BookCheckTest, ChangedPeopleAndSelections) {
  ScratchDir dir{"bookcheck_changed"};
  AddressBook book;
  ASSERT_TRUE(book.Open(WriteBook(
      dir, {{"100-0005", "東京都千代田区丸の内1"}, {"100-0001", "東京都千代田区丸の内2"}, {"", "東京都渋谷区渋谷3"}})));
  // The one-click correction: the suggested code written through the book's own change.
  std::vector<Finding> found = CheckBook(Fixture(), book);
  ASSERT_EQ(found.size(), 2u);
  ASSERT_EQ(found[0].suggestions, std::vector<std::uint32_t>{1000005});
  ASSERT_TRUE(book.Set(1, WithCode(book.Person(1), found[0].suggestions[0])));
  EXPECT_EQ(text::ToUtf8(book.Person(1).zip()), "100-0005");
  found = CheckBook(Fixture(), book);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].person, 2u);
  // A person changed to a wrong code is read from the changed line, not the file's bytes.
  Contact c = book.Person(0);
  c.zip() = U"150-0002";
  ASSERT_TRUE(book.Set(0, c));
  // The count of a selection: the people given, in their order; places past the book passed over.
  std::vector<Finding> listed;
  EXPECT_EQ(CountDisagreeing(Fixture(), book, {2, 0, 1, 7}, &listed), 2u);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].person, 2u);
  EXPECT_EQ(listed[1].person, 0u);
  EXPECT_EQ(listed[1].problem, Problem::Mismatch);
  EXPECT_EQ(CountDisagreeing(Fixture(), book, {1}), 0u);
  EXPECT_EQ(text::ToUtf8(FindingLine(book, listed[1])),
            "1 行目 山田 太郎 〒150-0002 郵便番号が住所と合いません（辞書では 100-0005）");
  EXPECT_EQ(CountDisagreeing(Dictionary(), book, {0, 1, 2}), 0u);  // no dictionary finds nobody wrong
}

TEST(BookCheckTest, ALargeBookIsCheckedInPiecesInOrder) {
  ScratchDir dir{"bookcheck_large"};
  std::vector<Person> people(30000, Person{"150-0002", "東京都渋谷区渋谷1"});
  std::vector<std::uint32_t> wrong;
  for (std::uint32_t k = 3; k < people.size(); k += 7) {
    people[k].zip = "100-0001";
    wrong.push_back(k);
  }
  AddressBook book;
  ASSERT_TRUE(book.Open(WriteBook(dir, people)));
  const std::vector<Finding> found = CheckBook(Fixture(), book);
  std::vector<std::uint32_t> got;
  for (const Finding& f : found) got.push_back(f.person);
  EXPECT_EQ(got, wrong);
}

TEST(BookCheckTest, StopsWhenAsked) {
  ScratchDir dir{"bookcheck_stop"};
  AddressBook book;
  ASSERT_TRUE(book.Open(WriteBook(dir, std::vector<Person>(2000, Person{"100-0001", "東京都渋谷区渋谷1"}))));
  std::atomic<bool> stop{true};
  EXPECT_TRUE(CheckBook(Fixture(), book, &stop).empty());
  stop = false;
  EXPECT_EQ(CheckBook(Fixture(), book, &stop).size(), 2000u);
}

TEST(BookCheckTest, WhatTheWindowSays) {
  struct TextCase {
    Finding finding;
    const char* text;
  } const kCases[] = {
      {{0, Problem::Mismatch, {1000005}}, "郵便番号が住所と合いません（辞書では 100-0005）"},
      {{0, Problem::Unknown, {1500002, 1508510}}, "郵便番号が辞書にありません（辞書では 150-0002、150-8510）"},
      {{0, Problem::Missing, {}}, "郵便番号がありません（住所からは郵便番号が見つかりません）"},
      {{0, Problem::Mismatch, {1, 2, 3, 4}},
       "郵便番号が住所と合いません（辞書では 000-0001、000-0002、000-0003 ほか）"},
  };
  for (const TextCase& c : kCases) EXPECT_EQ(text::ToUtf8(FindingText(c.finding)), c.text);
  for (const Problem p : {Problem::Missing, Problem::Unknown, Problem::Mismatch}) EXPECT_FALSE(ProblemName(p).empty());
}

}  // namespace
}  // namespace roviva::bookcheck
