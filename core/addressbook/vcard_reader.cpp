#include "core/addressbook/vcard_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <vector>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/import_rows.h"
#include "core/addressbook/ordered_work.h"
#include "core/addressbook/season.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/work_file.h"
#include "core/error/errors.h"
#include "core/text/cp932.h"
#include "core/text/file_text.h"
#include "core/text/line_reader.h"
#include "core/text/lines.h"

namespace roviva::addressbook {

namespace {

// Bad cards told one by one; the rest are counted in one message at the end.
constexpr std::size_t kToldBadCards = 3;

char UpperByte(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperByte(a[i]) != UpperByte(b[i])) return false;
  return true;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = UpperByte(c);
  return u;
}

std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = UpperByte(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes quoted-printable (soft line breaks already joined); false on "=" without two hex digits.
bool DecodeQuotedPrintable(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '=') {
      out += in[i];
      continue;
    }
    if (i + 1 == in.size()) break;  // a soft break with nothing after it
    if (i + 2 >= in.size()) return false;
    const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

enum class Charset { Unnamed, Utf8, Cp932, Latin1, Unknown };

Charset CharsetOf(std::string_view name) {
  const std::string n = Upper(TrimBytes(name));
  if (n == "UTF-8" || n == "UTF8" || n == "US-ASCII" || n == "ASCII") return Charset::Utf8;
  for (const char* sj : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS932", "X-SJIS", "CSSHIFTJIS",
                         "MS_KANJI", "SHIFT_JIS-2004"})
    if (n == sj) return Charset::Cp932;
  if (n == "ISO-8859-1" || n == "LATIN1" || n == "ISO8859-1") return Charset::Latin1;
  return Charset::Unknown;
}

// Decodes bytes in the charset a value names into out; false when they do not decode. A value that
// names none is read by GuessCharset; *guess tells how (nothing for ASCII or a named charset).
bool DecodeIn(std::string_view bytes, Charset cs, Text& out, std::optional<GuessedCharset>* guess) {
  out.clear();
  guess->reset();
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    out.assign(bytes.begin(), bytes.end());
    return true;
  }
  switch (cs) {
    case Charset::Latin1:
      for (const char c : bytes) out += static_cast<char32_t>(static_cast<unsigned char>(c));
      return true;
    case Charset::Utf8:
      if (!text::IsValidUtf8(bytes)) return false;
      out = text::FromUtf8(bytes);
      return true;
    case Charset::Cp932:
      return text::DecodeCp932Into(bytes, out);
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

// Splits a value at the separators that are not escaped, then undoes the escapes; line breaks become
// spaces, as the work file keeps a person on one line. parts keeps its room between calls.
void Components(TextView v, bool structured, std::vector<Text>& parts, std::size_t& count, bool lists = false) {
  count = 1;
  if (parts.empty()) parts.emplace_back();
  parts[0].clear();
  bool afterList = false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    char32_t c = v[i];
    if (c == U'\\' && i + 1 < v.size()) {
      const char32_t n = v[++i];
      parts[count - 1] += (n == U'n' || n == U'N') ? U' ' : n;
      afterList = false;
      continue;
    }
    // The values of a list (middle names "Richter,James") are parts of one name: a blank between them.
    if (lists && c == U',') {
      if (!parts[count - 1].empty() && parts[count - 1].back() != U' ') parts[count - 1] += U' ';
      afterList = true;
      continue;
    }
    if (afterList && c == U' ') continue;
    afterList = false;
    if (structured && c == U';') {
      if (parts.size() <= count) parts.emplace_back();
      parts[count++].clear();
      continue;
    }
    if (c < 0x20 || c == 0x7F) c = U' ';
    parts[count - 1] += c;
  }
  for (std::size_t i = 0; i < count; ++i) text::TrimInPlace(parts[i]);
}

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

Name NameOf(std::string_view name) {
  static constexpr std::pair<std::string_view, Name> kNames[] = {
      {"N", Name::N},
      {"FN", Name::FN},
      {"X-PHONETIC-LAST-NAME", Name::PhoneticLast},
      {"X-PHONETIC-FIRST-NAME", Name::PhoneticFirst},
      {"SOUND", Name::Sound},
      {"ADR", Name::Adr},
      {"TEL", Name::Tel},
      {"EMAIL", Name::Email},
      {"ORG", Name::Org},
      {"TITLE", Name::Title},
      {"NOTE", Name::Note},
      {"URL", Name::Url},
      {"NICKNAME", Name::Nickname},
      {"BDAY", Name::Bday},
      {"CATEGORIES", Name::Categories},
      {"X-ROVIVA-HONORIFIC", Name::Honorific},
      {"X-ROVIVA-JOINT", Name::Joint},
      {"X-ROVIVA-PRINT", Name::Print},
      {"X-ROVIVA-MOURNING", Name::Mourning},
      {"X-ROVIVA-SEASON", Name::Season},
      {"X-ABLABEL", Name::Label},
      {"VERSION", Name::Version},
  };
  for (const auto& [n, v] : kNames)
    if (SameWord(name, n)) return v;
  return Name::Other;
}

// The name of a property line, without its group.
Name NameOfLine(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ';' && line[end] != ':') ++end;
  std::string_view name = TrimBytes(line.substr(0, end));
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return NameOf(name);
}

// The name of a property line as the messages show it: without its group, in upper case.
Text PropertyName(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ';' && line[end] != ':') ++end;
  std::string_view name = TrimBytes(line.substr(0, end));
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return text::FromUtf8(Upper(name));
}

// Returns true when the text holds the word, ASCII letters in any case.
bool HasWord(std::string_view text, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
    if (SameWord(text.substr(i, word.size()), word)) return true;
  return false;
}

bool HeaderSaysQuotedPrintable(std::string_view line) {
  return HasWord(line.substr(0, line.find(':')), "QUOTED-PRINTABLE");
}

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
unsigned TypesOfLabel(std::string_view label) {
  unsigned t = 0;
  if (HasWord(label, "FAX")) t |= kTypeFax;
  if (HasWord(label, "HOME")) t |= kTypeHome;
  if (HasWord(label, "WORK")) t |= kTypeWork;
  if (HasWord(label, "MOBILE") || HasWord(label, "CELL") || HasWord(label, "IPHONE")) t |= kTypeCell;
  if (HasWord(label, "PAGER")) t |= kTypePager;
  return t;
}

unsigned TypeOf(std::string_view t) {
  if (SameWord(t, "HOME")) return kTypeHome;
  if (SameWord(t, "WORK")) return kTypeWork;
  if (SameWord(t, "CELL")) return kTypeCell;
  if (SameWord(t, "FAX")) return kTypeFax;
  if (SameWord(t, "X-IRMC-N")) return kTypeIrmcN;
  if (SameWord(t, "PAGER")) return kTypePager;
  return 0;
}

// One property line split into its parameters and value.
struct Property {
  Name name = Name::Other;
  unsigned types = 0;
  bool quotedPrintable = false, binary = false, hasCharset = false;
  std::string_view charset, value, group, sortAs;
};

// Splits a line at its first colon outside double quotes; false when there is none.
bool ParseProperty(std::string_view line, Property& p) {
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return false;
  p = Property{};
  p.value = line.substr(colon + 1);
  const std::string_view head = line.substr(0, colon);
  auto addTypes = [&](std::string_view list) {
    std::size_t b = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
      if (i == list.size() || list[i] == ',') {
        std::string_view t = TrimBytes(list.substr(b, i - b));
        if (!t.empty() && t.front() == '"') t.remove_prefix(1);
        if (!t.empty() && t.back() == '"') t.remove_suffix(1);
        p.types |= TypeOf(t);
        b = i + 1;
      }
    }
  };
  auto setEncoding = [&](std::string_view e) {
    p.quotedPrintable = SameWord(e, "QUOTED-PRINTABLE") || SameWord(e, "QP");
    p.binary = SameWord(e, "BASE64") || SameWord(e, "B");
  };
  quoted = false;
  std::size_t start = 0;
  bool first = true;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i < head.size() && (head[i] != ';' || quoted)) continue;
    const std::string_view piece = TrimBytes(head.substr(start, i - start));
    start = i + 1;
    if (first) {
      first = false;
      std::string_view name = piece;
      if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        p.group = name.substr(0, dot);
        name.remove_prefix(dot + 1);
      }
      p.name = NameOf(name);
      continue;
    }
    const std::size_t eq = piece.find('=');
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
      p.hasCharset = true;
    } else if (SameWord(key, "SORT-AS")) {
      p.sortAs = val;
    }
  }
  return true;
}

}  // namespace

struct VCardReader::State {
  bool fileIsUtf8 = false;
  bool addressPartsBlank = false;
  Sink sink;
  std::size_t lineNo = 0, cards = 0;
  bool inCard = false;
  VCardResult card;
  // The property being gathered over its folded lines.
  std::string pending;
  bool havePending = false, pendingRead = false, pendingQp = false;
  // What the card holds so far, in the places of an import's row.
  RowPlaces row;
  std::array<Text, 7> address;  // the address taken: post box, extended, street, locality, region, code, country
  int addressRank = 99;         // 0 HOME, 1 WORK, 2 any other; the lowest first met wins
  Text birthday;
  Contact seasons;  // the seasons' marks alone
  // The numbers in file order, placed at the end when the labels of their groups are known.
  struct Number {
    Text number;
    unsigned types;
    std::string group;
  };
  std::vector<Number> numbers;
  std::vector<std::pair<std::string, unsigned>> labels;  // a group and the types its label gives
  // Kept between properties so that they keep their room.
  std::string scratch;
  Text value;
  std::vector<Text> parts;
  const Text empty;

  void Begin() {
    inCard = true;
    card = VCardResult{};
    card.number = ++cards;
    card.line = lineNo;
    for (Text& f : row) f.clear();
    for (Text& a : address) a.clear();
    birthday.clear();
    seasons.seasons.clear();
    numbers.clear();
    labels.clear();
    addressRank = 99;
    havePending = false;
  }

  void Fail(TextView what) {
    if (card.error.empty()) card.error = Text(what);
  }

  // Ends the card, good or bad, and hands it on.
  void End() {
    inCard = false;
    havePending = false;
    if (card.name.empty()) {
      Text n = row[kNameFamily];
      if (!row[kNameGiven].empty()) n += (n.empty() ? U"" : U" ") + row[kNameGiven];
      card.name = n.empty() ? at(Column::Name) : n;
      if (card.name.empty()) card.name = at(Column::Office);
    }
    if (card.error.empty()) {
      PlaceNumbers();
      row[kBirthday].swap(birthday);
      // The parts of the address in postal order: region, locality, street. An address in the
      // extended part alone, as Japanese handsets and Gmail write it, is the street.
      const bool partsEmpty = address[2].empty() && address[3].empty() && address[4].empty();
      if (partsEmpty) address[2].swap(address[1]);
      if (addressPartsBlank) {
        for (const std::size_t part : {4, 3, 2}) at(Column::Address1) += address[part] + U" ";
      } else {
        AddressPiece<Text> pieces[] = {{&address[4], true}, {&address[3], true}, {&address[2], true}};
        JoinAddress(at(Column::Address1), pieces, std::size(pieces));
      }
      at(Column::Zip) = address[5];
      at(Column::Address2) = address[1];
      // A card of marks alone (a person of a book with nothing but a season's marks) is a person too.
      bool any = !seasons.seasons.empty();
      for (const Text& f : row) any = any || !text::TrimView(f).empty();
      Text& category = at(Column::Category);
      const Text given = category.empty() ? Text(U"私用") : category;  // as a file without categories
      SetCategory<CharForm>(category, given);
      if (any) {
        SettleRow<CharForm>(row, true);
        card.contact = ContactOfRow(row);
        card.contact->seasons = std::move(seasons.seasons);
      }
    }
    sink(card);
  }

  Text& at(Column c) { return row[PlaceOf(c)]; }

  // Places the numbers in file order, each by its types and its group's label: a mobile one in 電話,
  // a home one in 自宅電話 (one of the two when the other is taken), a work one in 会社ＴＥＬ, a pager
  // in 番号, a work fax in 会社ＦＡＸ, a home fax for 予備 (SettleRow decides), a fax without a place for 備考.
  void PlaceNumbers() {
    Text& homeFax = row[kHomeFax];
    for (const Number& n : numbers) {
      unsigned types = n.types;
      if (!n.group.empty())
        for (const auto& [group, t] : labels)
          if (SameWord(group, n.group)) types |= t;
      if (types & kTypeFax) {
        Text& fax = (types & kTypeHome) ? homeFax : at(Column::OfficeFax);
        Text& other = (types & kTypeHome) ? at(Column::OfficeFax) : homeFax;
        if (fax.empty())
          fax = n.number;
        else if (other.empty() && !(types & (kTypeHome | kTypeWork)))
          other = n.number;
        else
          AddExtraFax(row[kExtraFax], n.number);
        continue;
      }
      if ((types & kTypePager) && !(types & (kTypeCell | kTypeHome | kTypeWork))) {
        Put(PlaceOf(Column::Number), n.number);
        continue;
      }
      std::size_t column = PlaceOf(Column::Tel);
      if (types & kTypeCell)
        column = PlaceOf(Column::Tel);
      else if (types & kTypeHome)
        column = PlaceOf(Column::HomeTel);
      else if (types & kTypeWork)
        column = PlaceOf(Column::OfficeTel);
      if (!row[column].empty() && (column == PlaceOf(Column::Tel) || column == PlaceOf(Column::HomeTel)))
        column = row[PlaceOf(Column::Tel)].empty() ? PlaceOf(Column::Tel) : PlaceOf(Column::HomeTel);
      Put(column, n.number);
    }
  }

  // Returns the parts of a SORT-AS parameter, decoded as the value is; its parts are separated by
  // commas, or by semicolons as some writers do.
  std::vector<Text> SortParts(const Property& p, Charset cs) {
    std::vector<Text> out;
    if (p.sortAs.empty()) return out;
    Text all;
    std::optional<GuessedCharset> ignored;
    if (!DecodeIn(p.sortAs, cs, all, &ignored)) return out;
    out.emplace_back();
    for (const char32_t c : all) {
      if (c == U',' || c == U';')
        out.emplace_back();
      else
        out.back() += c;
    }
    for (Text& t : out) text::TrimInPlace(t);
    return out;
  }

  void Put(std::size_t place, const Text& v, bool join = false) {
    if (v.empty()) return;
    Text& f = row[place];
    if (f.empty())
      f = v;
    else if (join)
      f += U" " + v;
  }

  // Takes one whole property of the card.
  void Take(std::string_view line) {
    Property p;
    if (!ParseProperty(line, p) || p.name == Name::Other || p.name == Name::Version || p.binary) return;
    std::string_view raw = p.value;
    if (p.quotedPrintable) {
      if (!DecodeQuotedPrintable(raw, scratch)) return Fail(U"quoted-printableの符号が壊れています");
      raw = scratch;
    }
    const Charset cs = p.hasCharset ? CharsetOf(p.charset) : Charset::Unnamed;
    if (cs == Charset::Unknown) return Fail(U"文字コード「" + text::FromUtf8(p.charset) + U"」は読めません");
    std::optional<GuessedCharset> guess;
    if (!DecodeIn(raw, cs, value, &guess)) {
      // Bytes that are not in the charset they name (a broken quoted-printable byte) are read as bytes
      // that name none, so that the person is kept; the user is told.
      const GuessedCharset g = GuessCharset(raw, value);
      card.guessed.push_back(PropertyName(line) + U"(" + text::FromUtf8(p.charset) + U"として読めないため" +
                             CharsetName(g) + U")");
    } else if (guess && (*guess == GuessedCharset::Windows1252 || (*guess == GuessedCharset::Cp932 && fileIsUtf8))) {
      // Valid UTF-8 is taken for UTF-8, as a whole file is, and code page 932 in a file that is not
      // UTF-8 as the file is; anything else is a guess the user is told of.
      card.guessed.push_back(PropertyName(line) + U"(" + CharsetName(*guess) + U")");
    }
    text::ReplaceCp932NeighboursInPlace(value);  // as every text from a file: − and 〜 as the rules know them
    const bool structured = p.name == Name::N || p.name == Name::Adr || p.name == Name::Org || p.name == Name::Sound ||
                            p.name == Name::Joint || p.name == Name::Season;
    std::size_t count = 0;
    Components(value, structured, parts, count, p.name == Name::N);
    auto part = [&](std::size_t i) -> const Text& { return i < count ? parts[i] : empty; };
    const Text& whole = parts[0];
    switch (p.name) {
      case Name::N: {
        Put(kNameFamily, part(0));
        Put(kNameGiven, part(1));
        Put(kNameMiddle, part(2));
        const std::vector<Text> sort = SortParts(p, cs);
        if (sort.size() > 0) Put(kKanaFamily, sort[0]);
        if (sort.size() > 1) Put(kKanaGiven, sort[1]);
        break;
      }
      case Name::FN:
        Put(PlaceOf(Column::Name), whole);
        card.name = whole;
        break;
      case Name::PhoneticLast:
        Put(kKanaFamily, whole);
        break;
      case Name::PhoneticFirst:
        Put(kKanaGiven, whole);
        break;
      case Name::Sound:
        if (p.types & kTypeIrmcN) {
          Put(kKanaFamily, part(0));
          Put(kKanaGiven, part(1));
        }
        break;
      case Name::Adr: {
        const int rank = (p.types & kTypeHome) ? 0 : (p.types & kTypeWork) ? 1 : 2;
        if (rank >= addressRank) break;
        bool any = false;
        for (std::size_t i = 0; i < count; ++i) any = any || !parts[i].empty();
        if (!any) break;
        addressRank = rank;
        for (std::size_t i = 0; i < address.size(); ++i) address[i] = part(i);
        break;
      }
      case Name::Tel: {
        Text number = whole;
        if (number.starts_with(U"tel:")) number.erase(0, 4);
        if (!number.empty()) numbers.push_back({number, p.types, std::string(p.group)});
        break;
      }
      case Name::Label:
        if (!p.group.empty()) labels.emplace_back(std::string(p.group), TypesOfLabel(p.value));
        break;
      case Name::Email:
        if (row[PlaceOf(Column::Mail)].empty())
          Put(PlaceOf(Column::Mail), whole);
        else
          Put(PlaceOf(Column::Note3), whole, true);
        break;
      case Name::Org: {
        Text org;
        for (std::size_t i = 0; i < count; ++i)
          if (!parts[i].empty()) org += (org.empty() ? U"" : U" ") + parts[i];
        Put(PlaceOf(Column::Office), org);
        Text reading;
        for (const Text& t : SortParts(p, cs))
          if (!t.empty()) reading += (reading.empty() ? U"" : U" ") + t;
        Put(kCompanyKana, reading);
        break;
      }
      case Name::Title:
        Put(PlaceOf(Column::Title), whole);
        break;
      case Name::Note:
        Put(PlaceOf(Column::Note), whole, true);
        break;
      case Name::Url:
        Put(PlaceOf(Column::Url), whole);
        break;
      case Name::Nickname:
        Put(PlaceOf(Column::Nickname), whole);
        break;
      case Name::Bday:
        if (birthday.empty()) birthday = whole;
        break;
      case Name::Categories:
        Put(PlaceOf(Column::Category), whole.substr(0, whole.find(U',')));  // the first category
        break;
      case Name::Honorific:
        Put(kHonorific, whole);
        break;
      case Name::Joint:  // name;honorific, one property a joint name, in order
        for (std::size_t j = 0; j < kJointNames; ++j) {
          if (!row[kJointName + j].empty() || !row[kJointHonorific + j].empty()) continue;
          Put(kJointName + j, part(0));
          Put(kJointHonorific + j, part(1));
          break;
        }
        break;
      case Name::Print:
        Put(kPrint, whole);
        break;
      case Name::Mourning:
        Put(kMourning, whole);
        break;
      case Name::Season:  // year;marks, one property a season, as the writer puts them
        if (const auto year = ParseSeasonYear(text::TrimView(part(0))))
          SetSeason(seasons, SeasonFromCell(*year, part(1)), 0);
        break;
      default:
        break;
    }
  }

  void Flush() {
    if (havePending && pendingRead && card.error.empty()) Take(pending);
    havePending = false;
    pending.clear();
  }
};

VCardReader::VCardReader(bool fileIsUtf8, Sink sink, bool addressPartsBlank) : s_(new State) {
  s_->fileIsUtf8 = fileIsUtf8;
  s_->addressPartsBlank = addressPartsBlank;
  s_->sink = std::move(sink);
}

VCardReader::~VCardReader() {
  delete s_;
}

void VCardReader::Restart(std::size_t linesBefore, std::size_t cardsBefore) {
  s_->lineNo = linesBefore;
  s_->cards = cardsBefore;
  s_->inCard = false;
  s_->havePending = false;
}

void VCardReader::Line(std::string_view line) {
  State& s = *s_;
  ++s.lineNo;
  if (!s.inCard) {
    if (SameWord(TrimBytes(line), "BEGIN:VCARD")) s.Begin();
    return;
  }
  if (line.find('\0') != std::string_view::npos) s.Fail(U"NUL文字があります");
  const bool folded = !line.empty() && (line.front() == ' ' || line.front() == '\t');
  const bool softBreak = s.havePending && s.pendingQp && !s.pending.empty() && s.pending.back() == '=';
  if (s.havePending && (folded || softBreak)) {
    if (!s.pendingRead) {
      s.pending.assign(s.pendingQp && line.ends_with('=') ? "=" : "");  // only a soft break matters
      return;
    }
    if (softBreak)
      s.pending.pop_back();
    else
      line.remove_prefix(1);
    if (s.pending.size() + line.size() > kMaxVCardProperty) {
      s.Fail(U"1行が長すぎます(" + Decimal(kMaxVCardProperty) + U"バイトまで)");
      s.pendingRead = false;
      return;
    }
    s.pending += line;
    return;
  }
  s.Flush();
  const std::string_view t = TrimBytes(line);
  if (SameWord(t, "END:VCARD")) {
    s.End();
    return;
  }
  if (SameWord(t, "BEGIN:VCARD")) {
    s.Fail(U"END:VCARDがありません");
    s.End();
    s.Begin();
    return;
  }
  s.havePending = true;
  s.pendingRead = NameOfLine(line) != Name::Other;
  s.pendingQp = HeaderSaysQuotedPrintable(line);
  if (!s.pendingRead) {
    s.pending.assign(s.pendingQp && line.ends_with('=') ? "=" : "");
    return;
  }
  if (line.size() > kMaxVCardProperty) {
    s.Fail(U"1行が長すぎます(" + Decimal(kMaxVCardProperty) + U"バイトまで)");
    s.pendingRead = false;
    return;
  }
  s.pending.assign(line);
}

void VCardReader::Finish() {
  State& s = *s_;
  if (!s.inCard) return;
  s.Flush();
  s.Fail(U"END:VCARDがありません");
  s.End();
}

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

GuessedCharset GuessCharset(std::string_view bytes, Text& out) {
  if (text::IsValidUtf8(bytes)) {
    out = text::FromUtf8(bytes);
    return GuessedCharset::Utf8;
  }
  // A lead byte of the user-defined rows takes the byte after it: the next letter would vanish.
  if (text::DecodeCp932Into(bytes, out) &&
      std::none_of(out.begin(), out.end(), [](char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }))
    return GuessedCharset::Cp932;
  out = DecodeWindows1252(bytes);
  return GuessedCharset::Windows1252;
}

bool LooksLikeVCard(const std::string& path) {
  if (path.size() >= 4 && SameWord(std::string_view(path).substr(path.size() - 4), ".vcf")) return true;
  // Only a regular file is looked into: opening a FIFO to peek would block, and the reader that
  // follows refuses anything else with its own message.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::string_view h = head;
  if (h.starts_with("\xEF\xBB\xBF")) h.remove_prefix(3);
  while (!h.empty() && (h.front() == '\r' || h.front() == '\n' || h.front() == ' ' || h.front() == '\t'))
    h.remove_prefix(1);
  return h.size() >= 11 && SameWord(h.substr(0, 11), "BEGIN:VCARD");
}

namespace {

// Cards read on the calling thread, a batch at a time: each card's lines joined by LF, its number
// and the line before its BEGIN.
struct CardBatch {
  Pile<std::string> cards;
  std::vector<std::size_t> numbers, linesBefore;
  void clear() {
    cards.clear();
    numbers.clear();
    linesBefore.clear();
  }
};
// What became of them, in order: a row (of rows), a bad card (of bad), or nothing (an empty card).
struct CardRows {
  enum Kind : unsigned char { kRow, kGuessedRow, kBad, kEmpty };
  std::vector<Kind> kinds;
  RowPile rows;
  std::vector<VCardResult> bad;      // the bad cards, then
  std::vector<VCardResult> empty;    // the cards without a value that is read
  std::vector<VCardResult> guessed;  // the good ones with a charset guessed, without their person
  // The people with seasons, by their row: their rows are made in order, as the seasons are laid out.
  std::vector<std::pair<std::size_t, Contact>> seasoned;
  bool book = false;  // a row carries the book's own columns
};
constexpr std::size_t kBatchCards = 512;

// Says what a file without a card holds: nothing, bytes of no text, or lines without BEGIN:VCARD.
Text NoCardMessage(TextView file, std::size_t lines, bool nul, std::string_view firstLine, text::Encoding enc) {
  const Text head = U"このファイル(" + Text(file) + U")";
  if (lines == 0 || firstLine.empty()) return head + U"は空です。";
  if (nul && !text::IsUtf16(enc))
    return head + U"にはNULバイトがあり、読める文字コード(UTF-8、UTF-16、Shift_JIS)のテキストではありません。";
  Text shown;
  if (enc == text::Encoding::Cp932)
    text::DecodeCp932Into(firstLine, shown);
  else
    shown = text::FromUtf8(firstLine);
  if (shown.size() > 40) shown = shown.substr(0, 40) + U"…";
  for (char32_t& c : shown)
    if (c < 0x20 || c == 0x7F) c = U' ';
  return head + U"には、vCardの連絡先(BEGIN:VCARD)がありません(最初の行は「" + shown + U"」)。";
}

// Names the values of a card whose charset was guessed: named none and did not fit the file's own
// encoding, or did not decode in the one named.
Text GuessMessage(TextView file, const VCardResult& c) {
  Text values;
  for (const Text& g : c.guessed) values += (values.empty() ? U"" : U"、") + g;
  return U"ファイル(" + Text(file) + U")の" + Decimal(c.number) + U"件目の連絡先「" + c.name + U"」(" +
         Decimal(c.line) + U"行目から)：文字コードを推測して読んだ値があります：" + values + U"。";
}

// Names a card left out because it holds no value that is read (a picture alone, an address of its
// country alone, properties of no column).
Text EmptyCardMessage(TextView file, const VCardResult& c) {
  const Text shown = c.name.empty() ? Text() : U"「" + c.name + U"」";
  return U"ファイル(" + Text(file) + U")の" + Decimal(c.number) + U"件目の連絡先" + shown + U"(" + Decimal(c.line) +
         U"行目から)には、読み込める項目がありません。この連絡先は読み込みません。";
}

void ReadCards(const CardBatch& in, CardRows& out, bool fileIsUtf8, bool addressPartsBlank) {
  out.kinds.clear();
  out.rows.clear();
  out.bad.clear();
  out.empty.clear();
  out.guessed.clear();
  out.seasoned.clear();
  out.book = false;
  VCardReader reader(
      fileIsUtf8,
      [&](const VCardResult& c) {
        if (!c.error.empty()) {
          out.kinds.push_back(CardRows::kBad);
          out.bad.push_back(c);
        } else if (!c.contact) {
          out.kinds.push_back(CardRows::kEmpty);
          out.empty.push_back(c);
        } else {
          const bool book = c.contact->HasBookColumns();
          out.kinds.push_back(c.guessed.empty() ? CardRows::kRow : CardRows::kGuessedRow);
          if (c.contact->seasons.empty()) {
            out.rows.Add(WriteContactRow(*c.contact, book));
          } else {
            out.seasoned.emplace_back(out.rows.size(), *c.contact);
            out.rows.Add(Text());
          }
          out.book = out.book || book;
          if (!c.guessed.empty()) {
            out.guessed.push_back(c);
            out.guessed.back().contact.reset();
          }
        }
      },
      addressPartsBlank);
  for (std::size_t i = 0; i < in.cards.size(); ++i) {
    reader.Restart(in.linesBefore[i], in.numbers[i] - 1);
    const std::string_view card = in.cards[i];
    std::size_t start = 0;
    for (;;) {
      const std::size_t lf = card.find('\n', start);
      reader.Line(card.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
    reader.Finish();
  }
}

}  // namespace

// The calling thread cuts the file into cards and writes the rows; worker threads read the cards.
ImportResult ImportVCardFile(const std::string& source, const std::string& workFile, FileUser& user,
                             const ImportOptions& options) {
  const BookMode mode = options.mode;
  const bool partsBlank = options.addressPartsBlank;
  Imported result;
  const error::Error failed = error::ImportStopped(error::Code::Failed, source);
  const Text name = text::FromUtf8(source);
  text::LineReader reader(source);
  if (!reader.status().ok()) {
    user.Tell(CannotOpenMessage(source, reader.status().error().why), NoticeIcon::Exclamation);
    return failed;
  }
  // A longer line is cut, so memory stays bounded: a property that is read is then too long, a
  // picture is passed over as it would be whole.
  reader.SetLineLimit(kMaxVCardProperty + 1);
  WorkFileWriter out(workFile);
  if (!OpenImportTarget(out, mode, workFile, user)) return failed;
  const text::Encoding enc = reader.encoding();
  const bool wide = text::IsUtf16(enc);
  const bool utf8 = wide || enc == text::Encoding::Utf8 || enc == text::Encoding::Utf8Bom;
  std::size_t bad = 0, guessed = 0, empty = 0;
  bool writing = true;
  ImportLayout layout = ImportLayoutOf(out);
  OrderedWork<CardBatch, CardRows> work(
      [utf8, partsBlank](const CardBatch& in, CardRows& rows) { ReadCards(in, rows, utf8, partsBlank); },
      [&](CardRows& rows) {
        std::size_t row = 0, b = 0, g = 0, s = 0, e = 0;
        if (rows.book) layout.NeedBookColumns();
        for (const CardRows::Kind k : rows.kinds) {
          user.Pause();
          if (!writing) continue;
          if (k == CardRows::kEmpty) {
            if (++empty <= kToldBadCards) user.Tell(EmptyCardMessage(name, rows.empty[e]), NoticeIcon::Information);
            ++e;
            continue;
          }
          if (k == CardRows::kRow || k == CardRows::kGuessedRow) {
            const bool own = s < rows.seasoned.size() && rows.seasoned[s].first == row;
            writing = own ? out.WriteLine(layout.Row(rows.seasoned[s++].second)) : rows.rows.Write(out, row, layout);
            ++row;
            if (writing) ++result.rows;
            if (k == CardRows::kGuessedRow && ++guessed <= kToldBadCards)
              user.Tell(GuessMessage(name, rows.guessed[g]), NoticeIcon::Information);
            g += k == CardRows::kGuessedRow;
            continue;
          }
          const VCardResult& c = rows.bad[b++];
          if (++bad > kToldBadCards) continue;
          user.Tell(U"ファイル(" + name + U")の" + Decimal(c.number) + U"件目の連絡先「" + c.name + U"」(" +
                        Decimal(c.line) + U"行目から)：" + c.error + U"。" + Text(text::kCrLf) +
                        U"この連絡先は読み込みません。",
                    NoticeIcon::Exclamation);
        }
      });
  std::string_view bytes;
  Text wideLine;
  std::string wideBytes;
  std::size_t lineNo = 0, cards = 0;
  bool inCard = false, sawNul = false;
  std::string firstLine;
  // A property the reader passes over (a picture, a sound, a key) is gathered as its first line
  // alone: folded over millions of lines it would take memory without end.
  bool skipping = false, skipQp = false, softBreak = false, nulTold = false;
  auto close = [&] {
    inCard = false;
    if (work.Batch().cards.size() == kBatchCards) work.Give();
  };
  while (writing) {
    if (wide) {
      if (!reader.Next(wideLine)) break;
      wideBytes = text::ToUtf8(wideLine);
      bytes = wideBytes;
    } else if (!reader.NextBytes(bytes)) {
      break;
    }
    ++lineNo;
    if (cards == 0) {
      // What the file holds, for the message when it turns out to hold no card.
      sawNul = sawNul || bytes.find('\0') != std::string_view::npos;
      if (firstLine.empty() && !TrimBytes(bytes).empty()) firstLine = bytes.substr(0, 1000);
    }
    // Only BEGIN and END matter here; the reader sees the rest.
    const bool folded = !bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t');
    const std::string_view t = TrimBytes(bytes);
    const bool begin = !folded && SameWord(t, "BEGIN:VCARD");
    if (inCard && begin) {
      work.Batch().cards.EndPiece();
      close();
    }
    if (!inCard) {
      if (!begin) continue;
      CardBatch& b = work.Batch();
      b.numbers.push_back(++cards);
      b.linesBefore.push_back(lineNo - 1);
      b.cards.all() += bytes;
      inCard = true;
      skipping = false;
      continue;
    }
    std::string& all = work.Batch().cards.all();
    if (skipping && (folded || (skipQp && softBreak))) {
      softBreak = bytes.ends_with('=');
      // A NUL makes the card a bad one, wherever it stands: the reader is shown one.
      if (!nulTold && bytes.find('\0') != std::string_view::npos) {
        all += "\n \0";
        nulTold = true;
      }
      continue;
    }
    skipping = !folded && NameOfLine(bytes) == Name::Other && !SameWord(t, "END:VCARD");
    if (skipping) {
      skipQp = HeaderSaysQuotedPrintable(bytes);
      softBreak = bytes.ends_with('=');
      nulTold = false;
    }
    all += '\n';
    // The lines a soft break joins to a property passed over are left out, so the break goes too:
    // else the reader would take the property after them for one of its lines (an Outlook LABEL
    // swallowed the ADR after it, one before END:VCARD the whole card).
    all += skipping && skipQp && softBreak ? bytes.substr(0, bytes.size() - 1) : bytes;
    if (!folded && SameWord(t, "END:VCARD")) {
      work.Batch().cards.EndPiece();
      close();
    }
  }
  if (inCard) work.Batch().cards.EndPiece();
  if (!reader.status().ok()) {
    user.Tell(
        U"ファイル(" + name + U")の読み込み中にエラーが起きました。" + Text(text::kCrLf) + Text(kWorkFileUnchanged),
        NoticeIcon::Exclamation);
    return failed;
  }
  if (!work.Batch().cards.empty()) work.Give();
  work.Finish();
  result.skipped = bad + empty;
  if (guessed > kToldBadCards)
    user.Tell(
        U"ほかに" + Decimal(guessed - kToldBadCards) + U"件の連絡先でも、文字コードを推測して読んだ値があります。",
        NoticeIcon::Information);
  if (bad > kToldBadCards)
    user.Tell(U"ほかに" + Decimal(bad - kToldBadCards) + U"件の連絡先も読み込めませんでした。",
              NoticeIcon::Exclamation);
  if (empty > kToldBadCards)
    user.Tell(U"ほかに" + Decimal(empty - kToldBadCards) + U"件の連絡先にも、読み込める項目がありませんでした。",
              NoticeIcon::Information);
  if (writing && result.rows == 0) {
    user.Tell((cards == 0 ? NoCardMessage(name, lineNo, sawNul, firstLine, enc)
                          : U"このファイル(" + name + U")には、読み込める連絡先がありません。") +
                  Text(text::kCrLf) + Text(kWorkFileUnchanged),
              NoticeIcon::Exclamation);
    return cards == 0 ? error::ImportStopped(error::Code::NotFound, source) : failed;
  }
  return CommitImport(out, layout, source, workFile, user, result);
}

}  // namespace roviva::addressbook
