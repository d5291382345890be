/*
 * Checks how work-file rows become the lines of the address list and how one contact becomes its
 * remarks text. The first tests feed single CSV rows to ListLineOf and need no file. The fixture
 * tests write a work file into a scratch folder, load it with LoadAddressListLines and look at
 * both the returned lines and what the user was told. The last test reads a row into a Contact and
 * checks which fields RemarksOf keeps.
 */
#include "core/addressbook/address_list.h"

#include <gtest/gtest.h>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::RecordingUser;
using testing::ScratchDir;
using testing::U8;
using text::T;

// The name takes 20 bytes, a double-byte character counting as two, and two spaces follow. In the
// fourth row a and nine kanji make 19 bytes, so 十 would end at 21: it is dropped and one space
// fills the cell.
TEST(AddressList, NamesArePaddedAndCutAtTwentyBytes) {
  struct Case {
    const char* line;
    const char* listLine;
  } cases[] = {
      {"\"\",\"私用\",\"山田太郎\",\"\",\"\",\"\",\"0|0\",\"山田商事\"", "山田太郎              山田商事"},
      {",,abc,,,,,co", "abc                   co"},
      {",,一二三四五六七八九十壱,,,,,co", "一二三四五六七八九十  co"},
      {",,a一二三四五六七八九十,,,,,co", "a一二三四五六七八九   co"},  // 十 cut in half: one space
      {",,ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅ,,,,,", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ  "},
      {",,𠮷a一二三四五六七八九,,,,,x", "𠮷a一二三四五六七八   x"},
      {"", "                      "},
      // Neither name nor company: the address shows who it is.
      {",,,,,,,,,100-0001,東京都千代田区千代田1-1,皇居前ビル", "東京都千代田区千代田1-1 皇居前ビル"},
      {",,  ,,,,,,,,,大阪市北区1-2", "大阪市北区1-2"},
      {",,,,,,,テスト商事,,,東京都港区", "                      テスト商事"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(ListLineOf(T(c.line))), c.listLine) << c.line;
  }
  // The heading's own line reads as the column titles.
  EXPECT_EQ(U8(ListLineOf(AddressBookHeading)), "氏名                  会社名");
}

TEST(AddressList, TheCompanyColumnStartsAtTheSameByteOnEveryLine) {
  for (const char* name : {"a", "一二三四五六七八九十壱", "a一二三四五六七八九十", "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷a𠮷"}) {
    const Text got = ListLineOf(T(std::string(",,") + name + ",,,,,X"));
    std::size_t bytes = 0;
    // Leaves out the final X, the company, so the sum is the column's start: 20 bytes of name and
    // 2 of gap.
    for (char32_t c : got.substr(0, got.size() - 1)) bytes += text::IsDoubleByte(c) ? 2 : 1;
    EXPECT_EQ(bytes, 22u) << name;
  }
}

class AddressListFiles : public ::testing::Test {
 protected:
  ScratchDir dir{"list"};
  RecordingUser user;
  std::string WorkFileOf(std::size_t people) {
    std::string s = *text::EncodeCp932(AddressBookHeading) + "\r\n";
    for (std::size_t i = 1; i <= people; ++i) s += "\"\",\"\",\"p" + std::to_string(i) + "\",,,,,\"c\"\r\n";
    return dir.Write("roviva.csv", s);
  }
};

TEST_F(AddressListFiles, ShowsFiveHundredPersonsThenTheNotice) {
  struct Case {
    std::size_t people;
    std::size_t lines;
    // 501 people give 502 lines: the heading, 500 persons and the notice.
    bool over;
  } cases[] = {{0, 1, false}, {500, 501, false}, {501, 502, true}, {5000, 502, true}};
  for (const Case& c : cases) {
    const error::Result<AddressListLines> list = LoadAddressListLines(WorkFileOf(c.people), user);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->lines.size(), c.lines) << c.people;
    EXPECT_EQ(list->overLimit, c.over);
    if (c.over) {
      EXPECT_EQ(U8(list->lines.back()), U8(kListOverLimitNotice));
      EXPECT_EQ(U8(list->lines[500]).substr(0, 4), "p500");
    }
  }
  // Going over the limit shows only in the list itself, never as a message to the user.
  EXPECT_TRUE(user.told.empty());
}

TEST_F(AddressListFiles, AMissingWorkFileIsTold) {
  for (const std::string& path : {dir.Path("roviva.csv"), dir.Path("")}) {
    // Cleared for each path, so that the count of one below belongs to this load alone.
    user.told.clear();
    EXPECT_FALSE(LoadAddressListLines(path, user));
    ASSERT_EQ(user.told.size(), 1u);
    EXPECT_EQ(user.told[0].first, U8(kWorkFileMissing));
  }
}

TEST(AddressList, TheRemarksFollowTheColumnOrder) {
  // 26 fields: the 26th, 会社ＰＣ, lies beyond the columns the remarks take.
  const Contact c = ReadContactRow(
      U"\"ｶﾅ\",\"私用\",\"山田太郎\",\"たろう\",\"03-1\",\"  \",\"0|0\",\"山田商事\",\"06-2\","
      U"\"123-4567\",\"東京都\",\"新宿区\",\"t@x.jp\",\"メモ\",,,,,,,\"部長\",,,,\"席\",\"26番目\"",
      BookColumnPlaces{});
  // Each kept field ends in a line break, and the blank sixth field leaves no empty line.
  EXPECT_EQ(U8(RemarksOf(c)), "たろう\r\n03-1\r\n06-2\r\nt@x.jp\r\nメモ\r\n部長\r\n席\r\n");
  EXPECT_EQ(U8(RemarksOf(Contact{})), "");
}

}  // namespace
}  // namespace roviva::addressbook
