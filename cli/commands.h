// The sub-commands of the executable; each returns the process exit status.
#pragma once

#include <string>

#include "core/setup/command_line.h"

namespace roviva::cli {

int RunAnalyseCommand(const setup::CliArgs& a);
int RunImportCommand(const setup::CliArgs& a);
int RunTxt2CsvCommand(const setup::CliArgs& a);
int RunListCommand(const setup::CliArgs& a);
int RunBookCommand(const setup::CliArgs& a);
int RunExportCommand(const setup::CliArgs& a);
int RunZipCommand(const setup::CliArgs& a);

// Loads the window library and opens the main window; returns the exit status of its event loop.
int StartWindows(int argc, char** argv, const setup::RunContext& context);

// Runs the print command: --ops (and help and usage errors) here, a file in the card library, a
// printer in the window library.
int StartPrintCommand(int argc, char** argv, const setup::CliArgs& a);

}  // namespace roviva::cli
