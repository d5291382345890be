/*
 * Reads and stores the season through the settings file, with today's local date deciding the
 * default. Both functions ask Today, so reading and storing follow the same calendar.
 */
#include "core/setup/current_season.h"

#include <ctime>
#include <string>
#include <utility>

#include "core/addressbook/season.h"
#include "core/settings/keys.h"

namespace roviva::setup {

namespace {

// Returns today's year and month in local time.
std::pair<int, int> Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1};
}

}  // namespace

int CurrentSeason(const settings::SettingsFile& settings) {
  const auto [year, month] = Today();
  return addressbook::SeasonFromSetting(settings.Read(settings::kGeneral, settings::kSeason), year, month);
}

error::Result<settings::SettingsWritten> StoreCurrentSeason(const settings::SettingsFile& settings, int season) {
  const auto [year, month] = Today();
  const text::Text value =
      season == addressbook::DefaultSeason(year, month) ? text::Text() : text::FromUtf8(std::to_string(season));
  // An unchanged value returns without a write, so the file is not replaced for nothing. A missing
  // SEASON reads as empty and so equals the default.
  if (text::TrimView(settings.Read(settings::kGeneral, settings::kSeason)) == value) return settings::SettingsWritten{};
  return settings.Write(settings::kGeneral, settings::kSeason, value);
}

}  // namespace roviva::setup
