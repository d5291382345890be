// The address side of one postcard, drawn from a layout section of the settings file.
#pragma once

#include <vector>

#include "core/layout/postcard_input.h"

namespace roviva::print {

using text::TextView;

// The font size used for an item whose size key is missing, not a number or not above 0.
inline constexpr double kFallbackFontSize = 12;
// The largest font size drawn; one em is then about the height of the card.
inline constexpr double kLargestFontSize = 400;
// Positions are kept within this many millimetres of the card so no device sees absurd coordinates.
inline constexpr double kLargestPositionMm = 1000;

// Where the paper's bottom edge lies from the layout's origin: the postcard, whose drawable area starts
// 3 mm down on a file and on the printers the default TATE of -3 was made for.
inline constexpr double kPaperBottomMm = 148 - 3;

// Draws one card from the layout of section with the given contents through the primitives; returns a
// note (Japanese, one line) for every layout value that could not be used as it stands and for every
// column that was fitted above the paper's bottom edge.
std::vector<Text> PrintPostcard(TextView section, const PostcardInput& input);

}  // namespace roviva::print
