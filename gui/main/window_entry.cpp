// The entry points of the window library, which the executable loads only for the main window and
// for printing, so that the headless commands start without loading Qt.
#include <new>
#include <string>

#include "core/setup/run_context.h"
#include "core/setup/window_library.h"
#include "gui/main/gui_main.h"
#include "paint/print_command.h"

extern "C" __attribute__((visibility("default"))) int roviva_run_windows(const RovivaWindowsCall* call) {
  using namespace roviva;
  if (!call->print) return roviva::gui::RunGui(call->argc, call->argv, *call->context);
  try {
    return paint::RunPrintCommand(call->argc, call->argv, *call->context, *call->print);
  } catch (const std::bad_alloc&) {
    return roviva::setup::OutOfMemory("print");
  }
}
