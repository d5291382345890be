#include "core/text/text.h"

#include "core/unicode/utf8.h"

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

using unicode::Utf8Sequence;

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

bool DecodeUtf8Into(std::string_view bytes, Text& out) {
  out.resize(bytes.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = Utf8Sequence(bytes, i, out[n]);
    if (len == 0) return false;
    i += len;
    ++n;
  }
  out.resize(n);
  return true;
}

}  // namespace roviva::text
