// Reading results in tests: the code of a failure, or nothing for a success.
#pragma once

#include <optional>

#include "core/error/result.h"

namespace roviva::error {

// Returns the code of a failed result, nothing for a success: what a table of cases names as the
// outcome it expects.
template <class T>
std::optional<Code> FailureOf(const Result<T>& r) {
  if (r) return std::nullopt;
  return r.error().code;
}

}  // namespace roviva::error
