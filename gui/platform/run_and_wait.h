// Starting a program and waiting for it, while the windows keep running.
#pragma once

#include <string>
#include <vector>

#include "core/error/result.h"

namespace roviva::gui {

// Starts a program with an argument list (no shell) and returns when it has ended, keeping the
// windows' events running meanwhile; error::ProgramUnstartable when it could not be started. The
// window style is a hint the platform may not honour. With output, what the program writes to its
// standard output is kept there (its first megabyte); else it goes to ours.
error::Result<void> RunAndWait(const std::string& program, const std::vector<std::string>& arguments, int windowStyle,
                               std::string* output = nullptr);

}  // namespace roviva::gui
