#include "core/addressbook/csv_codec.h"

#include <algorithm>
#include <utility>

#include "core/addressbook/width_tables.h"

namespace roviva::addressfiles {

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

void AppendQuotedField(Text& out, TextView value) {
  AppendQuoted(out, value);
}

void AppendQuotedField(std::string& out, std::string_view value) {
  AppendQuoted(out, value);
}

namespace {

// The half-width form of a character of the blocks U+3000 to U+30FF and U+FF00 to U+FFFF: the
// character and the voicing mark that follows it (0 for none); 0 where the character stays.
struct HalfWidthForm {
  char32_t base = 0;
  char32_t mark = 0;
};

class HalfWidthMap {
 public:
  HalfWidthMap() {
    // Filled from the lowest priority up, each table from its end, so that the first match of the
    // first table that holds a character is what stays.
    Fill(kVoicedKatakana, kHalfWidthKatakana, U'ﾞ');
    Fill(kSemiVoicedKatakana, kHalfWidthKatakana, U'ﾟ');
    Fill(kFullWidthKatakana, kHalfWidthKatakana, 0);
    Fill(kFullWidthAscii, kHalfWidthAscii, 0);
  }
  const HalfWidthForm* Find(char32_t c) const {
    const HalfWidthForm* f = Slot(c);
    return f && f->base ? f : nullptr;
  }

 private:
  void Fill(TextView from, TextView to, char32_t mark) {
    for (std::size_t i = from.size(); i-- > 0;)
      if (HalfWidthForm* f = Slot(from[i])) *f = {to[i], mark};
  }
  HalfWidthForm* Slot(char32_t c) { return const_cast<HalfWidthForm*>(std::as_const(*this).Slot(c)); }
  const HalfWidthForm* Slot(char32_t c) const {
    if (c >= 0x3000 && c <= 0x30FF) return &cjk_[c - 0x3000];
    if (c >= 0xFF00 && c <= 0xFFFF) return &wide_[c - 0xFF00];
    return nullptr;
  }
  HalfWidthForm cjk_[256];
  HalfWidthForm wide_[256];
};

// Returns true when c may be in a full-width table: every such character lies in these blocks.
constexpr bool MaybeFullWidth(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || c >= 0xFF00;
}

}  // namespace

void AppendHalfWidth(TextView t, Text& out) {
  static const HalfWidthMap map;
  out.reserve(out.size() + t.size());
  for (const char32_t c : t) {
    const HalfWidthForm* f = MaybeFullWidth(c) ? map.Find(c) : nullptr;
    if (!f) {
      out += c;
      continue;
    }
    out += f->base;
    if (f->mark) out += f->mark;
  }
}

Text ToHalfWidth(TextView t) {
  Text out;
  AppendHalfWidth(t, out);
  return out;
}

void NarrowDigitsInPlace(Text& t) {
  text::TrimInPlace(t);
  for (char32_t& c : t) {
    if (!MaybeFullWidth(c)) continue;
    if (const std::size_t i = kWideDigitMarks.find(c); i != TextView::npos) c = kNarrowDigitMarks[i];
  }
}

Text NarrowDigits(TextView t) {
  Text out(t);
  NarrowDigitsInPlace(out);
  return out;
}

}  // namespace roviva::addressfiles
