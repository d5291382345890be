#include "core/text/text.h"

namespace roviva::text {

TextView TrimView(TextView t) {
  std::size_t b = 0, e = t.size();
  while (b < e && t[b] == U' ') ++b;
  while (e > b && t[e - 1] == U' ') --e;
  return t.substr(b, e - b);
}

Text Trim(TextView t) {
  return Text(TrimView(t));
}

namespace {

template <class S>
void TrimSpaces(S& t) {
  using C = typename S::value_type;
  while (!t.empty() && t.back() == C(' ')) t.pop_back();
  std::size_t b = 0;
  while (b < t.size() && t[b] == C(' ')) ++b;
  if (b > 0) t.erase(0, b);
}

}  // namespace

void TrimInPlace(Text& t) {
  TrimSpaces(t);
}

void TrimInPlace(std::string& bytes) {
  TrimSpaces(bytes);
}

Text TrimLeft(TextView t) {
  std::size_t b = 0;
  while (b < t.size() && t[b] == U' ') ++b;
  return Text(t.substr(b));
}

Text TrimRight(TextView t) {
  std::size_t e = t.size();
  while (e > 0 && t[e - 1] == U' ') --e;
  return Text(t.substr(0, e));
}

Text UpperAscii(TextView t) {
  Text r(t);
  for (char32_t& c : r)
    if (IsAsciiLower(c)) c -= 32;
  return r;
}

std::string ToUtf8(TextView t) {
  std::string out;
  out.reserve(t.size() * 3);
  for (char32_t c : t) {
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    AppendUtf8(out, c);
  }
  return out;
}

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not well-formed.
std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t len;
  char32_t c, min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
  out = c;
  return len;
}

}  // namespace

Text FromUtf8(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c;
    std::size_t n = Utf8Sequence(bytes, i, c);
    if (n == 0) {
      out += U'\uFFFD';
      ++i;
    } else {
      out += c;
      i += n;
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c;
    std::size_t n = Utf8Sequence(bytes, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace roviva::text
