// The print command: one postcard into a PDF, a PNG, the --ops lines or onto a printer.
#pragma once

#include "core/setup/command_line.h"

namespace roviva::app {

// Runs `roviva print` with the whole command line (Qt takes its own options from it).
int RunPrintCommand(int argc, char** argv, const CliArgs& a);

}  // namespace roviva::app
