// The one call between the executable and the window library it loads on demand.
#pragma once

extern "C" {

// What the executable hands the window library: the whole command line, where the print command's
// own arguments start, and the --settings file (null for the one beside the executable).
struct RovivaWindowsCall {
  int argc;
  char** argv;
  int firstArg;
  const char* settingsPath;
  bool print;  // the print command rather than the main window
};

// Runs the main window or the print command; returns the exit status.
using RovivaRunWindows = int (*)(const RovivaWindowsCall*);

}  // extern "C"

// The file names of the window library and of the card library (the print command into files only),
// found beside the executable (or in the build folder).
inline constexpr char kWindowLibraryName[] = "libroviva_windows.so";
inline constexpr char kCardLibraryName[] = "libroviva_card.so";

// The symbol of their entry point.
inline constexpr char kWindowEntryName[] = "roviva_run_windows";
