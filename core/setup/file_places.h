// Where the program keeps its files. Run from its build folder or from a folder it was copied to, it
// keeps them beside itself; installed (its executable in bin/ of a prefix that holds lib/roviva/), it
// keeps them in the user's XDG folders, because it cannot write beside itself there.
#pragma once

#include <string>
#include <vector>

namespace roviva::setup {

// The user's folders that decide the places of an installed program.
struct HomeFolders {
  std::string home;           // $HOME
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME; empty or relative: $HOME/.config
  std::string xdgDataHome;    // $XDG_DATA_HOME; empty or relative: $HOME/.local/share
};

// The files of one run.
struct FilePlaces {
  bool installed = false;
  std::string settingsPath;  // the settings file
  std::string workFolder;    // folder of the work file ending in "/"; empty: the current folder
  std::string lockPath;      // the single-instance lock
};

// The installed libraries' folder under the prefix.
inline constexpr char kInstalledLibraryFolder[] = "lib/roviva";

// Returns whether the executable is installed: in a folder named bin whose parent holds lib/roviva/.
bool IsInstalled(const std::string& executablePath);

// Returns the folders the loaded libraries are looked for in, in order: beside the executable (a
// build or copied folder), then the prefix's lib/roviva/ (installed).
std::vector<std::string> LibraryFolders(const std::string& executablePath);

// Decides the files of a program named `name` (the executable's base name) at executablePath.
// An installed program keeps a `name`.ini already beside its executable; with no usable home it
// falls back to the places beside itself.
FilePlaces DecidePlaces(const std::string& executablePath, const std::string& name, const HomeFolders& homes);

// Returns $HOME (or the password database's home), $XDG_CONFIG_HOME and $XDG_DATA_HOME.
HomeFolders HomeFoldersFromEnvironment();

// Returns the running executable's path (/proc/self/exe), or `fallback` when it cannot be read.
std::string RunningExecutable(const std::string& fallback = "roviva");

// Creates a folder and its missing parents (new ones readable by the user only, as XDG asks).
bool MakeFolders(const std::string& folder);

}  // namespace roviva::setup
