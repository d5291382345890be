// The choices of an import that the settings file keeps, read for the command and the window alike.
#pragma once

#include "core/addressbook/import_target.h"
#include "core/setup/run_context.h"

namespace roviva::setup {

// Returns the options of an import writing in the given mode, as the run's settings file chooses
// them (ADDRESS_PARTS_BLANK).
addressbook::ImportOptions ImportOptionsOf(const RunContext& context, addressbook::BookMode mode);

}  // namespace roviva::setup
