// The lines of the address list, and taking one person of the work file into the main window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/addressbook/contact.h"
#include "core/addressbook/file_user.h"
#include "core/error/result.h"

namespace roviva::addressbook {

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
// Returns the list line of a person, as ListLineOf of their line does.
Text ListLineOf(const Contact& person);

// The list lines of a work file.
struct AddressListLines {
  std::vector<Text> lines;  // the heading's line first
  bool overLimit = false;   // the notice line ends the list
};

// Reads the list lines of the work file as the address book reads it, at most the heading and
// kListEntryLimit persons, then the notice when more follow; lines the book cannot read are told and
// left out. The book's error when the work file is missing or unreadable, the user told
// kWorkFileMissing.
error::Result<AddressListLines> LoadAddressListLines(const std::string& workFile, FileUser& user);

// Returns the remarks a person brings into the main window: 愛称 to 会社内線 in column order, without
// the flags and the columns the card prints (会社名, 〒, 住所１, 住所２), each not blank, each ended by
// CR LF.
Text RemarksOf(const Contact& c);

}  // namespace roviva::addressbook
