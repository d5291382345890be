// A person of the work file read from its row and written back: fields by position, the address
// book's own columns by heading.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/addressbook/contact.h"
#include "core/addressbook/csv_codec.h"
#include "core/addressbook/file_user.h"
#include "core/error/result.h"

namespace roviva::addressbook {

// A season's column in a work file (its heading SeasonHeading of the year).
struct SeasonColumn {
  int year = 0;
  std::size_t column = 0;  // from 1
  bool operator==(const SeasonColumn&) const = default;
};

// Where the address book's own columns stand in a work file (column numbers from 1, 0 when absent),
// in the order of kBookColumnHeadings, and the seasons' columns in the file's order.
struct BookColumnPlaces {
  std::array<std::size_t, kBookColumnHeadings.size()> at{};
  std::vector<SeasonColumn> seasons;
  // True when one of kBookColumnHeadings is there.
  bool any() const {
    for (const std::size_t c : at)
      if (c != 0) return true;
    return false;
  }
  // Returns the column of a season, 0 when the file has none.
  std::size_t SeasonColumnOf(int year) const {
    for (const SeasonColumn& s : seasons)
      if (s.year == year) return s.column;
    return 0;
  }
};

// Finds the book's own columns among the headings of a work file (the fields of its first line).
BookColumnPlaces FindBookColumns(const FieldArray& headings);
BookColumnPlaces FindBookColumns(TextView headingLine);

// Returns true when the headings begin with the 29 names of the work file.
bool IsWorkFileHeading(const FieldArray& headings);

// Returns the person of a work-file row's fields (split with SplitCsvFields). 印刷 "0" turns the
// print mark off, 喪中 holding anything but "0" turns mourning on; a season's cell gives its marks.
Contact ContactFromFields(const FieldArray& fields, const BookColumnPlaces& places);
// Returns the person of one work-file line.
Contact ReadContactRow(TextView row, const BookColumnPlaces& places);

// Returns the heading line of a work file: AddressBookHeading, and the book's own columns when asked,
// followed by a column for each of the seasons (which need the book's own columns).
Text WorkFileHeading(bool bookColumns, std::span<const int> seasons = {});

// Returns the work-file line of a person: fields 1 to 21 each in double quotes, 22 to 29 as well when
// one of them holds something or the book's own columns follow, then those when bookColumns, then the
// person's cell of each of the seasons. Line breaks inside a value become spaces, so that the line
// stays one line. A row the import wrote reads back into the same line.
Text WriteContactRow(const Contact& c, bool bookColumns, std::span<const int> seasons = {});

// The columns of the rows an import writes: those of the work file it appends to, in the order of
// that file's heading (the book's own and the seasons' wherever they stand, columns of the file's own
// left empty), and the columns the heading gains at its end the first time a row needs them (the
// book's own, then each season as it is met), so that the rows already there stay as they are and
// read as before. A new work file has the layout WorkFileHeading gives.
class ImportLayout {
 public:
  // Lays the rows out for a new work file.
  ImportLayout() = default;
  // Lays the rows out for the work file whose heading line this is; a heading of fewer than the 29
  // columns counts as AddressBookHeading, which the writer puts in its place.
  explicit ImportLayout(TextView heading);

  // Returns the work-file line of a person.
  Text Row(const Contact& c);
  // Makes room for the book's own columns, once some row carries them.
  void NeedBookColumns();
  // True while the columns stand where WriteContactRow puts them, so its rows need no change.
  bool standard() const { return standard_; }
  // Returns a row written by WriteContactRow (or WriteRowBytes) without seasons, laid out: the row
  // itself when it needs no change, else the new row in scratch.
  TextView Relay(TextView row, Text& scratch);
  std::string_view Relay(std::string_view cp932Row, std::string& scratch);
  // The headings to add at the end of the heading line (each led by a comma), empty for none.
  const Text& headingTail() const { return tail_; }

 private:
  std::size_t Add(TextView heading);
  std::size_t ColumnOfSeason(int year);
  std::size_t LastColumn() const;
  template <class S>
  std::basic_string_view<typename S::value_type> RelayFields(std::basic_string_view<typename S::value_type> row,
                                                             S& scratch);

  std::size_t width_ = kWorkFileColumns;  // the columns the heading names, those it gained included
  BookColumnPlaces places_;
  std::vector<int> years_;  // the seasons' years, in the order of their columns
  bool unclosed_ = false;   // the heading leaves a quote open
  bool standard_ = true;
  Text tail_;
};

// Returns the values of the book's own columns of a person, in the order of kBookColumnHeadings (the
// defaults empty).
std::array<Text, kBookColumnHeadings.size()> BookColumnValues(const Contact& c);

// Appends the book's own columns of a person (敬称, 連名1, 連名1敬称, … 印刷, 喪中), each quoted and
// led by a comma.
void AppendBookColumns(Text& out, const Contact& c);

// How the work file went out.
enum class WrittenIn { Cp932, Utf8 };

// Writes people as the whole work file: the heading (naming the book's own columns when someone has
// one) and a row each, in code page 932 or, when a character needs it, UTF-8 with a BOM; the old file
// is replaced only once the new one is whole. Returns the encoding it went out in, or the work
// file's error (the user was told) with the old file as it was.
error::Result<WrittenIn> WriteWorkFileContacts(const std::string& workFile, const std::vector<Contact>& people,
                                               FileUser& user);

}  // namespace roviva::addressbook
