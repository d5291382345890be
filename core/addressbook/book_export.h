// Writing the people of the work file out for other programs: a Google Contacts CSV, vCard 3.0, or
// the book's own CSV for spreadsheets.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/contact.h"
#include "core/addressbook/file_user.h"
#include "core/error/result.h"

namespace roviva::addressbook {

enum class ExportFormat { GoogleCsv, VCard, BookCsv };

// Returns the format named google-csv, vcard or book-csv, or nothing.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// Returns what a format writes before the first person (a CSV's BOM and headings, naming the book's
// own columns and the seasons when asked).
std::string ExportHeading(ExportFormat format, bool bookColumns, std::span<const int> seasons = {});
// Returns the bytes of one person in a format, the book's CSV with the cells of the seasons given.
std::string ExportRecord(ExportFormat format, const Contact& c, bool bookColumns, std::span<const int> seasons = {});

// The bytes of each format: the CSVs in UTF-8 with a BOM, the cards in UTF-8, lines ended by CR LF.
std::string GoogleCsvOf(const std::vector<Contact>& people);
std::string VCardsOf(const std::vector<Contact>& people);
std::string BookCsvOf(const std::vector<Contact>& people);

// Writes the people of the work file, as the address book reads them, into target person by person;
// target is replaced only once it is whole. Returns the number of people written, or
// error::ExportStopped (Unreadable: the work file; Unwritable: target) with target untouched, the
// user told why.
error::Result<std::size_t> ExportBook(const std::string& workFile, ExportFormat format, const std::string& target,
                                      FileUser& user);

}  // namespace roviva::addressbook
