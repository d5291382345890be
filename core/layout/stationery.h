// The paper a layout is drawn on: its size, where files put the layout's origin, and the code boxes
// printed on it.
#pragma once

#include <array>

#include "core/settings/keys.h"
#include "core/text/text.h"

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
// The envelopes 長形4号 (90 × 205 mm) and 長形3号 (120 × 235 mm), portrait; their code boxes are spaced
// as a postcard's.
inline constexpr Stationery kEnvelopeL4{90, 205, 3, {1, 8, 15, 23, 30, 37, 44}, 7};
inline constexpr Stationery kEnvelopeL3{120, 235, 3, {1, 8, 15, 23, 30, 37, 44}, 7};

// Returns the paper a layout section is printed on: RVPOST_L4 and RVPOST_L3 their envelopes, any
// other section the postcard.
constexpr const Stationery& StationeryOf(text::TextView section) {
  if (section == settings::kL4Layout) return kEnvelopeL4;
  if (section == settings::kL3Layout) return kEnvelopeL3;
  return kPostcard;
}

}  // namespace roviva::layout
