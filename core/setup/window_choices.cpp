#include "core/setup/window_choices.h"

#include <cmath>
#include <string>

#include "core/settings/keys.h"

namespace roviva::setup {
namespace {

using namespace settings;

constexpr int kLastColor = 6;

Text Number(int n) {
  return text::FromUtf8(std::to_string(n));
}

}  // namespace

WindowChoices ReadWindowChoices(const SettingsFile& file) {
  std::vector<Text> keys{Text(kHonorific)};
  for (TextView k : kColorKeys) keys.emplace_back(k);
  keys.emplace_back(kFontName);
  keys.emplace_back(kLayout);
  const std::vector<Text> v = file.Read(kGeneral, keys);
  WindowChoices c;
  // A missing key reads as the empty text, and so does a stored empty honorific: both keep the default.
  auto text = [](const Text& t) { return t.empty() ? std::optional<Text>() : std::optional<Text>(t); };
  c.honorific = text(v[0]);
  for (std::size_t i = 0; i < kColorKeys.size(); ++i) {
    const Text& raw = v[1 + i];
    const double n = NumberValue(raw);
    if (!raw.empty() && n >= 0 && n <= kLastColor && n == std::floor(n)) c.colors[i] = static_cast<int>(n);
  }
  c.font = text(v[5]);
  c.layoutSection = text(v[6]);
  // The sender tick lives beside the sender it shows or hides.
  const Text sender = file.Read(kSender, kSenderShown);
  if (!sender.empty()) c.sender = sender != U"0";
  return c;
}

error::Result<SettingsWritten> WriteWindowChoices(const SettingsFile& file, const WindowChoices& c) {
  std::vector<SettingWrite> w;
  if (c.honorific) w.push_back({Text(kGeneral), Text(kHonorific), *c.honorific});
  for (std::size_t i = 0; i < kColorKeys.size(); ++i)
    if (c.colors[i]) w.push_back({Text(kGeneral), Text(kColorKeys[i]), Number(*c.colors[i])});
  if (c.font) w.push_back({Text(kGeneral), Text(kFontName), *c.font});
  if (c.layoutSection) w.push_back({Text(kGeneral), Text(kLayout), *c.layoutSection});
  if (c.sender) w.push_back({Text(kSender), Text(kSenderShown), *c.sender ? Text(U"1") : Text(U"0")});
  if (w.empty()) return SettingsWritten{};
  return file.Write(w);
}

}  // namespace roviva::setup
