#include "core/addressbook/vcard_reader.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/addressbook/import_rows.h"
#include "core/addressbook/season.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/vcard_internal.h"
#include "core/text/lines.h"

namespace roviva::addressbook {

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
  // Whether the property says quoted-printable matters only where a line of it ends in "=": a
  // property that is read is looked at then, its first line being the first pendingFirst bytes.
  bool pendingQpKnown = false;
  std::size_t pendingFirst = 0;
  Name pendingName = Name::Other;  // the property's name, when its first line settles it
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
  // The charset last named, as a card names the same one in most of its properties.
  std::string charsetName;
  Charset charset = CharsetOf("");

  void Begin() {
    inCard = true;
    // Its texts keep their room from card to card.
    card.name.clear();
    card.contact.reset();
    card.row.clear();
    card.bookColumns = false;
    card.error.clear();
    card.guessed.clear();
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
        if (seasons.seasons.empty()) {
          card.bookColumns = WriteRowText(row, card.row);
        } else {
          card.contact = ContactOfRow(row);
          card.contact->seasons = std::move(seasons.seasons);
        }
      }
    }
    sink(card);
    if (card.contact) ReturnRow(*card.contact, row);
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
  void Take(std::string_view line, Name known) {
    Property p;
    if (!ParseProperty(line, p, known) || p.name == Name::Other || p.name == Name::Version || p.binary) return;
    std::string_view raw = p.value;
    if (p.quotedPrintable) {
      if (!DecodeQuotedPrintable(raw, scratch)) return Fail(U"quoted-printableの符号が壊れています");
      raw = scratch;
    }
    if (p.hasCharset && p.charset != charsetName) {
      charsetName.assign(p.charset);
      charset = CharsetOf(p.charset);
    }
    const Charset cs = p.hasCharset ? charset : Charset::Unnamed;
    if (cs == Charset::Unknown) return Fail(U"文字コード「" + text::FromUtf8(p.charset) + U"」は読めません");
    std::optional<GuessedCharset> guess;
    bool ascii = false;
    if (!DecodeIn(raw, cs, value, &guess, &ascii)) {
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
    // As every text from a file: − and 〜 as the rules know them (no ASCII letter is one of them).
    if (!ascii) text::ReplaceCp932NeighboursInPlace(value);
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

  bool PendingQp() {
    if (!pendingQpKnown) {
      pendingQp = HeaderSaysQuotedPrintable(std::string_view(pending).substr(0, pendingFirst));
      pendingQpKnown = true;
    }
    return pendingQp;
  }

  void Flush() {
    if (havePending && pendingRead && card.error.empty()) Take(pending, pendingName);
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
  const bool softBreak = s.havePending && !s.pending.empty() && s.pending.back() == '=' && s.PendingQp();
  if (s.havePending && (folded || softBreak)) {
    if (!s.pendingRead) {
      s.pending.assign(s.PendingQp() && line.ends_with('=') ? "=" : "");  // only a soft break matters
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
  const LineHead head = HeadOfLine(line);
  s.pendingRead = head.name != Name::Other;
  s.pendingName = head.nameEnds ? head.name : Name::Other;
  s.pendingQpKnown = !s.pendingRead || line.size() > kMaxVCardProperty;
  if (s.pendingQpKnown) s.pendingQp = HeaderSaysQuotedPrintable(line);
  s.pendingFirst = line.size();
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

}  // namespace roviva::addressbook
