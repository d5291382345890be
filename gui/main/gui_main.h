// The program with its main window.
#pragma once

#include "core/setup/run_context.h"

namespace roviva::gui {

// Opens the main window on the run's context; returns the exit status of the event loop.
int RunGui(int argc, char** argv, const setup::RunContext& context);

}  // namespace roviva::gui
