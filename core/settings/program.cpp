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
  p.workFolder.clear();
  p.lockPath = p.folder + p.name + ".lock";
  p.installed = false;
}

SettingsFile ProgramSettings() {
  return SettingsFile(Program().settingsPath, text::FromUtf8(Program().name));
}

namespace {

SettingsFile FileOrProgram(const std::string& file) {
  return file.empty() ? ProgramSettings() : SettingsFile(file, text::FromUtf8(Program().name));
}

}  // namespace

Text ReadSetting(TextView section, TextView key) {
  return ProgramSettings().Read(section, key);
}

Text ReadSettingFrom(const std::string& file, TextView section, TextView key) {
  return FileOrProgram(file).Read(section, key);
}

std::vector<Text> ReadSettingsFrom(const std::string& file, TextView section, const std::vector<Text>& keys) {
  return FileOrProgram(file).Read(section, keys);
}

int WriteSetting(TextView section, TextView key, TextView value) {
  return ProgramSettings().Write(section, key, value);
}

int WriteSettings(const std::vector<SettingWrite>& writes) {
  return ProgramSettings().Write(writes);
}

int WriteSettingsTo(const std::string& file, const std::vector<SettingWrite>& writes) {
  return FileOrProgram(file).Write(writes);
}

}  // namespace roviva::app
