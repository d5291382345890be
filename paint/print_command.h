// The print command: one postcard into a PDF, a PNG, the --ops lines or onto a printer.
#pragma once

#include "core/setup/print_request.h"
#include "core/setup/run_context.h"

namespace roviva::paint {

// Runs `roviva print` for the request the executable parsed, with the whole command line (Qt takes
// its own options from it).
int RunPrintCommand(int argc, char** argv, setup::RunContext context, setup::PrintRequest r);

}  // namespace roviva::paint
