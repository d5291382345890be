#include "core/setup/refill_defaults.h"

#include <string>

#include "core/setup/refill_tables.h"

namespace roviva::refill {
namespace {

using text::FromUtf8;
using text::Text;

Text Number(int v) {
  return FromUtf8(std::to_string(v));
}

}  // namespace

std::vector<app::SettingWrite> RefillDefaultWrites() {
  std::vector<app::SettingWrite> w;
  // FOOT_DOWN packs a switch the user set; the writes before it never touch it, so reading it first
  // is the same as reading it in its turn.
  const bool keepFootDown = !app::ReadSetting(U"", FromUtf8(tables::kFootDown)).empty();
  for (const tables::GeneralDefault& g : tables::kGeneralDefaults) {
    if (g.key == tables::kFootDown && keepFootDown) continue;
    w.push_back({Text(), FromUtf8(g.key), FromUtf8(g.value)});
  }
  for (const tables::SizeDefaults& s : tables::kSizeDefaults) {
    const Text section = FromUtf8(s.section);
    auto put = [&](const char32_t* key, Text value) { w.push_back({section, key, std::move(value)}); };
    put(U"LEFT", Number(s.left));
    put(U"WIDTH", Number(s.width));
    put(U"HEIGHT", Number(s.height));
    put(U"HEAD_HEIGHT", Number(s.headHeight));
    put(U"DATA_HEIGHT", Number(s.dataHeight));
    put(U"FOOT_HEIGHT", Number(s.footHeight));
    put(U"HEAD_FONTNAME", FromUtf8(tables::kHeadFontName));
    put(U"HEAD_FONTSIZE", Number(s.headFontSize));
    put(U"DEFAULT_FONTNAME", FromUtf8(tables::kDefaultFontName));
    put(U"DEFAULT_FONTSIZE", Number(s.defaultFontSize));
    put(U"DATA_FONTNAME", FromUtf8(tables::kDataFontName));
    put(U"DATA_FONTSIZE", Number(s.dataFontSize));
  }
  return w;
}

int WriteRefillDefaults() {
  return app::WriteSettings(RefillDefaultWrites());
}

}  // namespace roviva::refill
