// Program-wide values set once at start-up and read everywhere.
#pragma once

#include <string>

#include "core/text/text.h"

namespace roviva::app {

inline constexpr char kProgramVersion[] = "1.01.00";
inline constexpr char kDefaultLayoutSection[] = "RVPOST_CARD";

// Values that live for the whole run.
struct ProgramValues {
  std::string name = "roviva";  // base name of the executable: the general section and the .ini name
  std::string folder;           // folder of the executable, ending in "/"
  std::string settingsPath;     // the settings file: folder + name + ".ini", or --settings
  std::string layoutSection = kDefaultLayoutSection;
  int firstStartState = 0;  // 0 ordinary start, 1 no settings file, 2 version changed
  int printerMarginMm = 0;  // 1 to 5 when measured at start-up, else 0
};

// Returns the program-wide values (one instance for the run).
ProgramValues& Program();

// Sets name, folder and the default settings path from the executable's real path.
void SetProgramPath(const std::string& executablePath);

}  // namespace roviva::app
