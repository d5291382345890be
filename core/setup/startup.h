// The settings side of start-up and close: defaults on a first start or a version change, and what
// the close stores. No windows: the main window and the print command both call it.
#pragma once

#include <optional>
#include <vector>

#include "core/settings/settings_file.h"

namespace roviva::setup {

// Outer size of the main window as designed, in twips.
inline constexpr int kMainWindowWidthTwips = 9255;
inline constexpr int kMainWindowHeightTwips = 5640;
// Twips per pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

// Screen and main-window sizes in twips, used to centre the window on a first start.
struct WindowGeometry {
  int screenWidth = 1920 * kTwipsPerPixel;  // a common screen, for callers that have none
  int screenHeight = 1080 * kTwipsPerPixel;
  int windowWidth = kMainWindowWidthTwips;
  int windowHeight = kMainWindowHeightTwips;
};

// Returns every default for the file in writing order: the refill defaults, then the sender and
// layout defaults.
std::vector<settings::SettingWrite> DefaultSettingWrites(const settings::SettingsFile& file);

// Writes every default in one replacement of the file.
error::Result<settings::SettingsWritten> WriteDefaultSettings(const settings::SettingsFile& file);

// What the start's check of the settings file found.
struct SettingsCheck {
  int state = 0;            // 0 an ordinary start, 1 there was no file, 2 the version changed
  bool turnedUtf8 = false;  // a write moved the file to UTF-8 (SettingsWritten)
};

// Creates the file on a first start (VERSION, centred X and Y, every default) and rewrites every
// default when the stored VERSION differs. Callers without a screen pass WindowGeometry{}, whose
// assumed screen centres the window.
error::Result<SettingsCheck> CheckSettingsOnStart(const settings::SettingsFile& file, const WindowGeometry& geometry);

// The sender boxes as the close stores them.
struct SenderBoxes {
  text::Text zip, name, address1, address2;
};

// A window position in twips.
struct WindowPosition {
  int x = 0, y = 0;
};

// Stores the sender untrimmed and, when given (the window in its normal state), the window position.
error::Result<settings::SettingsWritten> WriteCloseSettings(const settings::SettingsFile& file,
                                                            const SenderBoxes& sender,
                                                            const std::optional<WindowPosition>& position);

}  // namespace roviva::setup
