// Small services several windows share: file tests and starting a program and waiting for it.
#pragma once

#include <string>
#include <vector>

#include "text/text.h"

namespace roviva::app {

// Window style that starts a program minimised without activating it (a hint only on this platform).
inline constexpr int kMinimisedNoActivate = 7;

// Returns the file's name as the file system reports it when a regular file of that path exists,
// the empty text otherwise (never an error).
text::Text FileExists(text::TextView path);

// Returns the path when it exists (this platform has no short form of names), the empty text otherwise.
text::Text ShortPathOf(text::TextView path);

// Starts a program with an argument list (no shell) and returns when it has ended, keeping the
// windows' events running meanwhile; false with *error set when it could not be started. The window
// style is a hint the platform may not honour. Lives in the GUI library.
bool ShellAndWait(const std::string& program, const std::vector<std::string>& arguments, int windowStyle,
                  std::string* error = nullptr);

}  // namespace roviva::app
