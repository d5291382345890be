// The one option parser of the commands: each command describes its options in a table, and every
// command reads its command line by the same rules and refuses it with the same messages.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/result.h"

namespace roviva::setup {

// One option a command takes.
struct OptionSpec {
  std::string_view name;    // "--out"
  bool takesValue = false;  // "--out FILE" or "--out=FILE"; a flag takes none
  bool repeats = false;     // may be given more than once (print --joint); any other is refused a second time
};

// One option as given, under its name in the table.
struct GivenOption {
  std::string_view name;
  std::string value;  // empty for a flag
};

// A command line read against a command's table of options.
struct CommandLine {
  bool help = false;                  // --help or -h came first: the command prints its usage and ends
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;  // the other words, in order

  // Returns whether the option was given.
  bool Has(std::string_view name) const;
  // Returns the value of an option given once, null when it was not given.
  const std::string* Value(std::string_view name) const;
  // Returns every value of a repeated option, in the order given.
  std::vector<std::string> Values(std::string_view name) const;
};

// Tells whether a word that begins with '-' is an operand all the same (roviva zip's "-1000001").
using OperandTest = bool (*)(std::string_view word);

// Reads the arguments after a command's name: "--name VALUE" and "--name=VALUE" for an option that
// takes a value, the next word being its value whatever it is; "--" makes every later word an
// operand; "-" alone is an operand (standard input). Refuses, as a usage error, an option that is not
// in the table, a value missing at the end, a second use of an option that does not repeat and a
// value given to a flag. --help or -h ends the reading with help set.
error::Result<CommandLine> ReadCommandLine(std::span<const OptionSpec> table, const std::vector<std::string>& args,
                                           OperandTest operand = nullptr);

}  // namespace roviva::setup
