// The program with its main window.
#pragma once

#include <string>

namespace roviva::app {

// Opens the main window; returns the exit status of the event loop.
int RunGui(int argc, char** argv, const std::string& settingsPath);

}  // namespace roviva::app
