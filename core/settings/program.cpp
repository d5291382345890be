#include "core/settings/program.h"

namespace roviva::app {

ProgramValues& Program() {
  static ProgramValues values;
  return values;
}

void SetProgramPath(const std::string& executablePath) {
  ProgramValues& p = Program();
  const std::size_t slash = executablePath.rfind('/');
  p.folder = slash == std::string::npos ? std::string("./") : executablePath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  if (!base.empty()) p.name = base;
  p.settingsPath = p.folder + p.name + ".ini";
}

}  // namespace roviva::app
