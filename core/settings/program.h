// Program-wide values set once at start-up and read everywhere.
#pragma once

#include <string>

#include "core/settings/keys.h"
#include "core/settings/settings_file.h"
#include "core/text/text.h"

namespace roviva::app {

inline constexpr char kProgramVersion[] = "1.01.00";

// Values that live for the whole run.
struct ProgramValues {
  std::string name = "roviva";  // base name of the executable: the general section and the .ini name
  std::string folder;           // folder of the executable, ending in "/"
  std::string settingsPath;     // the settings file: folder + name + ".ini", or --settings
  std::string workFolder;       // folder of the work file ending in "/"; empty: the current folder
  std::string lockPath;         // the single-instance lock: folder + name + ".lock"
  bool installed = false;       // installed in a prefix: the files live in the user's XDG folders
  std::string layoutSection = text::ToUtf8(settings::kCardLayout);  // the section the window prints and edits
  int firstStartState = 0;  // 0 ordinary start, 1 no settings file, 2 version changed
  int printerMarginMm = 0;  // 1 to 5 when measured at start-up, else 0
};

// Returns the program-wide values (one instance for the run).
ProgramValues& Program();

// Sets name, folder and the default settings path from the executable's real path.
void SetProgramPath(const std::string& executablePath);

// Returns the settings file of the run: Program().settingsPath, its general section named after the
// program. The rules below the windows take a SettingsFile; these are for the program's own edges.
SettingsFile ProgramSettings();

// The running program's settings file, as ProgramSettings() reads and writes it; the *From and *To
// forms take another file (the program's when file is empty), with the same general section.
Text ReadSetting(TextView section, TextView key);
Text ReadSettingFrom(const std::string& file, TextView section, TextView key);
std::vector<Text> ReadSettingsFrom(const std::string& file, TextView section, const std::vector<Text>& keys);
int WriteSetting(TextView section, TextView key, TextView value);
int WriteSettings(const std::vector<SettingWrite>& writes);
int WriteSettingsTo(const std::string& file, const std::vector<SettingWrite>& writes);

}  // namespace roviva::app
