// The import of an exported address book (CSV or TAB-separated, with a heading line) into the work file.
#pragma once

#include <string>

#include "core/addressbook/csv_headings.h"
#include "core/addressbook/csv_rows.h"
#include "core/addressbook/file_user.h"
#include "core/addressbook/import_target.h"
#include "core/addressbook/work_file.h"

namespace roviva::addressbook {

// The open-file dialog's filter for choosing the source.
inline constexpr text::TextView kImportFileFilter =
    U"住所録 (*.csv *.txt *.vcf)|*.csv;*.txt;*.vcf|CSVファイル (*.csv)|*.csv|テキスト (*.csv;*.txt)|*.csv;*.txt|"
    U"vCard (*.vcf)|*.vcf|全て (*.*)|*.*||";

// Imports source (CSV, or a vCard file) into the work file at workFile, telling the user each skipped
// line and every failure; the work file is replaced only when the whole source was read and written.
ImportResult ImportCsvAddressBook(const std::string& source, const std::string& workFile, FileUser& user,
                                  const ImportOptions& options);
// Imports as ImportCsvAddressBook does with the other options at their defaults.
inline ImportResult ImportCsvAddressBook(const std::string& source, const std::string& workFile, FileUser& user,
                                         BookMode mode = BookMode::Replace) {
  return ImportCsvAddressBook(source, workFile, user, ImportOptions{.mode = mode});
}

}  // namespace roviva::addressbook
