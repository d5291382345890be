#include "core/setup/startup.h"

#include <sys/stat.h>
#include <string>

#include "core/layout/postcard_defaults.h"
#include "core/settings/program.h"
#include "core/setup/refill_defaults.h"

namespace roviva::app {
namespace {

Text Number(int v) {
  return text::FromUtf8(std::to_string(v));
}

const Text& Version() {
  static const Text v = text::FromUtf8(kProgramVersion);
  return v;
}

}  // namespace

std::vector<SettingWrite> DefaultSettingWrites() {
  std::vector<SettingWrite> w = refill::RefillDefaultWrites();
  std::vector<SettingWrite> postcard = print::PostcardDefaultWrites();
  w.insert(w.end(), std::make_move_iterator(postcard.begin()), std::make_move_iterator(postcard.end()));
  return w;
}

int WriteDefaultSettings() {
  return WriteSettings(DefaultSettingWrites());
}

int CheckSettingsOnStart(const WindowGeometry& g) {
  ProgramValues& p = Program();
  struct stat st {};
  if (::stat(p.settingsPath.c_str(), &st) != 0) {
    // One replacement of the file for the whole first start, in the order the keys are written.
    std::vector<SettingWrite> w{{U"", U"VERSION", Version()},
                                {U"", U"X", Number((g.screenWidth - g.windowWidth) / 2)},
                                {U"", U"Y", Number((g.screenHeight - g.windowHeight) / 2)}};
    std::vector<SettingWrite> d = DefaultSettingWrites();
    w.insert(w.end(), std::make_move_iterator(d.begin()), std::make_move_iterator(d.end()));
    WriteSettings(w);
    p.firstStartState = 1;
  }
  if (ReadSetting(U"", U"VERSION") != Version()) {
    std::vector<SettingWrite> w{{U"", U"VERSION", Version()}};
    std::vector<SettingWrite> d = DefaultSettingWrites();
    w.insert(w.end(), std::make_move_iterator(d.begin()), std::make_move_iterator(d.end()));
    WriteSettings(w);
    if (p.firstStartState == 0) p.firstStartState = 2;
  }
  return p.firstStartState;
}

int EnsureSettingsDefaults() {
  return CheckSettingsOnStart(WindowGeometry{});
}

int WriteCloseSettings(const SenderBoxes& s, const std::optional<WindowPosition>& position) {
  std::vector<SettingWrite> w{{U"RVPOST", U"ZIP", s.zip},
                              {U"RVPOST", U"NAME1", s.name},
                              {U"RVPOST", U"ADDRESS1", s.address1},
                              {U"RVPOST", U"ADDRESS2", s.address2}};
  if (position) {
    w.push_back({U"", U"Y", Number(position->y)});
    w.push_back({U"", U"X", Number(position->x)});
  }
  return WriteSettings(w);
}

}  // namespace roviva::app
