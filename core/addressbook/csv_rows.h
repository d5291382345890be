// The rows of an exported address book turned into rows of the work file, by the meaning of their
// columns.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/addressbook/csv_codec.h"
#include "core/addressbook/csv_headings.h"

namespace roviva::addressbook {

// The columns of a row whose values land in no column of the person.
using UnreadCells = std::bitset<kImportFieldBound + 1>;

// Returns the work-file line of one data row, or nothing (an empty text) for a blank row; fields is
// scratch space of kImportFieldBound. *book tells whether the line carries the address book's own
// columns.
Text ConvertImportRow(const HeadingAnalysis& h, text::TextView row, FieldArray& fields, bool* book = nullptr);

// Returns the work-file line of a row already split into its first count fields (read as
// characters), as ConvertImportRow does.
Text ConvertImportFields(const HeadingAnalysis& h, FieldArray& fields, std::size_t count, bool* book = nullptr,
                         UnreadCells* unread = nullptr);

// Returns the person of a data row of characters already split into its first count fields; fields
// is scratch space of kImportFieldBound. The columns whose values land in no column of the person (a
// column nothing reads, an address beyond the two a person has) are set in *unread.
Contact ContactOfImportFields(const HeadingAnalysis& h, FieldArray& fields, std::size_t count,
                              UnreadCells* unread = nullptr);

// Returns the heading's lead character in code page 932 bytes (empty for none).
std::string LeadBytes(const HeadingAnalysis& h);

// Puts into out the work-file line, in code page 932 bytes, of a data row of such bytes already split
// into its first count fields; lead is LeadBytes of the heading. False when the row needs its
// characters (out is then undefined).
bool ConvertImportBytes(const HeadingAnalysis& h, const std::string& lead, ByteFieldArray& fields, std::size_t count,
                        std::string& out, bool* book, UnreadCells* unread = nullptr);
// Does what ConvertImportBytes does on fields that are views of the row's bytes (SplitPlainCsvFields).
bool ConvertImportBytes(const HeadingAnalysis& h, std::string_view lead, std::vector<std::string_view>& fields,
                        std::size_t count, std::string& out, bool* book, UnreadCells* unread = nullptr);

}  // namespace roviva::addressbook
