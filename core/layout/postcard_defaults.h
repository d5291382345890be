// The defaults of the sender section and of the three postcard layout sections.
#pragma once

#include <vector>

#include "core/settings/settings_file.h"

namespace roviva::layout {

// Returns the postcard defaults for the file in writing order: the sender defaults of RVPOST (only
// when NAME1 reads empty, so a stored sender survives), then RVPOST_CARD, RVPOST_L4 and RVPOST_L3 key
// by key.
std::vector<settings::SettingWrite> PostcardDefaultWrites(const settings::SettingsFile& file);

// Writes the postcard defaults into the file in one replacement.
error::Result<settings::SettingsWritten> WritePostcardDefaults(const settings::SettingsFile& file);

}  // namespace roviva::layout
