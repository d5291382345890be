#include "core/setup/run_context.h"

#include "core/addressbook/work_file.h"
#include "core/error/errors.h"

namespace roviva::setup {
namespace {

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Returns the executable's base name without its extension: the program's name.
std::string NameOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base.empty() ? std::string("roviva") : base;
}

}  // namespace

RunContext MakeRunContext(const std::string& executablePath, const std::string& settingsPath,
                          const HomeFolders& homes) {
  RunContext c;
  c.folder = FolderOfPath(executablePath);
  c.name = NameOfPath(executablePath);
  c.places = DecidePlaces(executablePath, c.name, homes);
  if (!settingsPath.empty()) c.places.settingsPath = settingsPath;
  return c;
}

RunContext RunningContext(const std::string& settingsPath) {
  return MakeRunContext(RunningExecutable(), settingsPath, HomeFoldersFromEnvironment());
}

error::Result<void> MakeProgramFolders(const RunContext& context) {
  const FilePlaces& p = context.places;
  if (!p.installed) return error::Ok();
  // The lock lies beside the settings file found or in the XDG folder the settings file goes to; a
  // --settings file lives in a folder the user chose.
  const std::size_t slash = p.lockPath.rfind('/');
  const std::string lockFolder = slash == std::string::npos ? std::string() : p.lockPath.substr(0, slash);
  // Each is tried, so a work folder that cannot be made does not keep the lock's folder from being made.
  const bool work = MakeFolders(p.workFolder);
  if (!MakeFolders(lockFolder)) return error::FolderUnmakable(lockFolder);
  return work ? error::Ok() : error::Result<void>(error::FolderUnmakable(p.workFolder));
}

std::string WorkFilePath(const RunContext& context, bool forWriting) {
  const std::string& folder = context.places.workFolder;
  if (folder.empty()) return addressbook::kWorkFileName;
  // A folder that cannot be made shows as a work file that cannot be written.
  if (forWriting) MakeFolders(folder);
  return folder + addressbook::kWorkFileName;
}

}  // namespace roviva::setup
