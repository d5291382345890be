#include "core/setup/startup.h"

#include <sys/stat.h>
#include <string>

#include "core/layout/postcard_defaults.h"
#include "core/settings/keys.h"
#include "core/setup/refill_defaults.h"
#include "core/setup/run_context.h"
#include "core/text/numbers.h"

namespace roviva::setup {
namespace {

text::Text Number(int v) {
  return text::FromUtf8(text::Integer(v));
}

const text::Text& Version() {
  static const text::Text v = text::FromUtf8(kProgramVersion);
  return v;
}

}  // namespace

std::vector<settings::SettingWrite> DefaultSettingWrites(const settings::SettingsFile& file) {
  std::vector<settings::SettingWrite> w = setup::RefillDefaultWrites(file);
  std::vector<settings::SettingWrite> postcard = layout::PostcardDefaultWrites(file);
  w.insert(w.end(), std::make_move_iterator(postcard.begin()), std::make_move_iterator(postcard.end()));
  return w;
}

error::Result<settings::SettingsWritten> WriteDefaultSettings(const settings::SettingsFile& file) {
  return file.Write(DefaultSettingWrites(file));
}

error::Result<SettingsCheck> CheckSettingsOnStart(const settings::SettingsFile& file, const WindowGeometry& g) {
  using namespace settings;
  SettingsCheck check;
  struct stat st {};
  if (::stat(file.Path().c_str(), &st) != 0) {
    // One replacement of the file for the whole first start, in the order the keys are written.
    std::vector<SettingWrite> w{{Text(kGeneral), Text(kVersion), Version()},
                                {Text(kGeneral), Text(kWindowX), Number((g.screenWidth - g.windowWidth) / 2)},
                                {Text(kGeneral), Text(kWindowY), Number((g.screenHeight - g.windowHeight) / 2)}};
    std::vector<SettingWrite> d = DefaultSettingWrites(file);
    w.insert(w.end(), std::make_move_iterator(d.begin()), std::make_move_iterator(d.end()));
    const auto written = file.Write(w);
    if (!written) return written.error();
    check = {1, written->turnedUtf8};
  }
  if (file.Read(kGeneral, kVersion) != Version()) {
    std::vector<SettingWrite> w{{Text(kGeneral), Text(kVersion), Version()}};
    std::vector<SettingWrite> d = DefaultSettingWrites(file);
    w.insert(w.end(), std::make_move_iterator(d.begin()), std::make_move_iterator(d.end()));
    const auto written = file.Write(w);
    if (!written) return written.error();
    if (check.state == 0) check.state = 2;
    check.turnedUtf8 = check.turnedUtf8 || written->turnedUtf8;
  }
  return check;
}

error::Result<settings::SettingsWritten> WriteCloseSettings(const settings::SettingsFile& file, const SenderBoxes& s,
                                                            const std::optional<WindowPosition>& position) {
  using namespace settings;
  std::vector<SettingWrite> w{{Text(kSender), Text(kSenderZip), s.zip},
                              {Text(kSender), Text(kSenderName1), s.name},
                              {Text(kSender), Text(kSenderAddress1), s.address1},
                              {Text(kSender), Text(kSenderAddress2), s.address2}};
  if (position) {
    w.push_back({Text(kGeneral), Text(kWindowY), Number(position->y)});
    w.push_back({Text(kGeneral), Text(kWindowX), Number(position->x)});
  }
  return file.Write(w);
}

}  // namespace roviva::setup
