// The entry point of the card library: the print command into files, without the windows.
#include <new>
#include <string>

#include "core/setup/run_context.h"
#include "core/setup/window_library.h"
#include "paint/print_command.h"

extern "C" __attribute__((visibility("default"))) int roviva_run_windows(const RovivaWindowsCall* call) {
  using namespace roviva;
  try {
    return paint::RunPrintCommand(call->argc, call->argv, *call->context, *call->print);
  } catch (const std::bad_alloc&) {
    return roviva::setup::OutOfMemory("print");
  }
}
