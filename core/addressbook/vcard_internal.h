// The property lines of a vCard, their parameters and charsets, shared by the card reader and the file import.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/addressbook/vcard_reader.h"

namespace roviva::addressbook {

inline char UpperByte(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

inline bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperByte(a[i]) != UpperByte(b[i])) return false;
  return true;
}

inline std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Decodes quoted-printable (soft line breaks already joined); false on "=" without two hex digits.
bool DecodeQuotedPrintable(std::string_view in, std::string& out);

enum class Charset { Unnamed, Utf8, Cp932, Latin1, Unknown };

Charset CharsetOf(std::string_view name);

// Decodes bytes in the charset a value names into out; false when they do not decode. A value that
// names none is read by GuessCharset; *guess tells how (nothing for ASCII or a named charset).
// *ascii, when given, tells whether the bytes were ASCII alone.
bool DecodeIn(std::string_view bytes, Charset cs, Text& out, std::optional<GuessedCharset>* guess,
              bool* ascii = nullptr);

Text CharsetName(GuessedCharset g);

// Splits a value at the separators that are not escaped, then undoes the escapes; line breaks become
// spaces, as the work file keeps a person on one line. parts keeps its room between calls.
void Components(TextView v, bool structured, std::vector<Text>& parts, std::size_t& count, bool lists = false);

// The properties a card is read for; others (pictures, sounds of other kinds, keys) are passed over.
enum class Name : unsigned char {
  Other,
  N,
  FN,
  PhoneticLast,
  PhoneticFirst,
  Sound,
  Adr,
  Tel,
  Email,
  Org,
  Title,
  Note,
  Url,
  Nickname,
  Bday,
  Categories,
  Honorific,
  Joint,
  Print,
  Mourning,
  Season,
  Label,  // Apple's and Google's label of the property of its group
  Version,
};

// The name of a property line, without its group.
Name NameOfLine(std::string_view line);

// The name of a property line as the messages show it: without its group, in upper case.
Text PropertyName(std::string_view line);

bool HeaderSaysQuotedPrintable(std::string_view line);

// What the head of a property line tells before the line is gathered: its name (as NameOfLine gives
// it), and whether the name ends within this line, so that lines folded onto it cannot change it.
struct LineHead {
  Name name = Name::Other;
  bool nameEnds = false;
};

// Returns the head of a property line.
LineHead HeadOfLine(std::string_view line);

// The types of a property that matter here.
enum Type : unsigned {
  kTypeHome = 1,
  kTypeWork = 2,
  kTypeCell = 4,
  kTypeFax = 8,
  kTypeIrmcN = 16,
  kTypePager = 32,
};

// Returns the types an Apple or Google label gives a number ("_$!<HomeFAX>!$_", "homeFax", "Mobile").
unsigned TypesOfLabel(std::string_view label);

// One property line split into its parameters and value.
struct Property {
  Name name = Name::Other;
  unsigned types = 0;
  bool quotedPrintable = false, binary = false, hasCharset = false;
  std::string_view charset, value, group, sortAs;
};

// Splits a line at its first colon outside double quotes; false when there is none. A name already
// known from the line's head (not Other) is taken as it stands.
bool ParseProperty(std::string_view line, Property& p, Name known = Name::Other);

}  // namespace roviva::addressbook
