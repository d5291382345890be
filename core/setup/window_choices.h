// The main window's choices that outlive a run: honorific, colours, font, sender tick and layout.
#pragma once

#include <array>
#include <optional>

#include "core/settings/settings_file.h"

namespace roviva::setup {

// What the close stores and the next start restores; a value missing from the settings file is left
// empty, so the window keeps its own default.
struct WindowChoices {
  std::optional<text::Text> honorific;       // Cmb_sama's text
  std::array<std::optional<int>, 4> colors;  // list positions of Cmb_Color elements 0 to 3
  std::optional<text::Text> font;            // cmb_font element 0's entry
  std::optional<bool> sender;                // Chk_sasidasi
  std::optional<text::Text> layoutSection;   // the layout section cmb_type selects
};

// Reads the choices with one reading of the general section; a colour outside 0 to 6 counts as
// missing.
WindowChoices ReadWindowChoices(const settings::SettingsFile& file);

// Stores every choice that is set with one replacement of the file.
error::Result<settings::SettingsWritten> WriteWindowChoices(const settings::SettingsFile& file,
                                                            const WindowChoices& choices);

}  // namespace roviva::setup
