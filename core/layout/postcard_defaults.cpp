#include "core/layout/postcard_defaults.h"

#include "core/settings/keys.h"

namespace roviva::layout {

using text::Text;

std::vector<settings::SettingWrite> PostcardDefaultWrites(const settings::SettingsFile& file) {
  std::vector<settings::SettingWrite> w;
  const bool sender = file.Read(settings::kSender, settings::kSenderName1).empty();
  for (const settings::Default& d : settings::kDefaults) {
    if (d.section == settings::kGeneral || (d.section == settings::kSender && !sender)) continue;
    w.push_back({Text(d.section), Text(d.key), Text(d.value)});
  }
  return w;
}

error::Result<settings::SettingsWritten> WritePostcardDefaults(const settings::SettingsFile& file) {
  return file.Write(PostcardDefaultWrites(file));
}

}  // namespace roviva::layout
