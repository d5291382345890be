#include "core/addressbook/csv_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "core/addressbook/width_tables.h"
#include "core/text/byte_words.h"
#include "core/text/width.h"

namespace roviva::addressbook {

namespace {

// Shared by the character and the byte form: every character that matters here is ASCII.
template <class S>
CsvLineInfo SplitFields(std::basic_string_view<typename S::value_type> line, std::vector<S>& fields,
                        std::size_t filled) {
  using C = typename S::value_type;
  for (std::size_t k = 1, last = filled < fields.size() ? filled + 1 : fields.size(); k < last; ++k)
    if (!fields[k].empty()) fields[k].clear();  // reading is cheaper than writing 200 empty strings a line
  if (!fields.empty()) fields[0].clear();
  CsvLineInfo info;
  std::size_t k = 1;
  S surplus;  // where fields beyond the array go
  S* buf = k < fields.size() ? &fields[k] : &surplus;
  bool quoted = false;
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n;) {
    // Copy the run of ordinary characters up to the next character that matters in one go.
    std::size_t end = i;
    if (quoted)
      end = std::min(line.find(C('"'), i), n);  // memchr for bytes
    else
      while (end < n && line[end] != C(',') && line[end] != C('\t') && line[end] != C('"')) ++end;
    buf->append(line.data() + i, end - i);
    i = end;
    if (i == n) break;
    const C c = line[i++];
    if (c != C('"')) {  // a separator outside quotes
      ++k;
      surplus.clear();
      buf = k < fields.size() ? &fields[k] : &surplus;
    } else if (!quoted) {
      quoted = true;
      while (!buf->empty() && buf->back() == C(' ')) buf->pop_back();
    } else if (i == n) {
      quoted = false;
    } else if (line[i] == C('"')) {
      *buf += C('"');
      ++i;
    } else {
      quoted = false;
      while (i < n && line[i] == C(' ')) ++i;
    }
  }
  info.fieldCount = k;
  info.unclosedQuote = quoted;
  return info;
}

template <class S>
void AppendQuoted(S& out, std::basic_string_view<typename S::value_type> value) {
  using C = typename S::value_type;
  out += C('"');
  // Values are short and nearly never hold a quote: a loop looks for one at less cost than find.
  if (std::none_of(value.begin(), value.end(), [](C c) { return c == C('"'); })) {
    out.append(value);
    out += C('"');
    return;
  }
  for (std::size_t at; (at = value.find(C('"'))) != value.npos; value.remove_prefix(at + 1)) {
    out.append(value.substr(0, at + 1));
    out += C('"');
  }
  out.append(value);
  out += C('"');
}

}  // namespace

CsvLineInfo SplitCsvFields(TextView line, FieldArray& fields) {
  return SplitFields(line, fields, fields.size());
}

CsvLineInfo SplitCsvFields(std::string_view line, ByteFieldArray& fields, std::size_t filled) {
  return SplitFields(line, fields, filled);
}

bool SplitPlainCsvFields(std::string_view line, std::vector<std::string_view>& fields, std::size_t* count,
                         std::size_t filled) {
  for (std::size_t k = 1, last = filled < fields.size() ? filled + 1 : fields.size(); k < last; ++k) fields[k] = {};
  const char* s = line.data();
  const std::size_t n = line.size();
  std::size_t k = 1;
  for (std::size_t i = 0;;) {
    std::string_view f;
    if (i < n && s[i] == '"') {
      // Fields are short: a loop costs less than a call of memchr for each.
      std::size_t close = i + 1;
      while (close < n && s[close] != '"') ++close;
      if (close == n) return false;  // never closed
      f = line.substr(i + 1, close - i - 1);
      i = close + 1;
      // A doubled quote, or anything between the closing quote and the separator, takes the long way.
      if (i < n && s[i] != ',' && s[i] != '\t') return false;
    } else {
      std::size_t end = i;
      while (end < n && s[end] != ',' && s[end] != '\t' && s[end] != '"') ++end;
      if (end < n && s[end] == '"') return false;
      f = line.substr(i, end - i);
      i = end;
    }
    if (k < fields.size()) fields[k] = f;
    if (i >= n) break;
    ++i;  // the separator
    ++k;
  }
  *count = k;
  return true;
}

bool OddQuotes(std::string_view bytes) {
  // Eight bytes at a time: each word's quote bytes as a mask of high bits; the parity of the count is
  // that of the masks' exclusive or, counted once at the end.
  const char* s = bytes.data();
  const std::size_t n = bytes.size();
  std::uint64_t odd = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) odd ^= text::BytesEqualTo(text::WordAt(s + i), '"');
  bool parity = std::popcount(odd) % 2 != 0;
  for (; i < n; ++i) parity ^= s[i] == '"';
  return parity;
}

void AppendQuotedField(Text& out, TextView value) {
  AppendQuoted(out, value);
}

void AppendQuotedField(std::string& out, std::string_view value) {
  AppendQuoted(out, value);
}

void AppendOneLineField(Text& out, TextView v) {
  out += U'"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char32_t c = v[i];
    if (c != U'"' && c != U'\r' && c != U'\n') continue;
    out.append(v.substr(run, i - run));
    out += c == U'"' ? TextView(U"\"\"") : TextView(U" ");
    run = i + 1;
  }
  out.append(v.substr(run));
  out += U'"';
}

void AppendHalfWidth(TextView t, Text& out) {
  text::AppendFolded(t, text::Fold::AsciiToHalfWidth | text::Fold::KanaToHalfWidth, out);
}

void AppendKanaReading(TextView t, Text& out) {
  text::AppendFolded(t, text::Fold::HiraganaToKatakana | text::Fold::AsciiToHalfWidth | text::Fold::KanaToHalfWidth,
                     out);
}

Text ToHalfWidth(TextView t) {
  Text out;
  AppendHalfWidth(t, out);
  return out;
}

void NarrowDigitsInPlace(Text& t) {
  text::TrimInPlace(t);
  for (char32_t& c : t) {
    if (c < 0x3000 || (c > 0x30FF && c < 0xFF00)) continue;  // no digit mark lies there
    if (const std::size_t i = kWideDigitMarks.find(c); i != TextView::npos) c = kNarrowDigitMarks[i];
  }
}

Text NarrowDigits(TextView t) {
  Text out(t);
  NarrowDigitsInPlace(out);
  return out;
}

}  // namespace roviva::addressbook
