// vCard files (versions 2.1, 3.0 and 4.0, as phones and contact programs write them) read into the
// work file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/contact.h"
#include "core/addressbook/import_target.h"

namespace roviva::addressbook {

// Longest property of a card that is read, after unfolding; a longer one makes the card bad. Pictures
// and other properties that are not read may be of any length.
inline constexpr std::size_t kMaxVCardProperty = 1 << 20;

// Returns true when the file is a vCard: its name ends in .vcf, or it begins with BEGIN:VCARD.
bool LooksLikeVCard(const std::string& path);

// One card as the reader hands it on: its number in the file (from 1), the line of its BEGIN, the
// name it shows in messages, and either the person or what was wrong with it. A person with seasons'
// marks comes as a contact, whose seasons the import lays out in its columns; any other as its
// work-file line. A bad card, or one that holds nothing, has neither.
struct VCardResult {
  std::size_t number = 0;
  std::size_t line = 0;
  Text name;
  std::optional<Contact> contact;  // a person with seasons' marks
  Text row;                        // the work-file line of a person without them
  bool bookColumns = false;        // the line carries the address book's own columns
  Text error;                      // why the card cannot be read; empty for a good card
  std::vector<Text> guessed;       // the properties whose charset was guessed, each with the one taken
};

// The charsets a value that names none is read in, tried in this order.
enum class GuessedCharset { Utf8, Cp932, Windows1252 };

// Decodes bytes that name no charset into out: UTF-8 when they are valid UTF-8, else code page 932
// when they decode there without private-use characters, else Windows-1252; returns which.
GuessedCharset GuessCharset(std::string_view bytes, Text& out);

// Returns the text of Windows-1252 bytes; its five unassigned bytes stand for the C1 controls of their
// values.
Text DecodeWindows1252(std::string_view bytes);

// Reads the cards of a vCard file's lines (given one by one, without their line ends) and hands each
// card on when its END is read, or when it turns out to have none.
class VCardReader {
 public:
  using Sink = std::function<void(const VCardResult&)>;
  // fileIsUtf8: the file is UTF-8 (its values that name no charset are guessed all the same, but a
  // guess of code page 932 is told); addressPartsBlank: ImportOptions::addressPartsBlank.
  VCardReader(bool fileIsUtf8, Sink sink, bool addressPartsBlank = false);
  ~VCardReader();
  VCardReader(const VCardReader&) = delete;
  VCardReader& operator=(const VCardReader&) = delete;

  void Line(std::string_view line);
  // Goes on as if linesBefore lines and cardsBefore cards had been read (a card read apart).
  void Restart(std::size_t linesBefore, std::size_t cardsBefore);
  // Ends the file: a card still open has no END.
  void Finish();

 private:
  struct State;
  State* s_;
};

// Imports a vCard file into the work file at workFile, as ImportCsvAddressBook does a CSV file: bad
// cards are told (naming each) and left out, the good ones are all written.
ImportResult ImportVCardFile(const std::string& source, const std::string& workFile, FileUser& user,
                             const ImportOptions& options = {});

}  // namespace roviva::addressbook
