/*
 * Reads standard input as raw bytes, up to 64 KiB at a time, until fread returns nothing.
 */
#include <cstdio>
#include <string>

#include "app/cli_commands.h"

namespace roviva::app {

std::string ReadAllStdin() {
  std::string out;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) out.append(buf, n);
  return out;
}

}  // namespace roviva::app
