/*
 * Compares the number writers and the reader with the C library, which serves as the reference
 * while the process is in the C locale. Fixed edge cases and generated values run through both
 * sides, and the first mismatch ends the test with the offending value printed. The last test
 * switches the process-wide locale, so it must put "C" back before it ends or later comparisons
 * would be made against a decimal comma.
 */
#include "core/text/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace roviva::text {
namespace {

// Uses the C library's current locale, so the result is a reference only under "C". The 64-byte
// buffer is ample for the 7 and 10 significant digits asked for here.
std::string Printf(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Values where printf's general form changes between fixed and exponent, or rounds up a digit.
std::vector<double> Values() {
  std::vector<double> v = {0,
                           -0.0,
                           1,
                           -1,
                           0.5,
                           38.61004,
                           -3,
                           1e-7,
                           1e-5,
                           1e-4,
                           9.9999995e-5,
                           0.0001,
                           123456.7,
                           999999.95,
                           9999999.5,
                           1e7,
                           12345678,
                           1e15,
                           1e16,
                           1e100,
                           1e-100,
                           1e300,
                           5e-324,
                           2.2250738585072014e-308,
                           std::numeric_limits<double>::max(),
                           0.1,
                           0.2,
                           0.3,
                           41.61004,
                           6.2,
                           100.0,
                           1e21};
  // The mantissas sit around the seventh-digit rounding point: at seven digits 9.9999994 stays
  // 9.999999, while 9.99999995 carries over to 10 and can move the number into the next exponent.
  for (int e = -30; e <= 30; ++e)
    for (double m : {1.0, 9.9999994, 9.9999995, 9.99999995, 5.0, 1.23456789012})
      v.push_back(m * std::pow(10.0, e)), v.push_back(-m * std::pow(10.0, e));
  std::mt19937_64 rng(8);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns reach the whole exponent range, subnormals included; infinities and NaNs
    // are dropped.
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) v.push_back(d);
    // The cast to a signed type precedes the subtraction, as the unsigned remainder would wrap
    // below zero. The results are thousandths from -1000 to 1000.
    v.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000) / 1000.0);
    v.push_back(std::ldexp(static_cast<double>(rng() % 100000), static_cast<int>(rng() % 80) - 40));
  }
  return v;
}

TEST(Numbers, WriteAsPrintfInTheCLocale) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  for (const double d : Values()) {
    ASSERT_EQ(GeneralUpper(d, 7), Printf("%.7G", d)) << d;
    ASSERT_EQ(General(d, 10), Printf("%.10g", d)) << d;
  }
  // The smallest value is written as a subtraction because 9223372036854775808 does not fit a long
  // long literal.
  for (const std::int64_t i : {0LL, 1LL, -1LL, 2250LL, -9223372036854775807LL - 1, 9223372036854775807LL})
    EXPECT_EQ(Integer(i), std::to_string(i));
}

// Texts of the form the lenient reading hands on: a sign, digits, a point, digits, an exponent.
TEST(Numbers, ReadAsStrtodInTheCLocale) {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+5",
                                    "6.2",
                                    ".5",
                                    "5.",
                                    "-.5",
                                    "1e-07",
                                    "1E7",
                                    "1e+3",
                                    "1e-400",
                                    "1e400",
                                    "4e-320",
                                    "-1e-310",
                                    "123.456e2",
                                    std::string(400, '9'),
                                    "0." + std::string(400, '0') + "1"};
  std::mt19937 rng(3);
  const std::string digits = "0123456789";
  // Returns between zero and most digits, so either side of the point may come out empty.
  auto some = [&](int most) {
    std::string s;
    for (int n = static_cast<int>(rng() % (most + 1)); n > 0; --n) s += digits[rng() % 10];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    if (rng() % 3 == 0) s += "+-"[rng() % 2];
    s += some(12);
    if (rng() % 2) s += "." + some(12);
    // Guarantees at least one digit: "+." becomes "+.7".
    if (s.find_first_of(digits) == std::string::npos) s += '7';
    // The exponent digits may be missing, as in "12e-"; strtod then reads 12 and the parser must
    // agree.
    if (rng() % 3 == 0) s += std::string("e") + (rng() % 2 ? "-" : "") + some(4);
    texts.push_back(s);
  }
  for (const std::string& s : texts) {
    const double want = std::strtod(s.c_str(), nullptr);
    // A number too large for a double, such as 1e400, must read as 0 where strtod gives infinity.
    ASSERT_EQ(ParseDecimal(s), std::isfinite(want) ? want : 0) << s;
  }
}

// Under a locale with a decimal comma the C library changes; these functions do not.
TEST(Numbers, IgnoreADecimalCommaLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // Taken while the comma locale is active but checked after "C" is restored.
  const std::string comma = Printf("%.7G", 6.2);
  EXPECT_EQ(GeneralUpper(6.2, 7), "6.2");
  EXPECT_EQ(General(38.61004, 10), "38.61004");
  EXPECT_DOUBLE_EQ(ParseDecimal("6.2"), 6.2);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(comma, "6,2");  // the locale was really in force
}

}  // namespace
}  // namespace roviva::text
