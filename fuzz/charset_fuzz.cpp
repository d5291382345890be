// Feeds arbitrary bytes to the guess of a vCard value's charset and checks the order of the guesses:
// valid UTF-8 is UTF-8, code page 932 gives no private-use character, Windows-1252 keeps one character
// a byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/addressbook/vcard_reader.h"
#include "core/text/cp932.h"
#include "core/text/text.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace ab = roviva::addressbook;
  namespace tx = roviva::text;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tx::Text out;
  const ab::GuessedCharset g = ab::GuessCharset(bytes, out);
  const bool utf8 = tx::IsValidUtf8(bytes);
  Check((g == ab::GuessedCharset::Utf8) == utf8);
  switch (g) {
    case ab::GuessedCharset::Utf8:
      Check(tx::ToUtf8(out) == bytes);
      break;
    case ab::GuessedCharset::Cp932: {
      Check(std::none_of(out.begin(), out.end(), [](char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }));
      tx::Text again;
      Check(tx::DecodeCp932Into(bytes, again) && again == out);
      break;
    }
    case ab::GuessedCharset::Windows1252:
      Check(out.size() == bytes.size());
      Check(out == ab::DecodeWindows1252(bytes));
      for (std::size_t i = 0; i < size; ++i)
        if (data[i] < 0x80 || data[i] >= 0xA0) Check(out[i] == data[i]);
      break;
  }
  return 0;
}
