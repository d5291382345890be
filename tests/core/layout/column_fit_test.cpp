#include "core/layout/column_fit.h"

#include <gtest/gtest.h>

#include "core/print/device.h"

namespace roviva::print {
namespace {

// Room for exactly n characters of a size, one em each.
double Room(double n, double size) {
  return n * EmMm(size);
}

TEST(ColumnFit, PitchThenSizeThenColumns) {
  const double em18 = EmMm(18);
  struct Case {
    const char* what;
    std::size_t length;
    double size, room;
    FitHow how;
    double pitch, fittedSize;
    std::vector<ColumnPart> columns;
  } cases[] = {
      {"fits", 10, 18, Room(10, 18), FitHow::AsIs, em18, 18, {{0, 10}}},
      {"fits with room to spare", 3, 18, 100, FitHow::AsIs, em18, 18, {{0, 3}}},
      // 20 characters in the room of 17: 19 steps and one em in 17 ems.
      {"closer", 20, 18, Room(17, 18), FitHow::Pitch, 16 * em18 / 19, 18, {{0, 20}}},
      // At exactly 80 % the pitch still does it: 0.8 × 10 + 1 ems.
      {"closest pitch", 11, 18, Room(9, 18), FitHow::Pitch, 0.8 * em18, 18, {{0, 11}}},
      // 0.8 × 19 + 1 = 16.2 ems of a smaller em in the room of 13 of 18 points.
      {"smaller", 20, 18, Room(13, 18), FitHow::Size, 0.8 * Room(13, 18) / 16.2, 18 * 13 / 16.2, {{0, 20}}},
      // 60 %: 0.6 em, 0.48 em a step; 20 characters take 0.48 × 19 + 0.6 = 9.72 ems.
      {"smallest", 20, 18, Room(9.72, 18), FitHow::Size, 0.48 * em18, 18 * 0.6, {{0, 20}}},
      // Below that, columns of as many characters as the smallest size holds: (9 - 0.6) / 0.48 + 1 = 18.
      {"two columns", 20, 18, Room(9, 18), FitHow::Columns, 0.48 * em18, 18 * 0.6, {{0, 18}, {18, 20}}},
      {"three columns", 40, 18, Room(9, 18), FitHow::Columns, 0.48 * em18, 18 * 0.6, {{0, 18}, {18, 36}, {36, 40}}},
      // Less room than one smallest character: nothing can be drawn.
      {"no room", 5, 18, Room(0.5, 18), FitHow::NoRoom, 0.48 * em18, 18 * 0.6, {}},
      {"negative room", 5, 18, -10, FitHow::NoRoom, 0.48 * em18, 18 * 0.6, {}},
      {"one character too big", 1, 400, 100, FitHow::Size, 0.8 * 100, 400 * 100 / EmMm(400), {{0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnFit fit = FitColumn(text::Text(c.length, U'東'), c.size, c.room, true);
    EXPECT_EQ(fit.how, c.how);
    EXPECT_NEAR(fit.pitchMm, c.pitch, 1e-9);
    EXPECT_NEAR(fit.size, c.fittedSize, 1e-9);
    EXPECT_EQ(fit.columns, c.columns);
    // Every column of a fitted item ends within the room.
    for (const ColumnPart& p : fit.columns)
      EXPECT_LE((p.end - p.begin - 1) * fit.pitchMm + EmMm(fit.size), c.room + 1e-9);
  }
}

TEST(ColumnFit, AddressLinesBreakAtABlankOrAfterChomeOrBanchi) {
  // The smallest 18-point column in 9 ems holds 18 characters.
  const double room = Room(9, 18);
  struct Case {
    text::Text line;
    bool address;
    std::vector<ColumnPart> columns;
  } cases[] = {
      // The blank is left out: the second column starts after it.
      {U"東京都千代田区丸の内一丁目　ジャッキーハイツ本館一〇一号", true, {{0, 13}, {14, 28}}},
      {U"東京都千代田区丸の内一丁目ジャッキーハイツ本館一〇一号", true, {{0, 13}, {13, 27}}},
      {U"東京都千代田区大手町一番地二ジャッキーハイツ本館一〇一", true, {{0, 13}, {13, 27}}},
      // The last boundary within the first column counts.
      {U"東京都 千代田区 丸の内 ジャッキーハイツ本館一〇一号", true, {{0, 12}, {13, 27}}},
      // No boundary: at the fitting point. Names and companies always break there.
      {U"東京都千代田区丸の内ジャッキーハイツ本館一〇一号室", true, {{0, 18}, {18, 25}}},
      {U"東京都千代田区丸の内一丁目　ジャッキーハイツ本館一〇一号", false, {{0, 18}, {18, 28}}},
      // A boundary past the fitting point does not help.
      {U"東京都千代田区丸の内大手町東西南北一丁目ジャッキー", true, {{0, 18}, {18, 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.line));
    const ColumnFit fit = FitColumn(c.line, 18, room, c.address);
    EXPECT_EQ(fit.how, FitHow::Columns);
    EXPECT_EQ(fit.columns, c.columns);
  }
}

TEST(ColumnFit, TwoDigitNumbersAcrossCountAsOneCell) {
  // 19 characters, four of them two pairs: 17 cells fit in the room of 18 ems; 19 one a cell do not.
  const text::Text line = U"東京都港区芝公園一丁目12番34号ビル";
  ASSERT_EQ(line.size(), 19u);
  EXPECT_EQ(FitColumn(line, 18, Room(18, 18), true, true).how, FitHow::AsIs);
  EXPECT_EQ(FitColumn(line, 18, Room(18, 18), true, false).how, FitHow::Pitch);
  // Split columns never part a pair: 18 cells a column at the smallest size in 9 ems.
  const text::Text longer = U"東京都港区芝公園一二三四五六七八九12番地34ビル東西南北";
  const ColumnFit fit = FitColumn(longer, 18, Room(9, 18), false, true);
  ASSERT_EQ(fit.how, FitHow::Columns);
  EXPECT_EQ(fit.columns, (std::vector<ColumnPart>{{0, 19}, {19, longer.size()}}));
}

TEST(ColumnFit, OddInputsLeaveTheColumnAlone) {
  for (const double room : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    const ColumnFit fit = FitColumn(U"東京", 18, room, true);
    EXPECT_EQ(fit.how, FitHow::AsIs);
  }
  EXPECT_EQ(FitColumn(U"", 18, -5, true).how, FitHow::AsIs);
}

}  // namespace
}  // namespace roviva::print
