// Feeds arbitrary file bytes, line by line, to the field splitter and the width conversions, and
// checks what must hold for any line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/addressbook/csv_codec.h"
#include "core/text/file_text.h"
#include "core/text/lines.h"

namespace {

using roviva::addressbook::FieldArray;
using roviva::text::Text;
using roviva::text::TextView;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Returns the fields quoted and joined by commas, as the import writes them.
Text Quoted(const FieldArray& f, std::size_t count) {
  Text out;
  for (std::size_t i = 1; i <= count; ++i) {
    if (i > 1) out += U',';
    roviva::addressbook::AppendQuotedField(out, f[i]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace ab = roviva::addressbook;
  const auto decoded = roviva::text::DecodeFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<Text> lines = roviva::text::SplitText(roviva::text::FromOutside(decoded.text));
  FieldArray small = ab::MakeFieldArray(3), wide = ab::MakeFieldArray(ab::kImportFieldBound);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const TextView line = lines[l];
    small[2] = U"left over";
    const ab::CsvLineInfo s = ab::SplitCsvFields(line, small);
    const ab::CsvLineInfo w = ab::SplitCsvFields(line, wide);
    Check(s.fieldCount == w.fieldCount && s.unclosedQuote == w.unclosedQuote && s.fieldCount >= 1);
    Check(small.size() == 4 && wide.size() == ab::kImportFieldBound + 1 && small[0].empty() && wide[0].empty());
    for (std::size_t i = 1; i < small.size(); ++i) Check(small[i] == wide[i]);
    for (std::size_t i = w.fieldCount + 1; i < wide.size(); ++i) Check(wide[i].empty());
    std::size_t chars = 0;
    for (const Text& f : wide) chars += f.size();
    Check(chars <= line.size());

    // Whatever the fields hold, written quoted they read back the same.
    const std::size_t n = std::min(w.fieldCount, ab::kImportFieldBound);
    FieldArray again = ab::MakeFieldArray(ab::kImportFieldBound);
    const ab::CsvLineInfo r = ab::SplitCsvFields(Quoted(wide, n), again);
    Check(r.fieldCount == n && !r.unclosedQuote && again == wide);

    const Text half = ab::ToHalfWidth(line);
    Check(half.size() <= 2 * line.size() && ab::ToHalfWidth(half) == half);
    const Text narrow = ab::NarrowDigits(line);
    Check(narrow.size() <= line.size() && ab::NarrowDigits(narrow) == roviva::text::Trim(narrow));
  }
  return 0;
}
