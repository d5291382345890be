// Cutting address-book lines into fields and the width conversions the import applies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/contact.h"
#include "core/text/text.h"

namespace roviva::addressbook {

using text::Text;
using text::TextView;

// A field array: element 0 is unused, fields count from 1 up to size() - 1, which the caller fixes.
using FieldArray = std::vector<Text>;

// Returns the number (from 1) of a column's field in a row of the work file.
constexpr std::size_t FieldNumber(Column c) {
  return static_cast<std::size_t>(c) + 1;
}

// The fields a row of the work file always has: カナ名 to 会社役職; the company's address and the
// columns after it are written only when one of them holds something.
inline constexpr std::size_t kShortRowFields = FieldNumber(Column::Title);

// The upper bound of the import's field arrays (headings, data rows).
inline constexpr std::size_t kImportFieldBound = 200;
// The upper bound of the address list's field array.
inline constexpr std::size_t kListFieldBound = 300;

// Returns a field array with elements 0 to bound, all empty.
inline FieldArray MakeFieldArray(std::size_t bound) {
  return FieldArray(bound + 1);
}

// What SplitCsvFields saw beyond the fields it stored.
struct CsvLineInfo {
  std::size_t fieldCount = 0;  // fields the line holds, those beyond the array included
  bool unclosedQuote = false;  // a quote opened and never closed
};

// Empties every element of fields, then fills fields 1, 2, ... with the comma- or TAB-separated
// fields of one line, quotes removed; fields beyond the array's bound are dropped.
CsvLineInfo SplitCsvFields(TextView line, FieldArray& fields);

// A field array of code page 932 bytes. Comma, TAB, quote and space never occur inside a two-byte
// character (trail bytes are 0x40 and above), so splitting and quoting the bytes gives exactly the
// bytes of splitting and quoting the characters.
// filled tells how many of fields 1, 2, ... can hold a value, so that a row loop empties only those
// the last line filled.
using ByteFieldArray = std::vector<std::string>;
CsvLineInfo SplitCsvFields(std::string_view line, ByteFieldArray& fields, std::size_t filled = SIZE_MAX);

// Splits a line as SplitCsvFields does into views of its bytes, when every field of it is either
// wholly quoted with no quote inside or unquoted with no quote at all (as the work file writes its
// rows); false for any other line, whose fields are then unspecified. Views beyond the array are
// counted in *count only; filled is as for SplitCsvFields.
bool SplitPlainCsvFields(std::string_view line, std::vector<std::string_view>& fields, std::size_t* count,
                         std::size_t filled = SIZE_MAX);

// Returns whether the bytes hold an odd number of double quotes, that is whether a quote opened in
// them is still open at their end.
bool OddQuotes(std::string_view bytes);

// Appends the value enclosed in double quotes, each quote in it doubled, so that SplitCsvFields reads
// it back exactly.
void AppendQuotedField(Text& out, TextView value);
void AppendQuotedField(std::string& out, std::string_view value);

// Appends the value as AppendQuotedField does, its line breaks made blanks, as a work-file line holds
// a person on one line.
void AppendOneLineField(Text& out, TextView value);

// Returns the text with full-width ASCII, katakana and punctuation made half-width (voiced katakana
// become two characters): the width folds AsciiToHalfWidth and KanaToHalfWidth.
Text ToHalfWidth(TextView t);

// Appends ToHalfWidth of the text to out.
void AppendHalfWidth(TextView t, Text& out);

// Appends a reading as カナ名 keeps it: hiragana made katakana, then ToHalfWidth (やまだ → ﾔﾏﾀﾞ).
void AppendKanaReading(TextView t, Text& out);

// Returns the text trimmed of spaces, with full-width digits, slashes, hashes, asterisks, hyphens,
// long-vowel marks, brackets and ideographic spaces made ASCII.
Text NarrowDigits(TextView t);
// Does what NarrowDigits does to the text in place.
void NarrowDigitsInPlace(Text& t);

}  // namespace roviva::addressbook
