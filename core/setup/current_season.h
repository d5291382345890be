// The current season of the run: the New Year the book window and the batches work on, kept as SEASON
// in the general section of the settings file, else the coming New Year of today's date.
#pragma once

#include "core/error/result.h"
#include "core/settings/settings_file.h"

namespace roviva::setup {

// Returns the current season: SEASON of the general section, else the coming New Year of today (from
// October the next year's).
int CurrentSeason(const settings::SettingsFile& settings);

// Stores the season chosen as current; the season of today's date is stored empty, so that the
// setting keeps following the calendar.
error::Result<settings::SettingsWritten> StoreCurrentSeason(const settings::SettingsFile& settings, int season);

}  // namespace roviva::setup
