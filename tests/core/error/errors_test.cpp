// The catalogue of errors quotes names as the text model decodes them, which it cannot call.
#include <gtest/gtest.h>

#include <string>

#include "core/error/errors.h"
#include "core/text/text.h"

namespace roviva::error {
namespace {

TEST(Errors, QuoteNamesAsTheTextModelDecodesThem) {
  const std::string names[] = {
      "roviva.csv",
      "住所録.csv",
      "\xF0\x9F\x93\xAE.csv",  // four bytes
      "\xC0\xAF",              // an overlong slash
      "\xED\xA0\x80",          // a surrogate
      "\xF4\x90\x80\x80",      // past U+10FFFF
      "\xE4\xBD",              // cut short at the end
      "\xE4\xBDx",             // cut short by an ASCII byte
      "\x80\xFF\xFE",          // bytes that start nothing
  };
  for (const std::string& name : names)
    EXPECT_EQ(FileUnreadable(name, "").message, U"「" + text::FromUtf8(name) + U"」を読めませんでした。") << name;
}

}  // namespace
}  // namespace roviva::error
