// The settings side of start-up and close: defaults on a first start or a version change, and what
// the close stores. No windows: the main window and the print command both call it.
#pragma once

#include <optional>
#include <vector>

#include "core/settings/settings_file.h"

namespace roviva::app {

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
std::vector<SettingWrite> DefaultSettingWrites(const SettingsFile& file);

// Writes every default in one replacement of the file; returns non-zero on success.
int WriteDefaultSettings(const SettingsFile& file);

// Creates the file on a first start (VERSION, centred X and Y, every default) and rewrites every
// default when the stored VERSION differs; returns FirstStartState (0 ordinary, 1 no file, 2 version
// changed).
int CheckSettingsOnStart(const SettingsFile& file, const WindowGeometry& geometry);

// The same on the program's settings file; the state is kept in Program() (a version change does not
// replace a state already set there).
int CheckSettingsOnStart(const WindowGeometry& geometry);

// Runs the same check as the main window for callers without a screen; the window is centred on
// the assumed screen of WindowGeometry.
int EnsureSettingsDefaults();

// The sender boxes as the close stores them.
struct SenderBoxes {
  Text zip, name, address1, address2;
};

// A window position in twips.
struct WindowPosition {
  int x = 0, y = 0;
};

// Stores the sender untrimmed and, when given (the window in its normal state), the window position.
int WriteCloseSettings(const SettingsFile& file, const SenderBoxes& sender,
                       const std::optional<WindowPosition>& position);
// The same into the program's settings file.
int WriteCloseSettings(const SenderBoxes& sender, const std::optional<WindowPosition>& position);

}  // namespace roviva::app
