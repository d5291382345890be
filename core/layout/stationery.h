// The paper a layout is drawn on: its size, where files put the layout's origin, and the code boxes
// printed on it.
#pragma once

#include <array>

namespace roviva::layout {

struct Stationery {
  double widthMm = 0, heightMm = 0;
  // The card as a file shows it: the drawable area starts this far in from the top and the left, the
  // printable-area offset that the default YOKO and TATE of -3 absorb.
  double fileOriginMm = 0;
  // Left edges of the seven postal-code boxes, millimetres right of the ZIP item's x; the first is
  // rounded to a whole millimetre and the others keep their distance from it.
  std::array<double, 7> zipBoxesMm{};
  // The step past the seventh box, for a code with more characters.
  double zipPitchMm = 0;
};

// The Japanese postcard, 100 × 148 mm, portrait.
inline constexpr Stationery kPostcard{100, 148, 3, {1, 8, 15, 23, 30, 37, 44}, 7};

}  // namespace roviva::layout
