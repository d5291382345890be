#include "core/layout/column_fit.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/print/device.h"
#include "core/print/primitives.h"

namespace roviva::layout {
namespace {

// Room for exactly n characters of a size, one em each.
double Room(double n, double size) {
  return n * print::EmMm(size);
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// Returns the columns of a fit as [begin, end) pairs.
Ranges RangesOf(const ColumnFit& fit) {
  Ranges r;
  for (const ColumnPart& p : fit.columns) r.emplace_back(p.begin, p.end);
  return r;
}

// What every fit keeps: solid, every column within the room, the continuations one em lower.
void ExpectSound(const ColumnFit& fit, double room) {
  EXPECT_NEAR(fit.pitchMm, print::EmMm(fit.size), 1e-12);
  EXPECT_NEAR(fit.stepMm, kColumnStepEm * print::EmMm(fit.size), 1e-12);
  for (std::size_t k = 0; k < fit.columns.size(); ++k) {
    const ColumnPart& p = fit.columns[k];
    EXPECT_NEAR(p.topMm, k == 0 ? 0 : kContinuationDropEm * fit.pitchMm, 1e-9) << k;
    if (fit.how != FitHow::AsIs) {
      EXPECT_LE(p.bottomMm, room + 1e-6) << k;
    }
  }
}

TEST(ColumnFit, SmallerThenColumnsRefittedSolid) {
  struct Case {
    const char* what;
    std::size_t length;
    double size, room;
    FitHow how;
    double fittedSize;
    Ranges columns;
  } cases[] = {
      {"fits", 10, 18, Room(10, 18), FitHow::AsIs, 18, {{0, 10}}},
      {"fits with room to spare", 3, 18, 100, FitHow::AsIs, 18, {{0, 3}}},
      // Smaller and solid, never closer: 20 characters in the room of 17.
      {"smaller", 20, 18, Room(17, 18), FitHow::Size, 18.0 * 17 / 20, {{0, 20}}},
      {"smallest", 20, 18, Room(12, 18), FitHow::Size, 18 * 0.6, {{0, 20}}},
      // Below 60 %, two columns; the second starts an em lower, so 11 and 9 characters take 11 ems: the
      // room of 9 ems of 18 points holds them at 18 × 9 / 11 points.
      {"two columns", 20, 18, Room(9, 18), FitHow::Columns, 18.0 * 9 / 11, {{0, 11}, {11, 20}}},
      {"three columns", 40, 18, Room(9, 18), FitHow::Columns, 18.0 * 9 / 14, {{0, 14}, {14, 27}, {27, 40}}},
      // Two columns of 9 and 8 fit in the room of 10 ems at the layout's own size: it stays 18 points.
      {"columns at the layout's size", 17, 18, Room(10, 18), FitHow::Columns, 18, {{0, 9}, {9, 17}}},
      // Less room than one smallest character: nothing can be drawn.
      {"no room", 5, 18, Room(0.5, 18), FitHow::NoRoom, 18 * 0.6, {}},
      {"negative room", 5, 18, -10, FitHow::NoRoom, 18 * 0.6, {}},
      {"one character too big", 1, 400, 100, FitHow::Size, 400 * 100 / print::EmMm(400), {{0, 1}}},
      // Room for one smallest character but not two: the columns start at the item's top, one a column.
      {"one a column", 3, 18, Room(0.7, 18), FitHow::Columns, 18 * 0.7, {{0, 1}, {1, 2}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnFit fit = FitColumn(text::Text(c.length, U'東'), c.size, c.room, true);
    EXPECT_EQ(fit.how, c.how);
    EXPECT_NEAR(fit.size, c.fittedSize, 1e-9);
    EXPECT_EQ(RangesOf(fit), c.columns);
    if (std::string(c.what) == "one a column") {
      for (const ColumnPart& p : fit.columns) EXPECT_EQ(p.topMm, 0);
    } else {
      ExpectSound(fit, c.room);
    }
  }
}

TEST(ColumnFit, BreaksWhereJapaneseTextBreaks) {
  // 10 points in the room of 20 ems of the smallest 6 points (12 ems of 10): 28 characters need two columns.
  const double room = Room(20, 6);
  struct Case {
    const char* what;
    text::Text line;
    bool address;
    Ranges columns;
  } cases[] = {
      // The blank is left out: the second column starts after it.
      {"at a blank", U"東京都千代田区丸の内一丁目　ジャッキーハイツ本館一〇一号", true, {{0, 13}, {14, 28}}},
      {"before the building", U"東京都千代田区丸の内一丁目ジャッキーハイツ本館一〇一号", true, {{0, 13}, {13, 27}}},
      // After 丁目, never inside 十七番地二号.
      {"after 丁目", U"東京都港区芝公園四丁目十七番地二号東京タワービル", true, {{0, 11}, {11, 24}}},
      {"after 号", U"東京都港区六本木六丁目十番一号六本木ヒルズ森タワー", true, {{0, 15}, {15, 25}}},
      // A blank between company and department first, wherever it falls.
      {"office at its blank", U"株式会社ジャパンホールディングス　第二営業部", false, {{0, 16}, {17, 22}}},
      // No column begins with ー or a small kana: the break moves one earlier (…ホ / ール… would be
      // the balanced place), or the small kana stays at the end of the column before (…ホッ / カイ…).
      {"no long vowel at the head", U"カブシキガイシャジャパンホールディングスオオサカ", false, {{0, 12}, {12, 24}}},
      {"no small kana at the head", U"カブシキガイシャジャパンホッカイドウホールディング", false, {{0, 14}, {14, 25}}},
      // A kana word stays whole where a place outside it gives as many columns: after 工房, not inside
      // ホールディングス (…ホール / ディングス… would be the balanced place).
      {"a kana word whole", U"株式会社テスト工房ホールディングスインターナショナル", false, {{0, 9}, {9, 26}}},
      // Neither a closing bracket at a column's head nor an opening one at its end.
      {"brackets", U"東京都港区芝公園四五六七（株）東京タワー管理事務所", false, {{0, 12}, {12, 25}}},
      // A house number that fills the column breaks inside itself only when nothing else would do.
      {"a number alone", U"一二三四五六七八九〇一二三四五六七八九〇一二三四五六七八", true, {{0, 15}, {15, 28}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnFit fit = FitColumn(c.line, 10, room, c.address);
    EXPECT_EQ(fit.how, FitHow::Columns);
    EXPECT_EQ(RangesOf(fit), c.columns);
    ExpectSound(fit, room);
    for (std::size_t k = 1; k < fit.columns.size(); ++k)
      EXPECT_FALSE(IsNoColumnHead(c.line[fit.columns[k].begin])) << k;
  }
}

TEST(ColumnFit, BreakClassesOfAnAddress) {
  // The class of the break before each character, after the first.
  struct Case {
    text::Text line;
    const char* classes;  // one digit a character after the first
    bool address = true;
  } cases[] = {
      // 十七番地 and its 二号 stay together; after 号 and 丁目 the address breaks well.
      {U"二丁目十七番地二号", "66366666"},
      {U"一七番地ビル", "66625"},        // 番地 with no number after it, then the building
      {U"一〇一号室ヤマト", "6666255"},  // 号室 is one word, and so is ヤマト
      {U"西5条12線", "46466"},
      {U"3F　ABC", "61777"},  // blank, then a word of letters kept whole
      {U"1-2-3ハイツ", "6666255"},
      {U"（株）ー", "777"},  // neither after an opening bracket nor before a closing one or ー
      {U"タワー", "57"},
      {U"みなとみらい二丁目", "55555466"},  // a word of hiragana, as one of katakana
      {U"二丁目ビル", "6645", false},       // no building or unit preference outside the address lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.line));
    const std::vector<BreakClass> classes = BreakClasses(c.line, c.address);
    ASSERT_EQ(classes.size(), c.line.size());
    std::string got;
    for (std::size_t i = 1; i < classes.size(); ++i) got += static_cast<char>('0' + static_cast<int>(classes[i]));
    EXPECT_EQ(got, c.classes);
  }
}

TEST(ColumnFit, TwoDigitNumbersAndWordsCountTheirCells) {
  // 19 characters, four of them two pairs: 17 cells fit in the room of 17 ems; 19 one a cell do not.
  const text::Text line = U"東京都港区芝公園一丁目12番34号ビル";
  ASSERT_EQ(line.size(), 19u);
  EXPECT_EQ(FitColumn(line, 18, Room(17, 18), true, true).how, FitHow::AsIs);
  EXPECT_EQ(FitColumn(line, 18, Room(17, 18), true, false).how, FitHow::Size);
  // A word of six letters set turned takes three ems and a quarter em either side: 東京 + 3.5 + 都.
  EXPECT_EQ(FitColumn(U"東京SAKURA都", 18, Room(6.5, 18), true).how, FitHow::AsIs);
  EXPECT_EQ(FitColumn(U"東京SAKURA都", 18, Room(6.4, 18), true).how, FitHow::Size);
  // Split columns never part a pair.
  const text::Text longer = U"東京都港区芝公園一二三四五六七八九12番地34ビル東西南北";
  const ColumnFit fit = FitColumn(longer, 18, Room(9, 18), false, true);
  ASSERT_EQ(fit.how, FitHow::Columns);
  for (const ColumnPart& p : fit.columns) EXPECT_NE(p.begin, 18u);
}

TEST(ColumnFit, OddInputsLeaveTheColumnAlone) {
  for (const double room : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    const ColumnFit fit = FitColumn(U"東京", 18, room, true);
    EXPECT_EQ(fit.how, FitHow::AsIs);
  }
  EXPECT_EQ(FitColumn(U"", 18, -5, true).how, FitHow::AsIs);
  // A text of nothing but forbidden heads still breaks, where it must.
  const ColumnFit marks = FitColumn(text::Text(40, U'ー'), 18, Room(9, 18), true);
  EXPECT_EQ(marks.how, FitHow::Columns);
  EXPECT_EQ(marks.columns.back().end, 40u);
  // Blanks at the end are no break: nothing is left for a column after them.
  const ColumnFit blanks = FitColumn(text::Text(20, U'東') + U"    ", 18, Room(9, 18), true);
  EXPECT_EQ(blanks.columns.back().end, 24u);
}

}  // namespace
}  // namespace roviva::layout
