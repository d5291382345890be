// What one run of the program works with, made once at start (by the executable's front end or
// the main window's start) and passed down to every command and window: the program's name and
// folder, its file places, the settings file, the layout section printed and the printer's margin.
#pragma once

#include <string>

#include "core/error/result.h"
#include "core/settings/keys.h"
#include "core/settings/settings_file.h"
#include "core/setup/file_places.h"
#include "core/text/text.h"

namespace roviva::setup {

// The version the settings file records; a different one rewrites the defaults.
inline constexpr char kProgramVersion[] = "1.01.00";

// The values of one run.
struct RunContext {
  std::string name = "roviva";  // base name of the executable: the general section and the .ini name
  std::string folder;           // folder of the executable, ending in "/"
  FilePlaces places;            // settings file, work folder, lock, installed or not
  // The layout section the window shows and prints (the main window changes it with its list).
  text::Text layoutSection{settings::kCardLayout};
  int printerMarginMm = 0;  // 1 to 5 when the window measured the default printer, else 0

  // Returns the settings file of the run, its general section named after the program.
  settings::SettingsFile Settings() const { return settings::SettingsFile(places.settingsPath, text::FromUtf8(name)); }
};

// Returns the context of a run of the executable at executablePath: its name and folder from the
// path, its places decided with the user's folders; settingsPath (--settings), when not empty,
// replaces the settings file. Creates nothing.
RunContext MakeRunContext(const std::string& executablePath, const std::string& settingsPath, const HomeFolders& homes);

// Returns the context of the running executable with the user's folders of the environment.
RunContext RunningContext(const std::string& settingsPath);

// Creates the folders an installed program writes into: the work folder and the folder of the lock
// (beside the settings file found, or the XDG one it goes to); nothing for a program beside itself.
error::Result<void> MakeProgramFolders(const RunContext& context);

// Returns the work file of the run, which every command and the window read and write: roviva.csv
// in the current folder, or in the work folder of an installed program (made when forWriting).
std::string WorkFilePath(const RunContext& context, bool forWriting);

}  // namespace roviva::setup
