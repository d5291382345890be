// Placeholder until the address files land.
#include <cstdio>

#include "app/cli_commands.h"

namespace roviva::app {

// Reads no arguments and writes only to stderr, so stdout stays empty; the two commands below
// return the same 2.
int RunImportCommand(const CliArgs&) {
  std::fputs("roviva import: not built yet\n", stderr);
  return 2;
}
int RunTxt2CsvCommand(const CliArgs&) {
  std::fputs("roviva txt2csv: not built yet\n", stderr);
  return 2;
}
int RunListCommand(const CliArgs&) {
  std::fputs("roviva list: not built yet\n", stderr);
  return 2;
}

}  // namespace roviva::app
