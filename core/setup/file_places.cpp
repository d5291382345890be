#include "core/setup/file_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace roviva::setup {
namespace {

namespace fs = std::filesystem;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// XDG: a base folder given as a relative path is ignored.
std::string BaseFolder(const std::string& given, const std::string& home, const char* underHome) {
  if (!given.empty() && given[0] == '/') return given;
  if (!home.empty() && home[0] == '/') return home + "/" + underHome;
  return {};
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

bool IsInstalled(const std::string& executablePath) {
  const std::string folder = FolderOf(executablePath);
  if (fs::path(folder).filename() != "bin") return false;
  return IsFolder(FolderOf(folder) + "/" + kInstalledLibraryFolder);
}

std::vector<std::string> LibraryFolders(const std::string& executablePath) {
  const std::string folder = FolderOf(executablePath);
  std::vector<std::string> folders{folder};
  if (fs::path(folder).filename() == "bin") folders.push_back(FolderOf(folder) + "/" + kInstalledLibraryFolder);
  return folders;
}

FilePlaces DecidePlaces(const std::string& executablePath, const std::string& name, const HomeFolders& homes) {
  const std::string folder = WithSlash(FolderOf(executablePath));
  FilePlaces beside{false, folder + name + ".ini", "", folder + name + ".lock"};
  if (!IsInstalled(executablePath)) return beside;
  const std::string config = BaseFolder(homes.xdgConfigHome, homes.home, ".config");
  const std::string data = BaseFolder(homes.xdgDataHome, homes.home, ".local/share");
  if (config.empty() || data.empty()) return beside;
  FilePlaces p;
  p.installed = true;
  p.workFolder = data + "/roviva/";
  if (IsFile(beside.settingsPath)) {
    p.settingsPath = beside.settingsPath;
    p.lockPath = beside.lockPath;
  } else {
    p.settingsPath = config + "/roviva/" + name + ".ini";
    p.lockPath = config + "/roviva/" + name + ".lock";
  }
  return p;
}

HomeFolders HomeFoldersFromEnvironment() {
  HomeFolders h{Environment("HOME"), Environment("XDG_CONFIG_HOME"), Environment("XDG_DATA_HOME")};
  if (h.home.empty()) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      h.home = found->pw_dir;
  }
  return h;
}

std::string RunningExecutable(const std::string& fallback) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fallback : exe.string();
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty() || IsFolder(folder)) return true;
  std::string path;
  std::size_t at = 0;
  while (at != std::string::npos) {
    at = folder.find('/', at + 1);
    path = folder.substr(0, at);
    if (path.empty() || IsFolder(path)) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return IsFolder(folder);
}

}  // namespace roviva::setup
