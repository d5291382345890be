// The form the address book searches in: one folded UTF-8 string a text, so that a search is a byte scan.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/addressbook/contact.h"
#include "core/text/text.h"

namespace roviva::addressbook {

using text::Text;
using text::TextView;

// The separators of the book's search forms, kept one after another in one block: between the fields
// of one person, and after each person.
inline constexpr char kFieldMark = '\x1F';
inline constexpr char kPersonMark = '\x1E';
// The fields searched, in the order their forms follow one another; the postal code's digits alone
// come last.
inline constexpr Column kSearched[] = {Column::Name,     Column::Kana,     Column::Office,
                                       Column::Address1, Column::Address2, Column::Zip};
inline constexpr std::size_t kNameSegment = 0, kKanaSegment = 1, kZipDigitsSegment = 6;

// Appends the form a text is searched in (UTF-8): katakana and half-width katakana as hiragana,
// full-width ASCII as ASCII, ASCII letters in lower case, kanji variants in their common form (髙 as
// 高, 﨑 as 崎: text/kanji_variants.tsv), spaces and control characters left out.
void AppendSearchForm(TextView t, std::string& out);
// Returns the search form of a text.
std::string SearchForm(TextView t);
// Does what AppendSearchForm does, for ASCII bytes.
void AppendAsciiSearchForm(std::string_view bytes, std::string& out);
// Does what AppendSearchForm does for the characters of code page 932 bytes, without decoding them
// first; false when the bytes are no code page 932 (out then holds part of the form).
bool AppendCp932SearchForm(std::string_view bytes, std::string& out);
// Returns whether every byte is ASCII.
bool IsAscii(std::string_view bytes);
// Returns whether a search form holds digits and hyphens only, at least one digit.
bool IsDigitsAndHyphens(std::string_view form);
// Returns the digits of a search form.
std::string DigitsOnly(std::string_view form);
// Returns where the needle first occurs in the bytes, or std::string_view::npos; an empty needle is
// found at 0.
std::size_t FindBytes(std::string_view bytes, std::string_view needle);

}  // namespace roviva::addressbook
