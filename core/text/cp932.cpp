#include "core/text/cp932.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/text/byte_words.h"
#include "core/text/lines.h"

namespace roviva::text {
namespace {
#include "cp932_tables.inc"

constexpr std::uint16_t kInvalid = 0xFFFF;
constexpr std::uint16_t kLead = 0xFFFE;
static_assert(std::size(kSingleByte) == 256 && std::size(kDoubleByte) == 65536 && std::size(kEncode) == 65536);

std::uint16_t EncodeOne(char32_t c) {
  return c < std::size(kEncode) ? kEncode[c] : kInvalid;
}

// What each single byte and each pair becomes when read and written again: the code EncodeOne gives,
// or kInvalid when it does not decode or does not encode again.
struct Recoding {
  std::uint16_t single[256];
  std::uint16_t pair[65536];
  bool readsBack = true;
  bool asciiSame = true;                 // every ASCII byte reads back as itself
  std::uint64_t pairSame[65536 / 64]{};  // bit per pair that decodes and reads back as itself
};

const Recoding& Recodings() {
  static const std::unique_ptr<Recoding> r = [] {
    auto t = std::make_unique<Recoding>();
    auto again = [&t](std::uint16_t decoded) -> std::uint16_t {
      Text c(1, static_cast<char32_t>(decoded));
      ReplaceCp932NeighboursInPlace(c);
      const std::uint16_t e = EncodeOne(c[0]);
      if (e == kInvalid) t->readsBack = false;
      return e;
    };
    for (unsigned b = 0; b < 256; ++b) {
      const std::uint16_t s = kSingleByte[b];
      t->single[b] = s == kInvalid || s == kLead ? s : again(s);
      if (b < 0x80 && t->single[b] != b) t->asciiSame = false;
    }
    for (unsigned p = 0; p < 65536; ++p) {
      const std::uint16_t d = kDoubleByte[p];
      t->pair[p] = kSingleByte[p >> 8] != kLead || d == kInvalid ? kInvalid : again(d);
      if (t->pair[p] == p) t->pairSame[p / 64] |= std::uint64_t{1} << (p % 64);
    }
    return t;
  }();
  return *r;
}

}  // namespace

char32_t Cp932Byte(unsigned char b) {
  const std::uint16_t s = kSingleByte[b];
  return s == kInvalid ? kCp932Invalid : s == kLead ? kCp932Lead : s;
}

char32_t Cp932Pair(unsigned char lead, unsigned char trail) {
  if (kSingleByte[lead] != kLead) return kCp932Invalid;
  const std::uint16_t d = kDoubleByte[lead * 256u + trail];
  return d == kInvalid ? kCp932Invalid : d;
}

bool Cp932ReadsBack() {
  return Recodings().readsBack;
}

bool RecodeCp932(std::string_view in, std::string& out, std::size_t* chars) {
  std::string_view v;
  if (!RecodeCp932(in, out, v, chars)) return false;
  if (v.data() != out.data()) out.assign(v);
  return true;
}

bool RecodeCp932(std::string_view in, std::string& scratch, std::string_view& out, std::size_t* chars) {
  const Recoding& r = Recodings();
  const auto* const begin = reinterpret_cast<const unsigned char*>(in.data());
  const auto* const end = begin + in.size();
  // First a check: nearly always every character keeps its bytes, and the line is copied whole.
  std::size_t pairs = 0;
  bool same = true;
  for (const unsigned char* p = begin; p < end;) {
    if (r.asciiSame && *p < 0x80) {
      p += AsciiRunLength(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
      if (p == end) break;
    }
    const unsigned char b = *p;
    const std::uint16_t s = r.single[b];
    if (s == kInvalid) return false;
    if (s != kLead) {
      same = same && s == b;
      ++p;
      continue;
    }
    if (p + 1 >= end) return false;
    const unsigned code = b * 256u + p[1];
    if (r.pairSame[code / 64] >> (code % 64) & 1) {  // the common case, from a table that stays in cache
      p += 2;
      ++pairs;
      continue;
    }
    const std::uint16_t e = r.pair[code];
    if (e == kInvalid) return false;
    same = same && e == code;
    p += 2;
    ++pairs;
  }
  if (chars) *chars = in.size() - pairs;
  if (same) {
    out = in;
    return true;
  }
  scratch.resize(in.size() * 2);
  char* o = scratch.data();
  for (const unsigned char* p = begin; p < end;) {
    const unsigned char b = *p;
    const bool pair = r.single[b] == kLead;
    const std::uint16_t e = pair ? r.pair[b * 256u + p[1]] : r.single[b];
    if (e > 0xFF) *o++ = static_cast<char>(e >> 8);
    *o++ = static_cast<char>(e & 0xFF);
    p += pair ? 2 : 1;
  }
  scratch.resize(static_cast<std::size_t>(o - scratch.data()));
  out = scratch;
  return true;
}

bool IsCp932LeadByte(unsigned char b) {
  return kSingleByte[b] == kLead;
}

namespace {

// Decodes into out, which has room for one character per byte; returns the end of what was written.
char32_t* DecodeTo(std::string_view bytes, char32_t* out, Cp932Decoded& r) {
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
  return out;
}

}  // namespace

Cp932Decoded DecodeCp932(std::string_view bytes) {
  Cp932Decoded r;
  // Never more characters than bytes; written through a pointer, as a per-character append is slow.
  r.text.resize(bytes.size());
  r.text.resize(static_cast<std::size_t>(DecodeTo(bytes, r.text.data(), r) - r.text.data()));
  return r;
}

bool DecodeCp932Into(std::string_view bytes, Text& out) {
  Cp932Decoded r;
  out.resize(bytes.size());
  out.resize(static_cast<std::size_t>(DecodeTo(bytes, out.data(), r) - out.data()));
  return r.ok;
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
