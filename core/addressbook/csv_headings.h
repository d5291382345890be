// The heading line of an exported address book: which column of the source feeds which place of a
// row, found through the heading synonyms and roles.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/addressbook/contact.h"
#include "core/addressbook/csv_codec.h"
#include "core/addressbook/heading_synonyms.h"
#include "core/addressbook/import_rows.h"

namespace roviva::addressbook {

// Returns true when a line can be the heading line: it names a telephone column and holds a comma or
// a TAB, or at least three of its cells are known headings and one of them names the person or none
// of the others is unknown.
bool IsHeadingLine(text::TextView line);

// One column of the source feeding one place of a row: a work-file column (PlaceOf), or one of the
// places beyond them where a row's meaning is gathered before it is written.
struct ColumnFeed {
  unsigned short place;
  unsigned short column;
  unsigned char group = 0;  // an address group (Google's "Address n - …") from 1, its side told row by row
};

// A numbered address of Google's exports: the column of its label (0 for none) and whether its
// places are the company's when the label names neither home nor work.
struct AddressGroup {
  unsigned short label = 0;
  bool office = false;
};

// What the heading line tells about the columns of a source.
struct HeadingAnalysis {
  std::array<std::optional<Column>, kImportFieldBound + 1> columnMap{};  // per column: the column it feeds
  std::size_t categoryColumn = 0;                                        // 0 when the source has none
  bool nameOrder = false;                                                // the heading line holds 姓 and 名
  char32_t lead = 0;                                        // the character every heading begins with, or 0
  std::array<HeadingPart, kImportFieldBound + 1> roleOf{};  // per column: its part, if any
  std::array<bool, kImportFieldBound + 1> firstValue{};     // per column: take the value before " ::: "
  std::vector<ColumnFeed> feeds;                            // every column's places, in the order joined
  std::size_t lastColumn = 0;                               // the last column that feeds something
  // Telephone columns whose place their label column tells, row by row (Google's "Phone n - Label" or
  // "Phone n - Type"); place is kAnyPhone, or the place of a column without a label column.
  std::vector<ColumnFeed> labelled;
  std::array<unsigned short, kImportFieldBound + 1> labelOf{};
  std::vector<AddressGroup> addressGroups;  // Google's numbered addresses, by group number - 1
  std::vector<unsigned short> unread;       // columns of headings nothing reads (none of IgnoredHeadings)
  std::vector<Text> names;                  // every column's heading, trimmed, from 1
  std::vector<bool> addressPart;            // per column: a part of an address (prefecture, city, street …)
  bool addressPartsBlank = false;           // the import's option: address parts joined with a blank
  bool ownBook = false;                     // the headings are those of the work file: rows are taken as they stand
};

// Returns the column whose synonyms hold the heading, or nothing.
std::optional<Column> ColumnOfHeading(text::TextView heading);

// Returns the part of a name, an address or the address book a heading stands for, or nothing.
const HeadingRole* RoleOfHeading(text::TextView heading);

// Analyses a heading line: lead character, name order, category column, column map.
HeadingAnalysis AnalyseHeadings(text::TextView headingLine);

}  // namespace roviva::addressbook
