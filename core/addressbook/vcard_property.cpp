/*
 * Turns the raw bytes of one vCard property line into its name, parameters and value, and a
 * value's bytes into text. ParseProperty cuts the line into views; the charset it finds is meant
 * for CharsetOf, whose result steers DecodeIn, and Components then cuts the decoded text into
 * fields. Quoted-printable has to be undone before the charset is applied, since its escapes stand
 * for bytes and not letters. NameOfLine, HeadOfLine and HeaderSaysQuotedPrintable look at the head
 * alone, so a caller can judge a line before its folded lines are gathered. The functions share no
 * changing state, only constant tables, and results go into the caller's objects.
 */
#include "core/addressbook/vcard_internal.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/cp932.h"
#include "core/text/text.h"

namespace roviva::addressbook {

namespace {

// Changes ASCII letters only; bytes of 0x80 and above pass through, so UTF-8 in a name stays
// whole.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = UpperByte(c);
  return u;
}

// Returns 0 to 15, or -1 for a byte that is no hex digit; both letter cases are taken.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = UpperByte(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The ASCII letters a value takes as they stand, by structured * 2 + lists: not controls, not the
// backslash, not the separators the value has.
constexpr auto kPlainAscii = [] {
  std::array<std::array<bool, 128>, 4> t{};
  for (std::size_t k = 0; k < t.size(); ++k)
    for (char c = 0x20; c < 0x7F; ++c)
      t[k][static_cast<std::size_t>(c)] = c != '\\' && !((k & 1) != 0 && c == ',') && !((k & 2) != 0 && c == ';');
  return t;
}();

// The length, and where needed one letter, picks a single candidate, which is then compared in
// full. A new name must go under the case of its exact length and be written in upper case, or the
// checks at the end turn it into Other.
Name NameOf(std::string_view name) {
  // Told apart by length and a letter, so that a name is held against one word at most.
  std::string_view word;
  Name n = Name::Other;
  auto is = [&](std::string_view w, Name v) {
    word = w;
    n = v;
  };
  const char first = name.empty() ? '\0' : UpperByte(name.front());
  switch (name.size()) {
    case 1:
      is("N", Name::N);
      break;
    case 2:
      is("FN", Name::FN);
      break;
    case 3:
      if (first == 'T') is("TEL", Name::Tel);
      if (first == 'A') is("ADR", Name::Adr);
      if (first == 'O') is("ORG", Name::Org);
      if (first == 'U') is("URL", Name::Url);
      break;
    case 4:
      if (first == 'N') is("NOTE", Name::Note);
      if (first == 'B') is("BDAY", Name::Bday);
      break;
    case 5:
      if (first == 'S') is("SOUND", Name::Sound);
      if (first == 'E') is("EMAIL", Name::Email);
      if (first == 'T') is("TITLE", Name::Title);
      break;
    case 7:
      is("VERSION", Name::Version);
      break;
    case 8:
      is("NICKNAME", Name::Nickname);
      break;
    case 9:
      is("X-ABLABEL", Name::Label);
      break;
    case 10:
      is("CATEGORIES", Name::Categories);
      break;
    case 14:
      // The names of 14 letters share their first nine, "X-ROVIVA-", so the letter at index 9 is
      // the first that tells them apart.
      if (UpperByte(name[9]) == 'J') is("X-ROVIVA-JOINT", Name::Joint);
      if (UpperByte(name[9]) == 'P') is("X-ROVIVA-PRINT", Name::Print);
      break;
    case 15:
      is("X-ROVIVA-SEASON", Name::Season);
      break;
    case 17:
      is("X-ROVIVA-MOURNING", Name::Mourning);
      break;
    case 18:
      is("X-ROVIVA-HONORIFIC", Name::Honorific);
      break;
    case 20:
      is("X-PHONETIC-LAST-NAME", Name::PhoneticLast);
      break;
    case 21:
      is("X-PHONETIC-FIRST-NAME", Name::PhoneticFirst);
      break;
    default:
      break;
  }
  // Covers a length without a candidate, and keeps the loop below from reading past the end of
  // word.
  if (n == Name::Other || name.size() != word.size()) return Name::Other;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (UpperByte(name[i]) != word[i]) return Name::Other;  // the words are in upper case already
  return n;
}

// Returns true when the text holds the word, ASCII letters in any case.
bool HasWord(std::string_view text, std::string_view word) {
  // Finds the word inside longer ones too, which labels such as "homeFax" rely on. The bound is
  // written as a sum because text.size() - word.size() would wrap round when the text is the
  // shorter.
  if (word.empty()) return true;
  const char first = UpperByte(word.front());
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
    if (UpperByte(text[i]) == first && SameWord(text.substr(i, word.size()), word)) return true;
  return false;
}

// Needs the whole word, unlike HasWord. An unknown type gives 0, so or-ing it into a set of types
// changes nothing.
unsigned TypeOf(std::string_view t) {
  if (SameWord(t, "HOME")) return kTypeHome;
  if (SameWord(t, "WORK")) return kTypeWork;
  if (SameWord(t, "CELL")) return kTypeCell;
  if (SameWord(t, "FAX")) return kTypeFax;
  if (SameWord(t, "X-IRMC-N")) return kTypeIrmcN;
  if (SameWord(t, "PAGER")) return kTypePager;
  return 0;
}

}  // namespace

// "=E3=81=82" becomes the three bytes E3 81 82, which are one letter only after the charset is
// applied. When it returns false, out still holds the bytes decoded before the bad escape.
bool DecodeQuotedPrintable(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '=') {
      out += in[i];
      continue;
    }
    if (i + 1 == in.size()) break;  // a soft break with nothing after it
    // One byte after "=" is not enough: "=4" at the end fails here, before in[i + 2] could be read
    // out of range.
    if (i + 2 >= in.size()) return false;
    const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Never returns Unnamed: an empty or unfamiliar name is Unknown, so a value without a charset must
// be told apart by the caller. ASCII counts as UTF-8 because its bytes mean the same there.
Charset CharsetOf(std::string_view name) {
  const std::string_view n = TrimBytes(name);
  for (const std::string_view u8 : {"UTF-8", "UTF8", "US-ASCII", "ASCII"})
    if (SameWord(n, u8)) return Charset::Utf8;
  for (const std::string_view sj : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS932", "X-SJIS",
                                    "CSSHIFTJIS", "MS_KANJI", "SHIFT_JIS-2004"})
    if (SameWord(n, sj)) return Charset::Cp932;
  for (const std::string_view l1 : {"ISO-8859-1", "LATIN1", "ISO8859-1"})
    if (SameWord(n, l1)) return Charset::Latin1;
  return Charset::Unknown;
}

// guess must point to an object, as it is reset at once; ascii may be null.
bool DecodeIn(std::string_view bytes, Charset cs, Text& out, std::optional<GuessedCharset>* guess, bool* ascii) {
  out.clear();
  guess->reset();
  const bool plain =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) *ascii = plain;
  // Comes before the switch so that a value of ASCII alone decodes even when its charset is
  // Unknown, and leaves no guess to report.
  if (plain) {
    out.assign(bytes.begin(), bytes.end());
    return true;
  }
  switch (cs) {
    case Charset::Latin1:
      // Latin-1 bytes equal their code points, 0xE9 being U+00E9. The step through unsigned char
      // keeps a negative char from widening into a huge value.
      for (const char c : bytes) out += static_cast<char32_t>(static_cast<unsigned char>(c));
      return true;
    case Charset::Utf8:
      return text::DecodeUtf8Into(bytes, out);
    case Charset::Cp932:
      return text::DecodeCp932Into(bytes, out);
    // Cannot fail, as GuessCharset ends in a decoding that takes whatever bytes it gets.
    case Charset::Unnamed:
      *guess = GuessCharset(bytes, out);
      return true;
    case Charset::Unknown:
      break;
  }
  return false;
}

Text CharsetName(GuessedCharset g) {
  switch (g) {
    case GuessedCharset::Utf8:
      return U"UTF-8";
    case GuessedCharset::Cp932:
      return U"Shift_JIS";
    case GuessedCharset::Windows1252:
      return U"Windows-1252";
  }
  return {};
}

// With structured and lists set, "Richter;Anna, Maria;" gives count 3: "Richter", "Anna Maria" and
// an empty part. count is at least 1, even for an empty value. Only the first count entries of
// parts are valid; those after them may hold text of an earlier call.
void Components(TextView v, bool structured, std::vector<Text>& parts, std::size_t& count, bool lists) {
  count = 1;
  if (parts.empty()) parts.emplace_back();
  parts[0].clear();
  bool afterList = false;
  // Letters that are taken as they stand go over in runs.
  const std::array<bool, 128>& plainAscii = kPlainAscii[(structured ? 2 : 0) + (lists ? 1 : 0)];
  auto plain = [&](char32_t c) { return c >= 0x80 || plainAscii[c]; };
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Just after a list comma the run is not taken, because a blank is a plain letter here and
    // would be added to the one the comma already left.
    if (!afterList && plain(v[i])) {
      std::size_t j = i + 1;
      while (j < v.size() && plain(v[j])) ++j;
      parts[count - 1].append(v.data() + i, j - i);
      // The loop's own ++i then lands on j, the first letter not copied.
      i = j - 1;
      continue;
    }
    char32_t c = v[i];
    // An escaped separator is added as a letter and so never splits: "A\;B" stays one part. A lone
    // backslash at the end has nothing to escape and is kept by the last lines of the loop.
    if (c == U'\\' && i + 1 < v.size()) {
      const char32_t n = v[++i];
      parts[count - 1] += (n == U'n' || n == U'N') ? U' ' : n;
      afterList = false;
      continue;
    }
    // The values of a list (middle names "Richter,James") are parts of one name: a blank between them.
    if (lists && c == U',') {
      // No blank is added to an empty part or after another blank, so "A,,B" gives "A B".
      if (!parts[count - 1].empty() && parts[count - 1].back() != U' ') parts[count - 1] += U' ';
      afterList = true;
      continue;
    }
    if (afterList && c == U' ') continue;
    afterList = false;
    if (structured && c == U';') {
      // Parts are added only when the vector is too short; otherwise the old one is cleared and
      // its memory used again.
      if (parts.size() <= count) parts.emplace_back();
      parts[count++].clear();
      continue;
    }
    if (c < 0x20 || c == 0x7F) c = U' ';
    parts[count - 1] += c;
  }
  for (std::size_t i = 0; i < count; ++i) text::TrimInPlace(parts[i]);
}

// The name ends at the first ";" or ":", or with the line when it has neither. What stands before
// the last dot is the group: "item1.TEL;TYPE=HOME:1" gives Tel.
Name NameOfLine(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ';' && line[end] != ':') ++end;
  std::string_view name = TrimBytes(line.substr(0, end));
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return NameOf(name);
}

Text PropertyName(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ';' && line[end] != ':') ++end;
  std::string_view name = TrimBytes(line.substr(0, end));
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return text::FromUtf8(Upper(name));
}

// Looks through the whole head, so it finds both "ENCODING=QUOTED-PRINTABLE" and the bare word.
// Without a colon the whole line counts as head.
bool HeaderSaysQuotedPrintable(std::string_view line) {
  return HasWord(line.substr(0, line.find(':')), "QUOTED-PRINTABLE");
}

LineHead HeadOfLine(std::string_view line) {
  LineHead h;
  std::size_t end = 0;
  while (end < line.size() && line[end] != ';' && line[end] != ':') ++end;
  std::string_view name = TrimBytes(line.substr(0, end));
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  h.name = NameOf(name);
  // False when the line stops before ";" or ":": "TE" could still become "TEL" by a folded line.
  h.nameEnds = end < line.size();
  return h;
}

// Types add up: "homeFax" gives kTypeFax | kTypeHome, 8 + 1 = 9.
unsigned TypesOfLabel(std::string_view label) {
  unsigned t = 0;
  if (HasWord(label, "FAX")) t |= kTypeFax;
  if (HasWord(label, "HOME")) t |= kTypeHome;
  if (HasWord(label, "WORK")) t |= kTypeWork;
  if (HasWord(label, "MOBILE") || HasWord(label, "CELL") || HasWord(label, "IPHONE")) t |= kTypeCell;
  if (HasWord(label, "PAGER")) t |= kTypePager;
  return t;
}

// "item1.TEL;TYPE=HOME,FAX:03-1111-2222" gives group "item1", name Tel, types 1 + 8 = 9 and the
// value after the colon. The views in p point into line, which must outlive them. On false p keeps
// what it held.
bool ParseProperty(std::string_view line, Property& p, Name known) {
  bool quoted = false;
  std::size_t colon = line.find(':');
  // A colon inside a quoted parameter value does not end the head: look again only where a quote
  // comes before the first colon. The head then holds that quote; else it holds none.
  const bool anyQuote = colon != std::string_view::npos && line.substr(0, colon).find('"') != std::string_view::npos;
  if (anyQuote) {
    colon = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == ':' && !quoted) {
        colon = i;
        break;
      }
    }
  }
  if (colon == std::string_view::npos) return false;
  p = Property{};
  p.value = line.substr(colon + 1);
  const std::string_view head = line.substr(0, colon);
  auto addTypes = [&](std::string_view list) {
    std::size_t b = 0;
    // Runs one step past the end so that the last type, which no comma follows, is added too.
    for (std::size_t i = 0; i <= list.size(); ++i) {
      if (i == list.size() || list[i] == ',') {
        std::string_view t = TrimBytes(list.substr(b, i - b));
        // Quotes are taken off one side at a time: TYPE="HOME","FAX" has lost its outer pair by
        // now, leaving HOME" and "FAX.
        if (!t.empty() && t.front() == '"') t.remove_prefix(1);
        if (!t.empty() && t.back() == '"') t.remove_suffix(1);
        p.types |= TypeOf(t);
        b = i + 1;
      }
    }
  };
  auto setEncoding = [&](std::string_view e) {
    // Both flags are set anew each time, so the last encoding named in the head wins.
    p.quotedPrintable = SameWord(e, "QUOTED-PRINTABLE") || SameWord(e, "QP");
    p.binary = SameWord(e, "BASE64") || SameWord(e, "B");
  };
  quoted = false;
  std::size_t start = 0;
  bool first = true;
  // The round with i equal to head.size() closes the last piece, which has no ";" after it.
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (!anyQuote) {
      // Without quotes every ";" is a separator, so i jumps straight to the next one instead of
      // stepping through the letters.
      i = std::min(head.find(';', i), head.size());
    } else {
      if (i < head.size() && head[i] == '"') quoted = !quoted;
      if (i < head.size() && (head[i] != ';' || quoted)) continue;
    }
    const std::string_view piece = TrimBytes(head.substr(start, i - start));
    start = i + 1;
    if (first) {
      first = false;
      std::string_view name = piece;
      if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        p.group = name.substr(0, dot);
        name.remove_prefix(dot + 1);
      }
      p.name = known != Name::Other ? known : NameOf(name);
      continue;
    }
    const std::size_t eq = piece.find('=');
    // vCard 2.1 writes parameters without a key, as in "TEL;HOME;FAX:", so a bare word is an
    // encoding or else a type.
    if (eq == std::string_view::npos) {
      if (SameWord(piece, "QUOTED-PRINTABLE") || SameWord(piece, "BASE64"))
        setEncoding(piece);
      else
        addTypes(piece);
      continue;
    }
    const std::string_view key = TrimBytes(piece.substr(0, eq));
    std::string_view val = TrimBytes(piece.substr(eq + 1));
    if (val.size() >= 2 && val.front() == '"' && val.back() == '"') val = val.substr(1, val.size() - 2);
    if (SameWord(key, "TYPE")) {
      addTypes(val);
    } else if (SameWord(key, "ENCODING")) {
      setEncoding(val);
    } else if (SameWord(key, "CHARSET")) {
      p.charset = val;
      // Tells "CHARSET=" with an empty value from no CHARSET at all, as p.charset is empty in
      // both.
      p.hasCharset = true;
    } else if (SameWord(key, "SORT-AS")) {
      p.sortAs = val;
    }
  }
  return true;
}

// Never fails: byte 0x80 becomes U+20AC, while an unassigned byte such as 0x81 and those from 0xA0
// up keep their own number as code point.
Text DecodeWindows1252(std::string_view bytes) {
  // U+0080 to U+009F as Windows-1252 has them; 0 where the byte is unassigned.
  static constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  Text out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const char16_t high = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : 0;
    out += high != 0 ? static_cast<char32_t>(high) : static_cast<char32_t>(b);
  }
  return out;
}

// Goes from the strictest encoding to the loosest: text in another encoding seldom forms valid
// UTF-8, while Windows-1252 takes everything and would hide the others if tried earlier. For
// "señor" in Windows-1252, the bytes F1 6F would pair up in CP932 as one letter of the private
// range; the range check turns that down, and the last step keeps both letters.
GuessedCharset GuessCharset(std::string_view bytes, Text& out) {
  if (text::DecodeUtf8Into(bytes, out)) return GuessedCharset::Utf8;
  // A lead byte of the user-defined rows takes the byte after it: the next letter would vanish.
  if (text::DecodeCp932Into(bytes, out) &&
      std::none_of(out.begin(), out.end(), [](char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }))
    return GuessedCharset::Cp932;
  out = DecodeWindows1252(bytes);
  return GuessedCharset::Windows1252;
}

}  // namespace roviva::addressbook
