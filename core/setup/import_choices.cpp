/*
 * Builds the options of an import from the caller's mode and one setting, which only a trimmed "1"
 * turns on.
 */
#include "core/setup/import_choices.h"

#include "core/settings/keys.h"
#include "core/text/text.h"

namespace roviva::setup {

addressbook::ImportOptions ImportOptionsOf(const RunContext& context, addressbook::BookMode mode) {
  const text::Text blank = context.Settings().Read(settings::kGeneral, settings::kAddressPartsBlank);
  return {.mode = mode, .addressPartsBlank = text::TrimView(blank) == U"1"};
}

}  // namespace roviva::setup
