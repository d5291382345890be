// The check of a property a fuzz target asserts: a failure stops the run, naming the line of the
// property, so the input that broke it is kept.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace roviva::fuzz {

// Stops the run with the line of the property that failed.
[[noreturn]] inline void Fail(int line) {
  std::fprintf(stderr, "property of line %d failed\n", line);
  std::abort();
}

}  // namespace roviva::fuzz

#define Check(ok) ((ok) ? void() : ::roviva::fuzz::Fail(__LINE__))
