// Loads the window library for the commands that need Qt: the main window and printing.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "app/cli_commands.h"
#include "app/window_library.h"

namespace roviva::app {
namespace {

int RunWindows(int argc, char** argv, int firstArg, const std::string& settingsPath, bool print) {
  // The executable's run path names its own folder, so the library is found wherever it was started from.
  void* library = dlopen(kWindowLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "roviva: the window library cannot be loaded: %s\n", dlerror());
    return 2;
  }
  auto run = reinterpret_cast<RovivaRunWindows>(dlsym(library, kWindowEntryName));
  if (!run) {
    std::fprintf(stderr, "roviva: %s has no entry point %s\n", kWindowLibraryName, kWindowEntryName);
    return 2;
  }
  const RovivaWindowsCall call{argc, argv, firstArg, settingsPath.empty() ? nullptr : settingsPath.c_str(), print};
  return run(&call);  // the library stays loaded until the process ends: Qt's exit handlers live there
}

}  // namespace

int RunGui(int argc, char** argv, const std::string& settingsPath) {
  return RunWindows(argc, argv, argc, settingsPath, false);
}

int RunPrintCommand(int argc, char** argv, const CliArgs& a) {
  return RunWindows(argc, argv, argc - static_cast<int>(a.args.size()), a.settingsPath, true);
}

}  // namespace roviva::app
