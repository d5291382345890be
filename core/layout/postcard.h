// The address side of one postcard, drawn from a layout on any device.
#pragma once

#include <vector>

#include "core/layout/card_model.h"
#include "core/layout/composition.h"
#include "core/layout/layout.h"
#include "core/layout/postcard_input.h"
#include "core/layout/stationery.h"
#include "core/print/device.h"

namespace roviva::layout {

// Returns where the paper's bottom edge lies from the layout's origin (the origin lies fileOriginMm
// down on a file, and on the printers the default TATE of -3 was made for).
constexpr double PaperBottomMm(const Stationery& paper) {
  return paper.heightMm - paper.fileOriginMm;
}

// Draws one card from the layout with the given contents on the device, composed so that no two items
// touch; returns the layout's notes for the items that drew something, in drawing order, a note for
// every column that was fitted above the paper's bottom edge and one for every item the composition
// moved or made smaller (which fitted also lists).
std::vector<Text> DrawPostcard(print::Device& d, const Layout& layout, const PostcardInput& input,
                               const Stationery& paper = kPostcard, std::vector<FittedItem>* fitted = nullptr);

// Draws the card's items as CardItems gives them; DrawPostcard is DrawCard of CardItems(input).
std::vector<Text> DrawCard(print::Device& d, const Layout& layout, const std::vector<CardItem>& items,
                           const Stationery& paper = kPostcard, std::vector<FittedItem>* fitted = nullptr);

}  // namespace roviva::layout
