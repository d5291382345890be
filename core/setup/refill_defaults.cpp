#include "core/setup/refill_defaults.h"

#include <string>

#include "core/settings/keys.h"
#include "core/setup/refill_tables.h"
#include "core/text/numbers.h"

namespace roviva::setup {
namespace {

using text::FromUtf8;
using text::Text;

Text Number(int v) {
  return FromUtf8(text::Integer(v));
}

}  // namespace

std::vector<settings::SettingWrite> RefillDefaultWrites(const settings::SettingsFile& file) {
  std::vector<settings::SettingWrite> w;
  // FOOT_DOWN packs a switch the user set; the writes before it never touch it, so reading it first
  // is the same as reading it in its turn.
  const bool keepFootDown = !file.Read(settings::kGeneral, settings::kFootDown).empty();
  for (const settings::Default& d : settings::kDefaults) {
    if (d.section != settings::kGeneral || (d.key == settings::kFootDown && keepFootDown)) continue;
    w.push_back({Text(), Text(d.key), Text(d.value)});
  }
  for (const tables::SizeDefaults& s : tables::kSizeDefaults) {
    const Text section = FromUtf8(s.section);
    const std::array<Text, 12> values{Number(s.left),
                                      Number(s.width),
                                      Number(s.height),
                                      Number(s.headHeight),
                                      Number(s.dataHeight),
                                      Number(s.footHeight),
                                      FromUtf8(tables::kHeadFontName),
                                      Number(s.headFontSize),
                                      FromUtf8(tables::kDefaultFontName),
                                      Number(s.defaultFontSize),
                                      FromUtf8(tables::kDataFontName),
                                      Number(s.dataFontSize)};
    for (std::size_t i = 0; i < values.size(); ++i)
      w.push_back({section, Text(settings::kRefillSizeKeys[i]), values[i]});
  }
  return w;
}

error::Result<settings::SettingsWritten> WriteRefillDefaults(const settings::SettingsFile& file) {
  return file.Write(RefillDefaultWrites(file));
}

}  // namespace roviva::setup
