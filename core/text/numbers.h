// Numbers as text, the same under every locale: the settings file, the command line's outputs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace roviva::text {

// Returns the value of a decimal number in ASCII ("-12.5", ".5", "1e-07", "+3"), or 0 when the
// text is not such a number or its value is out of range.
double ParseDecimal(std::string_view ascii);

// Returns the value as printf's "%.<digits>G" writes it in the C locale ("38.61004", "1E-07").
std::string GeneralUpper(double v, int digits);

// Returns the value as printf's "%.<digits>g" writes it in the C locale ("38.61004", "1e-07").
std::string General(double v, int digits);

// Returns the decimal digits of a whole number, with a minus sign when it is below 0.
std::string Integer(std::int64_t v);

}  // namespace roviva::text
