// What every command of the executable shares: its arguments, its usage errors, its JSON output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/setup/run_context.h"

namespace roviva::setup {

// What the front end hands a sub-command: the run's context and the arguments after the
// sub-command's name.
struct CliArgs {
  RunContext context;  // --settings PATH already in it
  std::vector<std::string> args;
};

// Tells a command's usage error, its message then its usage text, on standard error; returns the exit
// status 2.
[[nodiscard]] int UsageError(const char* command, const error::Error& e, const char* usage);

// Tells a message on standard error as "roviva COMMAND: message", its line breaks made spaces.
void Tell(const char* command, text::TextView message);

// Returns the exit status of an error's code: 1 for NotFound and Gone (nothing there to do it to),
// else 2.
[[nodiscard]] int ExitStatusOf(const error::Error& e);

// Tells an error as Tell does; returns the exit status of its code.
[[nodiscard]] int Fail(const char* command, const error::Error& e);

// Runs a command; an allocation that fails anywhere in it ends it with a message and the status 2
// rather than an abort.
[[nodiscard]] int RunGuarded(const char* command, int (*run)(const CliArgs&), const CliArgs& a);
// Tells that a command ran out of memory (nothing was written); returns the exit status 2.
[[nodiscard]] int OutOfMemory(const char* command);

// Appends a JSON string literal of well-formed UTF-8 (ToUtf8 makes it so).
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace roviva::setup
