// Bytes tested eight at a time, for the loops that scan every byte of a large file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace roviva::text {

// Returns a word with the high bit of each byte set exactly where that byte of word equals c.
inline std::uint64_t BytesEqualTo(std::uint64_t word, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kLow = 0x7F7F7F7F7F7F7F7Fu;
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLow) + kLow) | x) & ~kLow;
}

// Returns the word of the eight bytes at p.
inline std::uint64_t WordAt(const void* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Returns the length of the run of ASCII bytes (below 0x80) that begins at bytes[from].
inline std::size_t AsciiRunLength(std::string_view bytes, std::size_t from = 0) {
  std::size_t i = from;
  while (i + 8 <= bytes.size() && (WordAt(bytes.data() + i) & 0x8080808080808080u) == 0) i += 8;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i - from;
}

}  // namespace roviva::text
