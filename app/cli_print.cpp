// Placeholder until printing lands.
#include <cstdio>

#include "app/cli_commands.h"

namespace roviva::app {

int RunPrintCommand(int, char**, const CliArgs&) {
  std::fputs("roviva print: not built yet\n", stderr);
  return 2;
}

}  // namespace roviva::app
