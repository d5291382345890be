#include "core/setup/window_choices.h"

#include <cmath>

#include "core/text/text.h"

namespace roviva::app {
namespace {

// The sender tick lives beside the sender it shows or hides.
constexpr TextView kSenderSection = U"RVPOST";
constexpr TextView kSenderKey = U"SASIDASI";
constexpr int kLastColor = 6;

Text Number(int n) {
  return text::FromUtf8(std::to_string(n));
}

}  // namespace

WindowChoices ReadWindowChoices() {
  std::vector<Text> keys{Text(kHonorificKey)};
  for (TextView k : kColorKeys) keys.emplace_back(k);
  keys.emplace_back(kFontKey);
  keys.emplace_back(kLayoutKey);
  const std::vector<Text> v = ReadSettingsFrom("", U"", keys);
  WindowChoices c;
  // A missing key reads as the empty text; a stored empty honorific is kept as the empty text too.
  auto text = [](const Text& t) { return t.empty() ? std::optional<Text>() : std::optional<Text>(t); };
  c.honorific = text(v[0]);
  for (std::size_t i = 0; i < kColorKeys.size(); ++i) {
    const Text& raw = v[1 + i];
    const double n = NumberValue(raw);
    if (!raw.empty() && n >= 0 && n <= kLastColor && n == std::floor(n)) c.colors[i] = static_cast<int>(n);
  }
  c.font = text(v[5]);
  c.layoutSection = text(v[6]);
  const Text sender = ReadSetting(kSenderSection, kSenderKey);
  if (!sender.empty()) c.sender = sender != U"0";
  return c;
}

int WriteWindowChoices(const WindowChoices& c) {
  std::vector<SettingWrite> w;
  if (c.honorific) w.push_back({U"", Text(kHonorificKey), *c.honorific});
  for (std::size_t i = 0; i < kColorKeys.size(); ++i)
    if (c.colors[i]) w.push_back({U"", Text(kColorKeys[i]), Number(*c.colors[i])});
  if (c.font) w.push_back({U"", Text(kFontKey), *c.font});
  if (c.layoutSection) w.push_back({U"", Text(kLayoutKey), *c.layoutSection});
  if (c.sender) w.push_back({Text(kSenderSection), Text(kSenderKey), *c.sender ? Text(U"1") : Text(U"0")});
  return w.empty() ? 1 : WriteSettings(w);
}

}  // namespace roviva::app
