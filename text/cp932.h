// Code page 932 (Microsoft's Shift-JIS) by table lookup; the tables come from glibc iconv at build time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace roviva::text {

// The outcome of decoding bytes: the text, and where the first undecodable byte stood.
struct Cp932Decoded {
  Text text;                   // undecodable bytes become U+FFFD, one per byte or truncated pair
  bool ok = true;              // false when any byte sequence was invalid or cut short
  std::size_t firstError = 0;  // byte offset of the first invalid sequence when !ok
};

// Decodes code page 932 bytes; never reads past the input or a table.
Cp932Decoded DecodeCp932(std::string_view bytes);

// Returns the bytes of the text, or nothing when a character has no code page 932 form.
std::optional<std::string> EncodeCp932(TextView t);

// Appends the bytes of the text to out; false (out as it was) when a character has no code page 932
// form.
bool AppendCp932(TextView t, std::string& out);

// Returns true when the character has a code page 932 form that decodes back to it.
bool IsCp932Encodable(char32_t c);

// Returns true for characters of two bytes in code page 932; a character it cannot hold counts as
// double-byte unless it is ASCII.
bool IsDoubleByte(char32_t c);

// Returns true when the byte opens a two-byte sequence.
bool IsCp932LeadByte(unsigned char b);

}  // namespace roviva::text
