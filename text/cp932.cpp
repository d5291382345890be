#include "text/cp932.h"

#include <cstdint>

namespace roviva::text {
namespace {
#include "cp932_tables.inc"

constexpr std::uint16_t kInvalid = 0xFFFF;
constexpr std::uint16_t kLead = 0xFFFE;
static_assert(std::size(kSingleByte) == 256 && std::size(kDoubleByte) == 65536 && std::size(kEncode) == 65536);

std::uint16_t EncodeOne(char32_t c) {
  return c < std::size(kEncode) ? kEncode[c] : kInvalid;
}

}  // namespace

bool IsCp932LeadByte(unsigned char b) {
  return kSingleByte[b] == kLead;
}

Cp932Decoded DecodeCp932(std::string_view bytes) {
  Cp932Decoded r;
  // Never more characters than bytes; written through a pointer, as a per-character append is slow.
  r.text.resize(bytes.size());
  char32_t* out = r.text.data();
  auto fail = [&r, &out](std::size_t at) {
    if (r.ok) r.firstError = at;
    r.ok = false;
    *out++ = U'\uFFFD';
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const std::uint16_t s = kSingleByte[b];
    if (s == kInvalid) {
      fail(i);
      ++i;
    } else if (s != kLead) {
      *out++ = static_cast<char32_t>(s);
      ++i;
    } else if (i + 1 >= bytes.size()) {
      fail(i);  // a lead byte at the very end: the pair was cut short
      ++i;
    } else {
      const auto t = static_cast<unsigned char>(bytes[i + 1]);
      const std::uint16_t d = kDoubleByte[b * 256u + t];
      if (d == kInvalid) {
        fail(i);
        // A trail byte that could start a character of its own is read again as such.
        i += (t < 0x40 || kSingleByte[t] != kInvalid) ? 1 : 2;
      } else {
        *out++ = static_cast<char32_t>(d);
        i += 2;
      }
    }
  }
  r.text.resize(static_cast<std::size_t>(out - r.text.data()));
  return r;
}

bool AppendCp932(TextView t, std::string& out) {
  // Written through a pointer into room for the worst case: a byte-at-a-time append dominated the
  // time of writing large files.
  const std::size_t start = out.size();
  out.resize(start + t.size() * 2);
  char* p = out.data() + start;
  for (char32_t c : t) {
    const std::uint16_t e = EncodeOne(c);
    if (e == kInvalid) {
      out.resize(start);
      return false;
    }
    if (e > 0xFF) *p++ = static_cast<char>(e >> 8);
    *p++ = static_cast<char>(e & 0xFF);
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return true;
}

std::optional<std::string> EncodeCp932(TextView t) {
  std::string out;
  if (!AppendCp932(t, out)) return std::nullopt;
  return out;
}

bool IsCp932Encodable(char32_t c) {
  return EncodeOne(c) != kInvalid;
}

bool IsDoubleByte(char32_t c) {
  if (c < 0x80) return false;
  const std::uint16_t e = EncodeOne(c);
  return e == kInvalid || e > 0xFF;
}

}  // namespace roviva::text
