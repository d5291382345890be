// The defaults of the organiser-refill keys in the settings file.
#pragma once

#include <vector>

#include "core/settings/settings_file.h"

namespace roviva::setup {

// Returns the refill defaults for the file in writing order: the general keys (FOOT_DOWN only when it
// has no value yet), then the twelve keys of each size section.
std::vector<settings::SettingWrite> RefillDefaultWrites(const settings::SettingsFile& file);

// Writes the refill defaults into the file in one replacement.
error::Result<settings::SettingsWritten> WriteRefillDefaults(const settings::SettingsFile& file);

}  // namespace roviva::setup
