/*
 * Splits a comma- or tab-separated line into fields and narrows full-width text through lookup
 * tables. The tables work in pairs: a character's index in one picks its replacement in the other,
 * so their entries must stay aligned.
 */
#include "addressfiles/csv_codec.h"

#include <algorithm>
#include <iterator>

#include "addressfiles/width_tables.h"

namespace roviva::addressfiles {

// Fields are numbered from 1, so fields[0] stays empty. Fields past the end of the array are
// dropped but still counted, and an empty line counts as one field.
CsvLineInfo SplitCsvFields(TextView line, FieldArray& fields) {
  for (Text& f : fields) f.clear();
  CsvLineInfo info;
  std::size_t k = 1;
  Text buf;
  auto store = [&] {
    if (k < fields.size()) fields[k].swap(buf);
    buf.clear();
  };
  bool quoted = false;
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = line[i];
    if (c == U',' || c == U'\t') {
      if (quoted) {
        buf += c;
      } else {
        store();
        ++k;
      }
    } else if (c == U'"') {
      if (!quoted) {
        // Spaces between the separator and an opening quote are dropped: a, "b" gives b as the
        // second field.
        quoted = true;
        while (!buf.empty() && buf.back() == U' ') buf.pop_back();
      } else if (i + 1 == n) {
        quoted = false;
      } else if (line[i + 1] == U'"') {
        // A doubled quote inside quotes stands for one: "a""b" gives a"b.
        buf += U'"';
        ++i;
      } else {
        quoted = false;
        while (i + 1 < n && line[i + 1] == U' ') ++i;
      }
    } else {
      buf += c;
    }
  }
  store();
  info.fieldCount = k;
  info.unclosedQuote = quoted;
  return info;
}

namespace {

// Returns the position of c in the table, or npos.
std::size_t IndexIn(TextView table, char32_t c) {
  return table.find(c);
}

}  // namespace

Text ToHalfWidth(TextView t) {
  Text out;
  out.reserve(t.size());
  for (const char32_t c : t) {
    if (const std::size_t i = IndexIn(kFullWidthAscii, c); i != TextView::npos) {
      out += kHalfWidthAscii[i];
    } else if (const std::size_t j = IndexIn(kFullWidthKatakana, c); j != TextView::npos) {
      out += kHalfWidthKatakana[j];
    } else if (const std::size_t v = IndexIn(kVoicedKatakana, c); v != TextView::npos) {
      // A voiced kana becomes two characters, its base and the mark, so the output can be longer
      // than the input.
      out += kHalfWidthKatakana[v];
      out += U'ﾞ';
    } else if (const std::size_t s = IndexIn(kSemiVoicedKatakana, c); s != TextView::npos) {
      out += kHalfWidthKatakana[s];
      out += U'ﾟ';
    } else {
      out += c;
    }
  }
  return out;
}

Text NarrowDigits(TextView t) {
  Text out(text::TrimView(t));
  for (char32_t& c : out)
    if (const std::size_t i = IndexIn(kWideDigitMarks, c); i != TextView::npos) c = kNarrowDigitMarks[i];
  return out;
}

}  // namespace roviva::addressfiles
