// The rows every import makes (CSV rows, vCards): the places a row is gathered in, and the rules
// that make a person of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/addressbook/contact.h"
#include "core/text/cp932.h"
#include "core/text/text.h"

namespace roviva::addressbook {

// Returns the place of a row that gathers a work-file column.
constexpr unsigned short PlaceOf(Column c) {
  return static_cast<unsigned short>(c);
}

// The places of a row beyond the work-file columns: the parts a row's meaning is gathered from
// before it is written.
enum Place : unsigned short {
  kNameFamily = kWorkFileColumns,
  kNameGiven,
  kNameMiddle,
  kKanaFamily,
  kKanaGiven,
  kKanaMiddle,
  kCompanyKana,
  kFormatted,
  kCompanyFormatted,
  kHonorific,
  kJointFamily,                   // joint names 1 to 5
  kJointName = kJointFamily + 5,  // joint names 1 to 5
  kJointHonorific = kJointName + 5,
  kPrint = kJointHonorific + 5,
  kMourning,
  kBirthday,   // a whole date, for 予備
  kBirthYear,  // or its parts, as Thunderbird writes them
  kBirthMonth,
  kBirthDay,
  kHomeFax,        // for 予備 when there is no birthday, else for 備考
  kExtraFax,       // faxes without a column of their own, each "FAX " and the number, for 備考
  kHomeStreet,     // the street part of the home address, to tell whether its parts hold one
  kCompanyStreet,  // the same of the company's
  kAnyPhone,       // a number whose label names no kind: 電話, else 自宅電話, else 備考3
  kRowFields,
};

// A row in the making: one value per place, in the form it is worked on in.
template <class S>
using RowPlacesOf = std::array<S, kRowFields>;
using RowPlaces = RowPlacesOf<Text>;

// Returns true when the value, trimmed and upper-cased, is the word (upper case ASCII). On code page
// 932 bytes this is exact too: a byte of a two-byte character is never an ASCII letter of the word
// after a lead byte, which is never one.
template <class C>
bool IsWord(std::basic_string_view<C> value, std::string_view word) {
  std::size_t b = 0, e = value.size();
  while (b < e && value[b] == C(' ')) ++b;
  while (e > b && value[e - 1] == C(' ')) --e;
  if (e - b != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(value[b + i]));
    if ((text::IsAsciiLower(c) ? c - 32 : c) != static_cast<char32_t>(word[i])) return false;
  }
  return true;
}

// The two forms a row is worked on in: characters, and for a code page 932 source its bytes (as
// RecodeCp932 gives them), which most rules take as they are and the rest take decoded.
struct CharForm {
  using String = Text;
  static Text Of(TextView t) { return Text(t); }
  // Returns true when every character is ASCII.
  static bool Ascii(const Text& s) {
    return std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x80; });
  }
  // Puts the reading in the form the work file keeps it in (half-width katakana, AppendKanaReading).
  static bool Reading(Text& s);
  // Applies a rule that looks at characters; true when the result fits the form.
  template <class F>
  static bool InChars(Text& s, F rule) {
    rule(s);
    return true;
  }
  // True when the address-break rule may apply.
  static bool MayBreak(const Text&) { return true; }
};

struct Cp932Form {
  using String = std::string;
  static std::string Of(TextView t) { return text::EncodeCp932(t).value_or(std::string()); }
  // Returns true when every byte is ASCII.
  static bool Ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }
  // Does what CharForm::Reading does on the characters, a character's bytes at a time; false when
  // the result has no code page 932 form.
  static bool Reading(std::string& s);
  template <class F>
  static bool InChars(std::string& s, F rule) {
    if (s.empty()) return true;
    thread_local Text t;
    text::DecodeCp932Into(s, t);
    rule(t);
    s.clear();
    return text::AppendCp932(t, s);
  }
  static bool MayBreak(const std::string& s) { return s.find("\\n") != std::string::npos; }
};

// The fixed values of a row in one form.
template <class Form>
struct RowWords {
  typename Form::String personal = Form::Of(U"私用"), business = Form::Of(U"仕事"), noFlags = Form::Of(U"0|0");
  // Values of a print or mourning column that say no, besides 0, FALSE, NO and OFF in any case.
  std::array<typename Form::String, 5> no = {Form::Of(U"×"), Form::Of(U"しない"), Form::Of(U"いいえ"),
                                             Form::Of(U"不要"), Form::Of(U"印刷しない")};
  typename Form::String printOff = Form::Of(U"0"), mourningOn = Form::Of(U"1");
};

// Puts into target the parts that are not empty, one space between them; false when all are empty.
template <class S>
bool JoinParts(S& target, std::initializer_list<const S*> parts) {
  using C = typename S::value_type;
  bool any = false;
  for (const S* p : parts) any = any || !p->empty();
  if (!any) return false;
  target.clear();
  for (const S* p : parts) {
    if (p->empty()) continue;
    if (!target.empty()) target += C(' ');
    target += *p;
  }
  return true;
}

template <class Form, class S>
bool SaysNo(const S& v, const RowWords<Form>& w) {
  using C = typename S::value_type;
  const std::basic_string_view<C> view(v);
  if (IsWord(view, "0") || IsWord(view, "FALSE") || IsWord(view, "NO") || IsWord(view, "OFF")) return true;
  return std::find(w.no.begin(), w.no.end(), v) != w.no.end();
}

// One value joined into an address line, and whether its column is a part of the address
// (prefecture, city, street …) rather than a column of its own.
template <class S>
struct AddressPiece {
  const S* value;
  bool part;
};

// Returns true when a value is written in Latin letters: it holds a letter of them and nothing of
// Japanese (for code page 932 bytes: nothing but ASCII).
template <class S>
bool IsLatinWritten(const S& v) {
  bool letter = false;
  for (const auto ch : v) {
    const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<typename S::value_type>>(ch));
    if (sizeof(ch) == 1 ? c >= 0x80 : c >= 0x0250) return false;
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c >= 0xC0) letter = true;
  }
  return letter;
}

// Puts in front of target the pieces of an address line given in postal order, each trimmed, empty ones
// left out: Japanese parts as one run (東京都港区芝公園4-2-8); a blank between parts written in Latin
// letters and beside a column that is no part; an address all of Latin parts in Western order, the
// street first (1-2-3 Shibakoen Minato-ku Tokyo).
template <class S, class V>
void JoinAddress(S& target, AddressPiece<V>* pieces, std::size_t count) {
  using C = typename S::value_type;
  thread_local S value, line;
  std::size_t kept = 0;
  bool western = true;
  for (std::size_t i = 0; i < count; ++i) {
    const V& v = *pieces[i].value;
    if (v.find_first_not_of(C(' ')) == V::npos) continue;
    pieces[kept++] = pieces[i];
    western = western && pieces[i].part && IsLatinWritten(v);
  }
  line.clear();
  if (western && kept > 1)
    for (std::size_t i = 0; i < kept / 2; ++i) std::swap(pieces[i], pieces[kept - 1 - i]);
  for (std::size_t i = 0; i < kept; ++i) {
    value = *pieces[i].value;
    text::TrimInPlace(value);
    if (i > 0 && (western || !pieces[i].part || !pieces[i - 1].part ||
                  (IsLatinWritten(*pieces[i].value) && IsLatinWritten(*pieces[i - 1].value))))
      line += C(' ');
    line += value;
  }
  // Whatever the line held already (columns beyond those gathered) follows.
  if (!target.empty()) line += C(' ');
  line += target;
  target.swap(line);
}

// Appends a fax number that has no column of its own to the faxes for 備考, marked "FAX ".
template <class S, class V>
void AddExtraFax(S& faxes, const V& number) {
  using C = typename S::value_type;
  if (!faxes.empty()) faxes += C(' ');
  for (const char c : std::string_view("FAX ")) faxes += C(c);
  faxes += number;
}

// Returns true for a date whose every digit is 0, as Outlook writes an empty one (0/0/00).
template <class S>
bool IsZeroDate(const S& v) {
  using C = typename S::value_type;
  std::size_t zeros = 0, separators = 0;
  for (const C c : v) {
    if (c == C('0'))
      ++zeros;
    else if (c == C('/') || c == C('-') || c == C('.'))
      ++separators;
    else
      return false;
  }
  return zeros > 0 && separators == 2;
}

// Sets 分類 from the value of a category column: TRUE and 1 are 私用, FALSE is 仕事, others stay.
template <class Form, class S = typename Form::String, class V>
void SetCategory(S& place, const V& value) {
  using C = typename S::value_type;
  static const RowWords<Form> words;
  const std::basic_string_view<C> v(value);
  if (IsWord(v, "TRUE") || IsWord(v, "1"))
    place = words.personal;
  else if (IsWord(v, "FALSE"))
    place = words.business;
  else
    place = value;
}

// Applies the rules every import follows to a gathered row: values trimmed, names and readings made
// of their parts, the company's address for a person without a home address, the reading half-width katakana,
// 分類 私用 unless categoryGiven, digits made ASCII, dates written alike, an address broken at "\n".
// False when the row needs the character form (only a row of bytes may).
template <class Form>
bool SettleRow(RowPlacesOf<typename Form::String>& row, bool categoryGiven);
extern template bool SettleRow<CharForm>(RowPlaces& row, bool categoryGiven);
extern template bool SettleRow<Cp932Form>(RowPlacesOf<std::string>& row, bool categoryGiven);

// Returns the person of a settled row of characters; the company's address and the columns after it
// are left empty, as the import writes none of them.
Contact ContactOfRow(RowPlaces& row);

// Gives a row back the fields ContactOfRow took from it, so that a row used again keeps their room.
void ReturnRow(Contact& c, RowPlaces& row);

// Puts into out the work-file line, in code page 932 bytes, of a settled row of such bytes: the line
// WriteContactRow writes for ContactOfRow of its characters. Returns true when the line carries the
// address book's own columns.
bool WriteRowBytes(RowPlacesOf<std::string>& row, std::string& out);

// Puts into out the work-file line of a settled row of characters, the line WriteContactRow writes for
// ContactOfRow of it (a row without seasons). Returns true when the line carries the address book's
// own columns.
bool WriteRowText(RowPlaces& row, Text& out);

// Normalises a birthday or other date of 予備, in place.
void NormaliseDate(Text& f);
// Does what NormaliseDate does to a value of ASCII bytes.
void NormaliseAsciiDate(std::string& f);

}  // namespace roviva::addressbook
