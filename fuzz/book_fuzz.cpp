// Reads arbitrary bytes as the address book, with and without the book's own columns and seasons,
// and checks that a person written back reads the same, that the other lines keep their bytes, that
// the marks read from a row's bytes are the whole person's and that a search never fails.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/addressbook/book.h"
#include "core/addressbook/contact_row.h"
#include "core/addressbook/season.h"
#include "core/text/cp932.h"
#include "fuzz/scratch_folder.h"

namespace {

namespace ab = roviva::addressbook;

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string& Path() {
  static const std::string path = roviva::fuzz::Scratch("book_fuzz").File("roviva.csv");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // An odd first byte puts the heading with the book's columns in front, and its next bit two seasons.
  const std::vector<int> seasons = {2026, 2027};
  if (size > 0 && (data[0] & 1))
    bytes = *roviva::text::EncodeCp932(ab::WorkFileHeading(true, (data[0] & 2) ? seasons : std::vector<int>{})) +
            "\r\n" + bytes.substr(1);
  std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes;
  ab::AddressBook book;
  if (!book.Open(Path())) return 0;
  const std::size_t people = book.size(), bad = book.badLines().size();
  // The fields decoded alone are those of the person decoded whole.
  const auto fieldsAgree = [](const ab::AddressBook& b, std::size_t i) {
    constexpr ab::Column kColumns[] = {ab::Column::Zip, ab::Column::Address1, ab::Column::Address2, ab::Column::Office,
                                       ab::Column::Seat};
    std::vector<std::string> fields;
    b.FieldsOf(i, kColumns, fields);
    const ab::Contact c = b.Person(i);
    for (std::size_t k = 0; k < std::size(kColumns); ++k)
      if (fields[k] != roviva::text::ToUtf8(c[kColumns[k]])) return false;
    return true;
  };
  // The marks read alone are those of the person decoded whole, the year-less 喪中 in 2027.
  const auto marksAgree = [](const ab::AddressBook& b, std::size_t i) {
    const ab::Contact c = b.Person(i);
    for (const int year : {2026, 2027, 2028}) {
      const ab::AddressBook::Marks m = b.MarksOf(i, year, 2027);
      if (m.print != c.print || !(m.season == ab::SeasonOf(c, year, 2027))) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < people && i < 64; ++i) Check(fieldsAgree(book, i) && marksAgree(book, i));
  const std::size_t q = size > 8 ? 8 : size;
  book.Matches(roviva::text::FromUtf8(std::string_view(bytes).substr(bytes.size() - q)));
  book.Order(ab::BookSort::Kana);
  if (people == 0) return 0;

  ab::Contact c = book.Person(0);
  c.mourning = !c.mourning;
  c.joint[2].name = U"連名";
  std::size_t utf8Lines = 0;
  for (const ab::BadLine& b : book.badLines()) utf8Lines += b.reason == ab::BadLineReason::OtherEncoding;
  ab::SetSeason(c, {2028, true, (size & 1) != 0, false}, 2027);
  if (!book.Set(0, c)) return 0;
  const std::size_t at = book.lastPlace();
  Check(fieldsAgree(book, at) && marksAgree(book, at));
  ab::AddressBook again;
  Check(again.Open(Path()).ok());
  // Every line stays a person or a line kept unread; a file that turned UTF-8 reads its UTF-8 lines
  // (as people, unless they are unreadable in another way).
  const std::size_t gained = book.turnedUtf8() ? utf8Lines : 0;
  Check(again.size() + again.badLines().size() == people + bad);
  Check(again.size() >= people && again.size() <= people + gained);
  Check(again.Person(at) == c);
  return 0;
}
