// Fitting a column between its top and the lowest line it may reach: a column that would run past the
// bottom of the card is set smaller, then goes on in further columns beside the first, broken where
// Japanese text breaks and set again in the largest size at which its longest column fits.
#pragma once

#include <cstddef>
#include <vector>

#include "core/text/text.h"

namespace roviva::layout {

// How far above the paper's bottom edge a column must end.
inline constexpr double kBottomClearanceMm = 3;
// The smallest a column is set before it is broken, as a share of the layout's size.
inline constexpr double kLeastSizeShare = 0.6;
// Columns of a fitted item step this many ems of their size to the left, one after the other.
inline constexpr double kColumnStepEm = 1.25;
// A column after the first starts this many ems of its size below the item's top.
inline constexpr double kContinuationDropEm = 1;

// One column of a fitted item: the characters [begin, end) of its text, which are its cells
// [firstCell, lastCell) of ColumnCells, starting topMm below the item's top and ending bottomMm below it.
struct ColumnPart {
  std::size_t begin = 0, end = 0;
  std::size_t firstCell = 0, lastCell = 0;
  double topMm = 0, bottomMm = 0;
};

// How a column was fitted.
enum class FitHow {
  AsIs,     // it fits as the layout sets it
  Size,     // set smaller, solid
  Columns,  // in more than one column, each set solid
  NoRoom,   // not even one character fits above the lowest line: nothing is drawn
};

// Where a column breaks, best first.
enum class BreakClass {
  Blank = 1,     // at a blank, which is left out
  Building = 2,  // before the building's name after the house number
  Unit = 3,      // after 号, 丁目, or 番地 followed by no number
  Plain = 4,     // between two characters no rule keeps together
  Word = 5,      // inside a word of katakana or of hiragana (ホールディ|ングス): only when nothing better fits
  Number = 6,    // inside a house number or between a number and its unit: only when nothing else fits
  Head = 7,      // before a character no column begins with, after one no column ends with, inside a word
};

struct ColumnFit {
  FitHow how = FitHow::AsIs;
  double size = 0;     // points, the same in every column
  double pitchMm = 0;  // from one character's top to the next one's: one em of the size, never less
  double stepMm = 0;   // from one column's left edge to the next one's, leftwards
  std::vector<ColumnPart> columns;
};

// Fits a column of the text in the given size whose characters may take roomMm from its top down
// (each character's em square included): smaller, solid, down to kLeastSizeShare of the size; then in
// as few columns as that size allows, broken at the best places the rules give (an address line also at
// its building's name and after 号, 丁目 and 番地; a kana word whole where another place allows), and set in the
// largest size, at most the given one, at which the longest column fits. With twoDigitsAcross a two-digit number takes
// one cell, as PrintVertical sets it. The result depends on nothing but the arguments.
ColumnFit FitColumn(text::TextView column, double size, double roomMm, bool addressLine, bool twoDigitsAcross = false);

// Returns, for every character of the text but the first, how good a place to break before it is, by
// the rules FitColumn follows; element 0 is BreakClass::Head.
std::vector<BreakClass> BreakClasses(text::TextView t, bool addressLine);

// Returns true for a character no column may begin with (ー 、 。 small kana, closing brackets …).
bool IsNoColumnHead(char32_t c);

}  // namespace roviva::layout
