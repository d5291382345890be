#include "core/layout/layout.h"

#include <algorithm>
#include <cmath>

#include "core/settings/keys.h"

namespace roviva::layout {
namespace {

using text::T;

constexpr TextView kItemNames[kItemCount] = {
    settings::kZipItem,         settings::kAddress1Item,  settings::kAddress2Item,       settings::kOfficeItem,
    settings::kNameItem,        settings::kSenderZipItem, settings::kSenderAddress1Item, settings::kSenderAddress2Item,
    settings::kSenderName1Item, settings::kName2Item};

double Finite(double v) {
  return std::isfinite(v) ? v : 0;
}

Text Raw(const SectionValues& values, const Text& key) {
  const auto it = values.find(key);
  return it == values.end() ? Text() : it->second;
}

Text Note(TextView section, TextView key, TextView raw, TextView what) {
  return T("設定［") + Text(section) + T("］の ") + Text(key) + T("「") + Text(raw) + T("」") + Text(what);
}

}  // namespace

TextView ItemName(Item item) {
  return kItemNames[static_cast<std::size_t>(item)];
}

TextView ItemTitle(Item item) {
  static constexpr TextView kTitles[kItemCount] = {
      U"郵便番号",         U"住所1",         U"住所2",         U"会社名",       U"氏名",
      U"差出人の郵便番号", U"差出人の住所1", U"差出人の住所2", U"差出人の氏名", U"連名"};
  return kTitles[static_cast<std::size_t>(item)];
}

Layout Layout::FromValues(TextView section, const SectionValues& values) {
  Layout l;
  l.section_ = Text(section);
  l.twoDigitsAcross_ = text::Trim(Raw(values, Text(settings::kTwoDigitsAcross))) == U"1";
  l.evenNames_ = text::Trim(Raw(values, Text(settings::kNameEven))) == U"1";
  l.numberStyle_ = print::NumberStyleOf(Raw(values, Text(settings::kNumberStyle)));
  // Items stand on whole millimetres of the offsets (halves to even), as the layouts were made for;
  // the tenths move the whole card.
  const double fullX = OffsetValue(Raw(values, Text(settings::kOffsetX)));
  const double fullY = OffsetValue(Raw(values, Text(settings::kOffsetY)));
  const double offsetX = std::nearbyint(fullX);
  const double offsetY = std::nearbyint(fullY);
  l.fineX_ = fullX - offsetX;
  l.fineY_ = fullY - offsetY;
  for (std::size_t i = 0; i < kItemCount; ++i) {
    Entry& e = l.items_[i];
    auto position = [&](TextView suffix, double offset) {
      const Text key = Text(kItemNames[i]) + Text(suffix);
      const Text raw = Raw(values, key);
      const double v = settings::NumberValue(raw) + offset;
      if (std::isfinite(v) && std::abs(v) <= kLargestPositionMm) return v;
      e.notes.push_back(Note(section, key, raw, T("は用紙から遠すぎるため、用紙の近くに置きました。")));
      return std::isfinite(v) ? std::clamp(v, -kLargestPositionMm, kLargestPositionMm) : offset;
    };
    e.placement.x = position(settings::kXSuffix, offsetX);
    e.placement.y = position(settings::kYSuffix, offsetY);
    const Text key = Text(kItemNames[i]) + Text(settings::kSizeSuffix);
    const Text raw = Raw(values, key);
    const double size = settings::NumberValue(raw);
    if (!std::isfinite(size) || size <= 0) {
      e.notes.push_back(Note(section, key, raw, T("は使える文字サイズではないため、12 ポイントにしました。")));
    } else if (size > kLargestFontSize) {
      e.placement.size = kLargestFontSize;
      e.notes.push_back(Note(section, key, raw, T("は大きすぎるため、400 ポイントにしました。")));
    } else {
      e.placement.size = size;
    }
  }
  return l;
}

double OffsetValue(TextView raw) {
  const double v = Finite(settings::NumberValue(raw));
  const double tenths = std::nearbyint(v * 10) / 10;
  return std::isfinite(tenths) ? tenths : 0;
}

std::vector<Text> LayoutKeys() {
  std::vector<Text> keys{Text(settings::kOffsetX), Text(settings::kOffsetY)};
  for (TextView item : kItemNames)
    for (TextView suffix : {settings::kXSuffix, settings::kYSuffix, settings::kSizeSuffix})
      keys.push_back(Text(item) + Text(suffix));
  keys.push_back(Text(settings::kTwoDigitsAcross));
  keys.push_back(Text(settings::kNameEven));
  keys.push_back(Text(settings::kNumberStyle));
  return keys;
}

Layout Layout::Read(const settings::SettingsFile& file, TextView section) {
  std::vector<Text> keys = LayoutKeys();
  std::vector<Text> values = file.Read(section, keys);
  SectionValues map;
  for (std::size_t i = 0; i < keys.size(); ++i) map.emplace(std::move(keys[i]), std::move(values[i]));
  return FromValues(section, map);
}

SectionValues DefaultLayoutValues(TextView section) {
  SectionValues values;
  for (const settings::Default& d : settings::kDefaults)
    if (text::UpperAscii(d.section) == text::UpperAscii(section)) values.emplace(Text(d.key), Text(d.value));
  return values;
}

}  // namespace roviva::layout
