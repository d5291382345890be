/*
 * Converts through from_chars and to_chars, which ignore the locale. A failed conversion gives 0,
 * "0" or an empty string, so callers see no separate error.
 */
#include "core/text/numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace roviva::text {

double ParseDecimal(std::string_view s) {
  // strtod takes a leading plus sign, from_chars does not.
  if (s.starts_with('+')) s.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || end == s.data()) return 0;
  // from_chars also accepts "inf" and "nan"; both become 0 here, so the result is always finite.
  return std::isfinite(v) ? v : 0;
}

std::string General(double v, int digits) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::string GeneralUpper(double v, int digits) {
  std::string s = General(v, digits);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Integer(std::int64_t v) {
  // The longest value, the lowest 64-bit one, takes 20 characters with its sign.
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

}  // namespace roviva::text
