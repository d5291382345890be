// Fitting a column between its top and the lowest line it may reach: a column that would run past the
// bottom of the card is set closer, then smaller, then goes on in further columns beside the first.
#pragma once

#include <cstddef>
#include <vector>

#include "core/text/text.h"

namespace roviva::print {

// How far above the paper's bottom edge a column must end.
inline constexpr double kBottomClearanceMm = 3;
// The closest a fitted column sets its characters, in ems of their size.
inline constexpr double kLeastPitchEm = 0.8;
// The smallest a fitted column draws its characters, as a share of the layout's size.
inline constexpr double kLeastSizeShare = 0.6;
// Columns of a fitted item step this many ems of their size to the left, one after the other.
inline constexpr double kColumnStepEm = 1.25;

// One column of a fitted item: the characters [begin, end) of its text.
struct ColumnPart {
  std::size_t begin = 0, end = 0;
  bool operator==(const ColumnPart&) const = default;
};

// How a column was fitted.
enum class FitHow {
  AsIs,     // it fits as the layout sets it
  Pitch,    // set closer
  Size,     // set closer and smaller
  Columns,  // closest and smallest, in more than one column
  NoRoom,   // not even one character fits above the lowest line: nothing is drawn
};

struct ColumnFit {
  FitHow how = FitHow::AsIs;
  double size = 0;     // points
  double pitchMm = 0;  // from one character's top to the next one's
  std::vector<ColumnPart> columns;
};

// Fits a column of the text in the given size whose characters may take roomMm from its top down
// (each character's em square included). An address line is split where a blank falls (the blank
// is left out) or after 丁目 or 番地, else at the fitting point; other texts at the fitting point. With
// twoDigitsAcross a two-digit number takes one cell, as PrintVertical sets it.
ColumnFit FitColumn(text::TextView column, double size, double roomMm, bool addressLine, bool twoDigitsAcross = false);

}  // namespace roviva::print
