// The one call between the executable and the window library it loads on demand. Both are built
// from the same sources in the same build, so the call carries the run's context as it is.
#pragma once

namespace roviva::setup {
struct RunContext;
struct PrintRequest;
}  // namespace roviva::setup

extern "C" {

// What the executable hands the window library: the whole command line (Qt takes its own options
// from it), the run's context and, for the print command, its request as the executable parsed it.
struct RovivaWindowsCall {
  int argc;
  char** argv;
  const roviva::setup::RunContext* context;
  const roviva::setup::PrintRequest* print;  // null: the main window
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
