/*
 * Checks how the New Year marks of a contact are read from cells, kept per year and written as
 * columns of the CSV book. The first tests work on headings, cells and Contact values in memory,
 * and the row test sends a contact through WriteContactRow and back. The SeasonBook tests go
 * through a file: Write must open the book first, Set or SetMany then changes it, and a second
 * AddressBook reads the result. SetSeason, SeasonOf and MarksOf take the current season as well as
 * a year, because the mourning mark without a year counts there alone.
 */
#include "core/addressbook/season.h"

#include <gtest/gtest.h>

#include "core/addressbook/book.h"
#include "core/addressbook/contact_row.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"
#include "tests/support/result_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::Bytes;
using testing::U8;
using text::T;

SeasonMarks Marks(int year, const char* cell) {
  return SeasonFromCell(year, T(cell));
}

Contact Person(const char* name) {
  Contact c;
  c.name() = T(name);
  c.zip() = U"100-0001";
  c.address1() = U"東京都千代田区千代田1-1";
  return c;
}

// Blanks around a heading are dropped, but the year must be four half-width digits not starting
// with 0, directly before 年賀. So " 1999年賀 " gives 1999, while 27, 20270 and 0999 give no year.
TEST(Season, HeadingsNameAYearAndCellsHoldTheMarks) {
  struct Heading {
    const char* text;
    std::optional<int> year;
  } headings[] = {
      {"2027年賀", 2027},          {" 1999年賀 ", 1999},           {"2027", std::nullopt},
      {"27年賀", std::nullopt},    {"２０２７年賀", std::nullopt},  // full-width digits are not the book's own heading
      {"20270年賀", std::nullopt}, {"年賀", std::nullopt},         {"0999年賀", std::nullopt},
  };
  for (const Heading& h : headings) EXPECT_EQ(SeasonOfHeading(T(h.text)), h.year) << h.text;
  EXPECT_EQ(U8(SeasonHeading(2027)), "2027年賀");

  // Marks are read in any order and with blanks between them, but written back in the fixed order
  // 送, 受, 喪: "喪 受" becomes "受喪".
  struct Cell {
    const char* cell;
    bool sent, received, mourning;
    const char* written;
  } cells[] = {
      {"", false, false, false, ""},          {"送", true, false, false, "送"},
      {"受送", true, true, false, "送受"},    {"喪 受", false, true, true, "受喪"},
      {"送受喪", true, true, true, "送受喪"}, {"済", false, false, false, ""},  // anything else says nothing
  };
  for (const Cell& c : cells) {
    const SeasonMarks m = Marks(2027, c.cell);
    EXPECT_EQ(m.sent, c.sent) << c.cell;
    EXPECT_EQ(m.received, c.received) << c.cell;
    EXPECT_EQ(m.mourning, c.mourning) << c.cell;
    EXPECT_EQ(U8(SeasonCell(m)), c.written) << c.cell;
  }
}

// Without a usable setting the season turns in October: September 2026 still gives 2026, October
// 2026 gives 2027. A setting wins over the date only as a four-digit year, blanks allowed around
// it, so "999" and "20270" fall back to the date.
TEST(Season, TheCurrentSeasonIsTheComingNewYearUnlessSet) {
  struct Case {
    const char* setting;
    int year, month;
    int season;
  } cases[] = {
      {"", 2026, 9, 2026},     {"", 2026, 10, 2027},     {"", 2026, 12, 2027},
      {"", 2027, 1, 2027},     {"2025", 2026, 12, 2025}, {" 2030 ", 2026, 1, 2030},
      {"abc", 2026, 11, 2027}, {"999", 2026, 1, 2026},   {"20270", 2026, 1, 2026},
  };
  for (const Case& c : cases) EXPECT_EQ(SeasonFromSetting(T(c.setting), c.year, c.month), c.season) << c.setting;
}

TEST(Season, TheYearlessMourningMarkCountsInTheCurrentSeasonAlone) {
  Contact c = Person("山田 太郎");
  c.mourning = true;  // an older book's 喪中
  SetSeason(c, Marks(2026, "送受"), 2027);
  EXPECT_TRUE(c.mourning);  // another season leaves it alone
  EXPECT_TRUE(SeasonOf(c, 2027, 2027).mourning);
  EXPECT_FALSE(SeasonOf(c, 2026, 2027).mourning);
  // StoredSeason reads the year's own marks alone, whereas SeasonOf adds the yearless mark when
  // the year asked for is the current one. That is why the two differ here for 2027.
  EXPECT_FALSE(StoredSeason(c, 2027).mourning);
  // Marking the current season takes it into the year's own mark.
  SeasonMarks now = SeasonOf(c, 2027, 2027);
  // Reading through SeasonOf has already put the mourning mark into now, so storing it carries 喪
  // over to 2027 while the yearless flag is cleared.
  now.received = true;
  SetSeason(c, now, 2027);
  EXPECT_FALSE(c.mourning);
  EXPECT_EQ(StoredSeason(c, 2027), Marks(2027, "受喪"));
  EXPECT_FALSE(SeasonOf(c, 2028, 2028).mourning);  // next year's season is free of it
  // Seasons stay in rising order; a season without marks is not kept.
  SetSeason(c, Marks(2020, "送"), 2027);
  // 2026 held 送受 from the start of this test. Setting it to no marks removes the entry, leaving
  // 2020 and 2027.
  SetSeason(c, Marks(2026, ""), 2027);
  ASSERT_EQ(c.seasons.size(), 2u);
  EXPECT_EQ(c.seasons[0].year, 2020);
  EXPECT_EQ(c.seasons[1].year, 2027);
  EXPECT_EQ(SeasonYears({c, Person("x")}), (std::vector<int>{2020, 2027}));
}

TEST(Season, RowsCarryTheirSeasonsAndReadBack) {
  Contact c = Person("山田 太郎");
  SetSeason(c, Marks(2026, "送受"), 2027);
  SetSeason(c, Marks(2027, "喪"), 2027);
  const std::vector<int> years = {2025, 2026, 2027};
  const Text heading = WorkFileHeading(true, years);
  EXPECT_TRUE(U8(heading).ends_with(",印刷,喪中,2025年賀,2026年賀,2027年賀"));
  const std::vector<std::string> f = testing::FieldsOf(WriteContactRow(c, true, years));
  // The heading's 29 columns, the book's 9 own ones and the 3 years make 41. The years fill the
  // last three fields in the order of the list, and 2025, for which the contact has no marks,
  // still takes an empty field so the later ones stay aligned.
  ASSERT_EQ(f.size(), 41u);
  EXPECT_EQ(f[38], "");
  EXPECT_EQ(f[39], "送受");
  EXPECT_EQ(f[40], "喪");
  EXPECT_EQ(ReadContactRow(WriteContactRow(c, true, years), FindBookColumns(heading)), c);
  // A season alone brings the book's own columns.
  Contact only = Person("鈴木");
  SetSeason(only, Marks(2027, "受"), 2027);
  EXPECT_TRUE(only.HasBookColumns());
}

// The members are initialised in the order declared, so dir must stay above path, which is made
// from it.
class SeasonBook : public ::testing::Test {
 protected:
  testing::ScratchDir dir{"season_book"};
  std::string path = dir.Path("roviva.csv");
  AddressBook book;

  // Returns void because ASSERT_TRUE needs it. The text must be wholly within code page 932, since
  // the encoded result is dereferenced unchecked.
  void Write(const std::string& utf8) {
    std::string bytes = *text::EncodeCp932(T(utf8.c_str()));
    dir.Write("roviva.csv", bytes);
    ASSERT_TRUE(book.Open(path));
  }
  // Every person's marks as MarksOf reads them agree with the whole person's.
  void ExpectMarksAgree(int current) {
    // Years without a column in the file are asked for too, so a missing column has to read as no
    // marks on both ways.
    for (std::size_t i = 0; i < book.size(); ++i) {
      const Contact c = book.Person(i);
      for (const int year : {2025, 2026, 2027, 2028}) {
        const AddressBook::Marks m = book.MarksOf(i, year, current);
        EXPECT_EQ(m.season, SeasonOf(c, year, current)) << i << " " << year;
        EXPECT_EQ(m.print, c.print) << i;
      }
    }
  }
};

// Gives 21 quoted fields: two empty ones, the name and 18 more. The tail continues the same line
// and so has to begin with its own comma.
std::string Row(const char* name, const std::string& tail = "") {
  std::string s = std::string("\"\",\"\",\"") + name + "\"";
  for (int i = 0; i < 18; ++i) s += ",\"\"";
  return s + tail;
}

TEST_F(SeasonBook, MarkingOnePersonAddsTheSeasonsColumnAndKeepsTheOtherRows) {
  Write(text::ToUtf8(AddressBookHeading) + "\r\n" + Row("山田") + "\r\n" + Row("鈴木") + "\r\n" + Row("佐藤") + "\r\n");
  const std::string before = Bytes(path);
  Contact c = book.Person(1);
  SetSeason(c, Marks(2027, "受"), 2027);
  ASSERT_TRUE(book.Set(1, c));
  const std::vector<Text> lines = testing::LinesOf(path);
  ASSERT_EQ(lines.size(), 4u);
  // One season's mark brings the book's own columns into the heading as well as the year's.
  EXPECT_EQ(U8(lines[0]), U8(WorkFileHeading(true, std::vector<int>{2027})));
  EXPECT_EQ(U8(lines[2]), U8(WriteContactRow(c, true, std::vector<int>{2027})));
  const std::string now = Bytes(path);
  // The untouched rows keep their 21 fields byte for byte, although the heading above them has
  // grown wider.
  for (const char* kept : {"山田", "佐藤"})
    EXPECT_NE(now.find(*text::EncodeCp932(T(Row(kept).c_str())) + "\r\n"), std::string::npos) << kept;
  // Next season's first mark adds its column after this one's; the rows written keep theirs.
  Contact d = book.Person(2);
  SetSeason(d, Marks(2028, "送"), 2028);
  ASSERT_TRUE(book.Set(2, d));
  AddressBook again;
  ASSERT_TRUE(again.Open(path));
  // The row of person 1 was written before the 2028 column existed, and must still read back equal
  // under the longer heading.
  EXPECT_EQ(again.Person(1), c);
  EXPECT_EQ(again.Person(2), d);
  EXPECT_EQ(again.SeasonYears(), (std::vector<int>{2027, 2028}));
  EXPECT_TRUE(U8(testing::LinesOf(path)[0]).ends_with(",喪中,2027年賀,2028年賀"));
  EXPECT_NE(before, Bytes(path));
}

TEST_F(SeasonBook, SeasonColumnsAreFoundWhereverTheyStandAndOthersKept) {
  // As a spreadsheet may leave it: a season before the book's own columns, a column of the file's own
  // between, the year-less 喪中 of an older book.
  Write(text::ToUtf8(AddressBookHeading) + ",2026年賀,メモ,喪中,2025年賀\r\n" +
        Row("山田", ",,,,,,,,,\"送受\",\"年賀状やめた\",\"\",\"受\"") + "\r\n" +
        Row("鈴木", ",,,,,,,,,\"\",\"\",\"1\",\"\"") + "\r\n" + Row("佐藤") + "\r\n");
  // Asked with both 2027 and 2026 as the current season, because the 1 under 喪中 for 鈴木 moves with
  // it.
  ExpectMarksAgree(2027);
  ExpectMarksAgree(2026);
  EXPECT_EQ(book.MarksOf(0, 2026, 2027).season, Marks(2026, "送受"));
  EXPECT_TRUE(book.MarksOf(1, 2027, 2027).season.mourning);   // 喪中 counts in the current season
  EXPECT_FALSE(book.MarksOf(1, 2026, 2027).season.mourning);  // and in no other
  EXPECT_EQ(book.SeasonYears(), (std::vector<int>{2025, 2026}));

  // Marking 2027 for 鈴木 moves 喪中 into 2027's column; 山田's own column stays.
  Contact s = book.Person(1);
  SeasonMarks m = SeasonOf(s, 2027, 2027);
  m.received = true;
  SetSeason(s, m, 2027);
  Contact y = book.Person(0);
  SetSeason(y, Marks(2027, "送"), 2027);
  // The changes are given out of row order, so each must be applied by its index and not by its
  // place in the list.
  const std::pair<std::size_t, Contact> changes[] = {{1, s}, {0, y}};
  ASSERT_TRUE(book.SetMany(changes));
  ExpectMarksAgree(2027);
  AddressBook again;
  ASSERT_TRUE(again.Open(path));
  EXPECT_EQ(again.Person(0), y);
  EXPECT_EQ(again.Person(1), s);
  EXPECT_FALSE(s.mourning);
  EXPECT_EQ(StoredSeason(s, 2027), Marks(2027, "受喪"));
  const std::vector<std::string> f = testing::FieldsOf(testing::LinesOf(path)[1]);
  // Row's 21 fields end at index 20, and the nine commas of the tail lead to index 29, which is
  // 2026年賀. The file's own メモ column is therefore index 30, and stays there because new columns
  // are added at the end.
  EXPECT_EQ(f[30], "年賀状やめた");
  // Only the columns the file lacked are added. 喪中 already stood before 2025年賀, so it does not
  // appear again after 印刷.
  EXPECT_TRUE(U8(testing::LinesOf(path)[0])
                  .ends_with(",2025年賀,敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,2027年賀"));
  EXPECT_EQ(again.SeasonYears(), (std::vector<int>{2025, 2026, 2027}));
}

TEST_F(SeasonBook, ManyChangesAreWrittenTogetherOrNotAtAll) {
  Write(text::ToUtf8(AddressBookHeading) + "\r\n" + Row("山田") + "\r\n" + Row("鈴木") + "\r\n");
  const std::string before = Bytes(path);
  Contact c = book.Person(0);
  SetSeason(c, Marks(2027, "送"), 2027);
  // Index 5 is past the two people, but the change before it is good. The refusal must therefore
  // come before anything of row 0 is written.
  const std::pair<std::size_t, Contact> past[] = {{0, c}, {5, c}};
  EXPECT_EQ(error::FailureOf(book.SetMany(past)), error::Code::NotFound);
  EXPECT_EQ(Bytes(path), before);
  Contact huge = book.Person(1);
  // The note alone is as long as a line may be, so the quotes and commas of its row push it over
  // the limit.
  huge[Column::Note] = Text(kBookLineLimit, U'a');
  const std::pair<std::size_t, Contact> tooLong[] = {{0, c}, {1, huge}};
  // Kept in a variable because the reference taken below points into it.
  const error::Result<void> failed = book.SetMany(tooLong);
  ASSERT_EQ(error::FailureOf(failed), error::Code::Unwritable);
  const std::string& error = failed.error().why;
  EXPECT_EQ(error, U8(kRowWouldNotRead));
  EXPECT_EQ(Bytes(path), before);
  // The book in memory is rolled back or untouched too: a stored season would have given person 0
  // book columns.
  EXPECT_FALSE(book.Person(0).HasBookColumns());
}

}  // namespace
}  // namespace roviva::addressbook
