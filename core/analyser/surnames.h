// Family-name detection: where a line's first listed family name stands.
#pragma once

#include <cstddef>

#include "core/text/text.h"

namespace roviva::analyser {

// Returns where in a trimmed line the family name that comes first in the lists (three-character
// names before two-character ones) stands at the start or after a space, or npos when none does.
std::size_t FindSurname(text::TextView line);

}  // namespace roviva::analyser
