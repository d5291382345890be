// Loads the library for the commands that need Qt: the main window and printing.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "core/error/errors.h"
#include "core/setup/file_places.h"
#include "core/setup/print_request.h"
#include "core/setup/window_library.h"
#include "paint/vertical_forms.h"

namespace roviva::cli {
namespace {

// Returns a library of the program loaded from beside the executable (its build folder, or a folder
// it was copied to with its libraries), or else from the prefix's lib/roviva/ (installed). The paths
// are absolute and found from the executable's own place, so a moved prefix works, and no search
// path and no interceptor of dlopen decides which file is taken.
error::Result<void*> LoadLibrary(const char* name) {
  const std::string exe = setup::RunningExecutable("");
  if (exe.empty()) return error::OwnPathUnreadable();
  const std::vector<std::string> folders = setup::LibraryFolders(exe);
  std::error_code ec;
  std::string looked;
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + name;
    looked += (looked.empty() ? "" : " ") + folder + "/";
    if (!std::filesystem::exists(path, ec)) continue;
    if (void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) return library;
    return error::LibraryUnloadable(path, dlerror());
  }
  return error::LibraryNotFound(name, looked);
}

// Tells an error of the executable itself as "roviva: message"; returns the exit status 2.
int Fail(const error::Error& e) {
  std::fprintf(stderr, "roviva: %s\n", text::ToUtf8(e.message).c_str());
  return 2;
}

int RunWindows(int argc, char** argv, const setup::RunContext& context, const setup::PrintRequest* print) {
  // A card into a file needs Qt's painting only: the smaller card library starts faster; only the
  // window library has printers.
  const char* name = print && print->output != setup::PrintOutput::Printer ? kCardLibraryName : kWindowLibraryName;
  const error::Result<void*> library = LoadLibrary(name);
  if (!library) return Fail(library.error());
  auto run = reinterpret_cast<RovivaRunWindows>(dlsym(*library, kWindowEntryName));
  if (!run) return Fail(error::LibraryWithoutEntry(name, kWindowEntryName));
  const RovivaWindowsCall call{argc, argv, &context, print};
  return run(&call);  // the library stays loaded until the process ends: Qt's exit handlers live there
}

}  // namespace

int StartWindows(int argc, char** argv, const setup::RunContext& context) {
  return RunWindows(argc, argv, context, nullptr);
}

int StartPrintCommand(int argc, char** argv, const setup::CliArgs& a) {
  // Help, usage errors and the --ops list need no Qt: they are served here, without loading a library;
  // the list learns the fonts' vertical forms from HarfBuzz and fontconfig alone.
  setup::PrintRequest r;
  if (auto status = setup::ParsePrintRequest(a.args, r)) return *status;
  if (r.output == setup::PrintOutput::Ops) {
    paint::FontVerticalForms forms(true);
    return setup::RunOpsPrint(r, a.context, &forms);
  }
  return RunWindows(argc, argv, a.context, &r);
}

}  // namespace roviva::cli
