/*
 * Sorts a command's words into options and operands, checked against the command's table.
 * ReadCommandLine goes through the words once and stops at the first error or call for help; the
 * command then asks the result with Has, Value and Values. The option names are views taken from
 * the table, whose text must outlive the result.
 */
#include "core/setup/options.h"

#include <algorithm>

#include "core/error/errors.h"

namespace roviva::setup {

bool CommandLine::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(), [name](const GivenOption& o) { return o.name == name; });
}

const std::string* CommandLine::Value(std::string_view name) const {
  for (const GivenOption& o : options)
    if (o.name == name) return &o.value;
  return nullptr;
}

std::vector<std::string> CommandLine::Values(std::string_view name) const {
  std::vector<std::string> values;
  for (const GivenOption& o : options)
    if (o.name == name) values.push_back(o.value);
  return values;
}

error::Result<CommandLine> ReadCommandLine(std::span<const OptionSpec> table, const std::vector<std::string>& args,
                                           OperandTest operand) {
  CommandLine line;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" nothing looks like an option any more, so "-- -h" gives the operand "-h".
    const bool looksLikeOption = options && arg.size() > 1 && arg[0] == '-' && !(operand && operand(arg));
    if (!looksLikeOption) {
      line.operands.push_back(arg);
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      return line;
    }
    if (arg == "--") {
      options = false;
      continue;
    }
    const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    // Without '=' eq is npos and the whole word is the name; "--out=a=b" splits at the first '='
    // into "--out" and "a=b".
    const std::string_view name = std::string_view(arg).substr(0, eq);
    const auto spec = std::find_if(table.begin(), table.end(), [name](const OptionSpec& o) { return o.name == name; });
    if (spec == table.end()) return error::UnknownOption(arg);
    if (!spec->repeats && line.Has(spec->name)) return error::RepeatedOption(spec->name);
    GivenOption given{spec->name, {}};
    if (!spec->takesValue) {
      if (eq != std::string::npos) return error::FlagWithValue(spec->name);
    } else if (eq != std::string::npos) {
      given.value = arg.substr(eq + 1);
    } else {
      if (i + 1 >= args.size()) return error::MissingValue(spec->name);
      // Stepping over the next word keeps it from being read as an option, so "--name -h" gives
      // the value "-h".
      given.value = args[++i];
    }
    line.options.push_back(std::move(given));
  }
  return line;
}

}  // namespace roviva::setup
