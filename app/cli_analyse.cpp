// Placeholder until the analyser lands.
#include <cstdio>

#include "app/cli_commands.h"

namespace roviva::app {

int RunAnalyseCommand(const CliArgs&) {
  std::fputs("roviva analyse: not built yet\n", stderr);
  return 2;
}

}  // namespace roviva::app
