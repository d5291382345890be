// The character model shared by every rule of the program: one char32_t per character.
#pragma once

#include <string>
#include <string_view>

namespace roviva::text {

// Sources are UTF-8; the build refuses to compile otherwise.
static_assert("\u00A7"[1] == '\xA7', "compile the sources as UTF-8");

using Text = std::u32string;
using TextView = std::u32string_view;

inline constexpr char32_t kCr = U'\r';
inline constexpr char32_t kLf = U'\n';
inline constexpr char32_t kTab = U'\t';
inline constexpr TextView kCrLf = U"\r\n";

// Returns the text with ASCII spaces removed at both ends (tabs and full-width spaces stay).
TextView TrimView(TextView t);
// Returns a copy of the text with ASCII spaces removed at both ends.
Text Trim(TextView t);
// Removes ASCII spaces at both ends of the text without a copy.
void TrimInPlace(Text& t);
// Removes ASCII spaces at both ends of code page 932 or UTF-8 bytes, where a space byte is always a
// space.
void TrimInPlace(std::string& bytes);
// Returns the text with ASCII spaces removed at its start.
Text TrimLeft(TextView t);
// Returns the text with ASCII spaces removed at its end.
Text TrimRight(TextView t);
// Returns the text with ASCII a to z upper-cased and every other character unchanged.
Text UpperAscii(TextView t);
// Returns true when the character is ASCII a to z.
constexpr bool IsAsciiLower(char32_t c) {
  return c >= U'a' && c <= U'z';
}
// Returns true when the character is an ASCII digit.
constexpr bool IsAsciiDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// Returns the UTF-8 form of the text; characters that cannot stand in UTF-8 become U+FFFD.
std::string ToUtf8(TextView t);
// Appends the UTF-8 bytes of one character (a valid code point) to out.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Returns the characters of UTF-8 bytes; each invalid byte becomes U+FFFD.
Text FromUtf8(std::string_view bytes);
// Returns true when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes);
// Puts the characters of well-formed UTF-8 into out, in one pass; false when the bytes are not
// (out is then unspecified).
bool DecodeUtf8Into(std::string_view bytes, Text& out);

// Shorthand for tests and tables: the characters of a UTF-8 literal.
inline Text T(std::string_view utf8) {
  return FromUtf8(utf8);
}

}  // namespace roviva::text
