// Small services several windows share: file tests.
#pragma once

#include "core/text/text.h"

namespace roviva::setup {

// Window style that starts a program minimised without activating it (a hint only on this platform).
inline constexpr int kMinimisedNoActivate = 7;

// Returns the file's name as the file system reports it when a regular file of that path exists,
// the empty text otherwise (never an error).
text::Text ExistingFileName(text::TextView path);

// Returns the path when it exists (this platform has no short form of names), the empty text otherwise.
text::Text ShortPathOf(text::TextView path);

}  // namespace roviva::setup
