// The main window's choices that outlive a run: honorific, colours, font, sender tick and layout.
#pragma once

#include <array>
#include <optional>

#include "core/settings/settings_file.h"

namespace roviva::app {

// What the close stores and the next start restores; a value missing from the settings file is left
// empty, so the window keeps its own default.
struct WindowChoices {
  std::optional<Text> honorific;             // Cmb_sama's text
  std::array<std::optional<int>, 4> colors;  // list positions of Cmb_Color elements 0 to 3
  std::optional<Text> font;                  // cmb_font element 0's entry
  std::optional<bool> sender;                // Chk_sasidasi
  std::optional<Text> layoutSection;         // the layout section cmb_type selects
};

// The keys of the general section that hold the choices, in the order of WindowChoices.
inline constexpr TextView kHonorificKey = U"HONORIFIC";
inline constexpr std::array<TextView, 4> kColorKeys{U"COLOR_ADDRESS", U"COLOR_OFFICE", U"COLOR_NAME", U"COLOR_SENDER"};
inline constexpr TextView kFontKey = U"FONT_NAME";
inline constexpr TextView kLayoutKey = U"LAYOUT";

// Reads the choices with one reading of the settings file; a colour outside 0 to 6 counts as missing.
WindowChoices ReadWindowChoices();

// Stores every choice that is set with one replacement of the settings file; returns non-zero on
// success.
int WriteWindowChoices(const WindowChoices& choices);

}  // namespace roviva::app
