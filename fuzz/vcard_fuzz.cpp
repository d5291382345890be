// Reads arbitrary bytes as the lines of a vCard file and checks that every card comes out either as a
// work-file line of 21 fields (38 with the book's own columns) that reads back, or as a bad card with
// its reason, numbered in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/addressbook/contact.h"
#include "core/addressbook/contact_row.h"
#include "core/addressbook/csv_codec.h"
#include "core/addressbook/vcard_reader.h"

namespace {

namespace ab = roviva::addressbook;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool utf8 : {true, false}) {
    std::size_t cards = 0, lines = 0;
    ab::FieldArray fields = ab::MakeFieldArray(ab::kListFieldBound);
    ab::VCardReader reader(utf8, [&](const ab::VCardResult& c) {
      Check(c.number == ++cards);
      Check(c.line >= 1 && c.line <= lines + 1);
      Check(!c.contact || c.error.empty());
      if (!c.contact) return;
      const bool book = c.contact->HasBookColumns();
      const roviva::text::Text row = ab::WriteContactRow(*c.contact, book);
      const ab::CsvLineInfo info = ab::SplitCsvFields(row, fields);
      Check(info.fieldCount == (book ? ab::kWorkFileColumns + ab::kBookColumnHeadings.size() : ab::kShortRowFields) &&
            !info.unclosedQuote);
      Check(row.find_first_of(U"\r\n") == roviva::text::Text::npos);
      Check(ab::ReadContactRow(row, ab::FindBookColumns(ab::WorkFileHeading(book))) == *c.contact);
    });
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
      if (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') continue;
      ++lines;
      reader.Line(bytes.substr(start, i - start));
      start = i + 1;
    }
    reader.Finish();
  }
  return 0;
}
