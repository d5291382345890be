// The defaults of the organiser-refill keys in the settings file.
#pragma once

#include <vector>

#include "core/settings/settings_file.h"

namespace roviva::refill {

// Returns the refill defaults in writing order: the general keys (FOOT_DOWN only when it has no
// value yet), then the twelve keys of each size section.
std::vector<app::SettingWrite> RefillDefaultWrites();

// Writes the refill defaults into the settings file in one replacement; returns non-zero on success.
int WriteRefillDefaults();

}  // namespace roviva::refill
