// The lines of the address list, and taking one person of the work file into the main window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/addressbook/csv_codec.h"
#include "core/addressbook/file_user.h"

namespace roviva::addressfiles {

// Persons shown at most; the heading line comes on top of them.
inline constexpr std::size_t kListEntryLimit = 500;
// The line that ends a list cut at the limit.
inline constexpr TextView kListOverLimitNotice = U"--５００件超えたものは表示できません--";
// The message for a missing work file or an empty list.
inline constexpr TextView kWorkFileMissing = U"住所録の入ったCSVファイルを正しく指定してください";
// The message for a double-click on the heading or on nothing.
inline constexpr TextView kChoosePerson = U"印刷する人を選択してください";

// Returns the list line of one work-file line: the name padded with spaces and cut to 20 bytes (a
// double-byte character cut in half becomes one space), two spaces, the company; for a person with
// neither name nor company, the two address lines.
Text ListLineOf(TextView workFileLine);

// The list lines of a work file.
struct AddressListLines {
  bool ok = false;          // false: the work file is missing or unreadable (the user was told)
  std::vector<Text> lines;  // the heading's line first
  bool overLimit = false;   // the notice line ends the list
};

// Reads the list lines of the work file, at most the heading and kListEntryLimit persons, then the
// notice when more follow.
AddressListLines LoadAddressListLines(const std::string& workFile, FileUser& user);

// What taking an entry puts into the main window.
struct PersonEntry {
  Text zip, address1, address2, office, name;
  Text remarks;  // fields 4 to 25 without 7, 8, 10, 11 and 12, each not blank, each ended by CR LF
};

// Returns the remarks text of a work-file row's fields.
Text RemarksOf(const FieldArray& fields);

// Returns the person on line index of the work file (0 is the heading line), or nothing when the
// file cannot be read or is shorter.
std::optional<PersonEntry> ReadPersonEntry(const std::string& workFile, std::size_t index);

}  // namespace roviva::addressfiles
