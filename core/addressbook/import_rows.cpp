#include "core/addressbook/import_rows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/addressbook/csv_codec.h"
#include "core/text/byte_words.h"

namespace roviva::addressbook {

namespace {

// Returns true for a leap year of the Gregorian calendar.
bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Reads a run of ASCII digits at t[i]; false when there is none or it is too long.
template <class C>
bool ReadNumber(std::basic_string_view<C> t, std::size_t& i, std::size_t maxDigits, int& value) {
  const std::size_t start = i;
  value = 0;
  while (i < t.size() && text::IsAsciiDigit(static_cast<char32_t>(t[i])) && i - start < maxDigits)
    value = value * 10 + (t[i++] - C('0'));
  return i > start && (i == t.size() || !text::IsAsciiDigit(static_cast<char32_t>(t[i])));
}

// Returns true when c is the character k (bytes are ASCII here: a kanji is never one).
template <class C>
bool Is(C c, char32_t k) {
  return static_cast<char32_t>(c) == k;
}

// Reads year, month and day separated by "/", "-" or ".", or written with 年, 月 and 日, with a
// four-digit year; false when the text is no date of the calendar.
template <class C>
bool ReadDate(std::basic_string_view<C> t, int& y, int& m, int& d) {
  std::size_t i = 0;
  if (!ReadNumber(t, i, 4, y) || i != 4 || i >= t.size()) return false;
  const C sep = t[i];
  const bool kanji = Is(sep, U'年');
  if (!kanji && !Is(sep, U'/') && !Is(sep, U'-') && !Is(sep, U'.')) return false;
  ++i;
  if (!ReadNumber(t, i, 2, m) || i >= t.size() || !(kanji ? Is(t[i], U'月') : t[i] == sep)) return false;
  ++i;
  if (!ReadNumber(t, i, 2, d)) return false;
  if (kanji) {
    if (i >= t.size() || !Is(t[i], U'日')) return false;
    ++i;
  }
  if (i != t.size() || y < 1 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return d <= kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
}

// Appends n as exactly width decimal digits.
template <class S>
void AppendDigits(S& out, int n, int width) {
  using C = typename S::value_type;
  C digits[4];
  for (int k = width - 1; k >= 0; --k, n /= 10) digits[k] = static_cast<C>('0' + n % 10);
  out.append(digits, static_cast<std::size_t>(width));
}

template <class S>
void NormaliseDateOf(S& f) {
  using C = typename S::value_type;
  using View = std::basic_string_view<C>;
  int y, m, d;
  if (f.size() == 8 && std::all_of(f.begin(), f.end(), [](C c) { return text::IsAsciiDigit(c); })) {
    // Eight digits are a date only when they name a day of the calendar; any other value (a code, a
    // number) stays as it is.
    C dated[10];
    std::size_t at = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      if (i == 4 || i == 6) dated[at++] = C('/');
      dated[at++] = f[i];
    }
    if (f[0] == C('0') && f[1] == C('0')) {
      // Two digits after "00" are a year of the Heisei era, which began in 1989.
      int year = 1988 + (f[2] - C('0')) * 10 + (f[3] - C('0'));
      for (int k = 3; k >= 0; --k, year /= 10) dated[k] = static_cast<C>('0' + year % 10);
    }
    if (!ReadDate(View(dated, 10), y, m, d)) return;
  } else if (!ReadDate(View(f), y, m, d)) {
    return;
  }
  f.clear();
  AppendDigits(f, y, 4);
  f += C('/');
  AppendDigits(f, m, 2);
  f += C('/');
  AppendDigits(f, d, 2);
}

}  // namespace

void NormaliseDate(Text& f) {
  NormaliseDateOf(f);
}

void NormaliseAsciiDate(std::string& f) {
  NormaliseDateOf(f);
}

bool CharForm::Reading(Text& s) {
  if (s.empty()) return true;
  thread_local Text scratch;
  scratch.clear();
  AppendKanaReading(s, scratch);
  s.swap(scratch);
  return true;
}

namespace {

// The reading form of every two-byte code page 932 character, as code page 932 bytes, made once
// with AppendKanaReading itself; single bytes (ASCII, half-width katakana) keep theirs. The folds
// look at one character at a time, so the form of a text is the forms of its characters.
struct HalfWidthForms {
  struct Form {
    std::uint8_t size = 0;  // kAsChars: no code page 932 bytes for it, the value is done on characters
    char bytes[7] = {};
  };
  static constexpr std::uint8_t kAsChars = 0xFF;
  std::array<Form, 128 * 256> pair;  // (lead - 0x80) * 256 + trail
};

const HalfWidthForms& HalfForms() {
  static const std::unique_ptr<HalfWidthForms> forms = [] {
    auto t = std::make_unique<HalfWidthForms>();
    Text half;
    std::string bytes;
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
      for (unsigned trail = 0; trail < 0x100; ++trail) {
        HalfWidthForms::Form& f = t->pair[(lead - 0x80) * 256 + trail];
        f.size = HalfWidthForms::kAsChars;
        const char32_t c = text::Cp932Pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (c == text::kCp932Invalid) continue;
        half.clear();
        AppendKanaReading(TextView(&c, 1), half);
        bytes.clear();
        if (!text::AppendCp932(half, bytes) || bytes.size() > sizeof f.bytes) continue;
        f.size = static_cast<std::uint8_t>(bytes.size());
        bytes.copy(f.bytes, sizeof f.bytes);
      }
    }
    return t;
  }();
  return *forms;
}

}  // namespace

bool Cp932Form::Reading(std::string& s) {
  if (Ascii(s)) return true;  // ASCII is its own reading form
  const HalfWidthForms& forms = HalfForms();
  thread_local std::string out;
  out.clear();
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = b + s.size();
  while (b < end) {
    if (!text::IsCp932LeadByte(*b)) {
      out += static_cast<char>(*b++);
      continue;
    }
    const HalfWidthForms::Form* f = end - b >= 2 ? &forms.pair[(b[0] - 0x80u) * 256 + b[1]] : nullptr;
    if (!f || f->size == HalfWidthForms::kAsChars) {
      // Rare: a character whose form code page 932 lacks, or bytes cut short, go the long way.
      return InChars(s, [](Text& t) {
        thread_local Text scratch;
        scratch.clear();
        AppendKanaReading(t, scratch);
        t.swap(scratch);
      });
    }
    out.append(f->bytes, f->size);
    b += 2;
  }
  s.swap(out);
  return true;
}

template <class Form>
bool SettleRow(RowPlacesOf<typename Form::String>& buf, bool categoryGiven) {
  using S = typename Form::String;
  using C = typename S::value_type;
  static const RowWords<Form> words;
  auto at = [&buf](Column c) -> S& { return buf[PlaceOf(c)]; };
  for (S& b : buf)
    if (!b.empty() && (b.front() == C(' ') || b.back() == C(' '))) text::TrimInPlace(b);
  // The parts of a name or its reading win over a joined column: family name, given name, middle.
  S& kana = at(Column::Kana);
  S& name = at(Column::Name);
  S& address1 = at(Column::Address1);
  S& address2 = at(Column::Address2);
  JoinParts(name, {&buf[kNameFamily], &buf[kNameGiven], &buf[kNameMiddle]});
  JoinParts(kana, {&buf[kKanaFamily], &buf[kKanaGiven], &buf[kKanaMiddle]});
  // A whole address is taken when the parts lack the street (an exporter may give the prefecture alone).
  if (!buf[kFormatted].empty() && buf[kHomeStreet].empty()) {
    address1.swap(buf[kFormatted]);
    address2.clear();
  }
  if (!buf[kCompanyFormatted].empty() && buf[kCompanyStreet].empty()) {
    at(Column::OfficeAddress1).swap(buf[kCompanyFormatted]);
    at(Column::OfficeAddress2).clear();
  }
  // A business contact with no home address is written to at work; the company's address itself is
  // not written.
  if (at(Column::Zip).empty() && address1.empty() && address2.empty()) {
    at(Column::Zip).swap(at(Column::OfficeZip));
    address1.swap(at(Column::OfficeAddress1));
    address2.swap(at(Column::OfficeAddress2));
  }
  // A company's reading stands for a contact that is the company.
  if (kana.empty() && (name.empty() || name == at(Column::Office))) kana.swap(buf[kCompanyKana]);
  if (at(Column::Flags).empty()) at(Column::Flags) = words.noFlags;
  bool fits = Form::Reading(kana);
  if (!categoryGiven) at(Column::Category) = words.personal;
  if (name.empty()) name = at(Column::Office);
  // Trimmed ASCII has no digit to narrow: only a value with other characters is looked at.
  for (const Column c : {Column::Tel, Column::HomeTel, Column::OfficeTel, Column::Zip, Column::OfficeFax})
    if (!Form::Ascii(at(c))) fits = Form::InChars(at(c), NarrowDigitsInPlace) && fits;
  // 予備 holds the birthday (of its parts, when it comes in three columns); a home fax goes there only
  // without one, else to 備考 with the faxes that found no column.
  S& spare = at(Column::Spare);
  spare.swap(buf[kBirthday]);
  if (spare.empty() && (!buf[kBirthMonth].empty() || !buf[kBirthDay].empty())) {
    spare = buf[kBirthYear];
    for (const Place part : {kBirthMonth, kBirthDay}) {
      if (!spare.empty()) spare += C('/');
      spare += buf[part];
    }
  }
  // Outlook writes an empty date (birthday, anniversary) as 0/0/00.
  for (const Column c : kAllColumns)
    if (IsZeroDate(at(c))) at(c).clear();
  if constexpr (std::is_same_v<S, Text>)
    NormaliseDate(spare);
  else if (Form::Ascii(spare))
    NormaliseAsciiDate(spare);
  else
    fits = Form::InChars(spare, NormaliseDate) && fits;
  if (!buf[kHomeFax].empty()) {
    if (spare.empty())
      spare.swap(buf[kHomeFax]);
    else
      AddExtraFax(buf[kExtraFax], buf[kHomeFax]);
  }
  if (!buf[kExtraFax].empty()) {
    S& note = at(Column::Note);
    if (!note.empty()) note += C(' ');
    note += buf[kExtraFax];
  }
  if (Form::MayBreak(address1)) {
    if constexpr (!std::is_same_v<S, Text>)
      return false;  // rare: done on characters
    else if (const std::size_t cut = address1.find(U"\\n"); cut != Text::npos && text::TrimView(address2).empty()) {
      address2 = address1.substr(cut + 2);
      address1.resize(cut);
    }
  }
  if (!fits) return false;
  // The address book's own columns: a joint name of its family name and name.
  for (std::size_t j = 0; j < kJointNames; ++j) {
    thread_local S joint;
    if (JoinParts(joint, {&buf[kJointFamily + j], &buf[kJointName + j]})) buf[kJointName + j].swap(joint);
  }
  return true;
}

template bool SettleRow<CharForm>(RowPlaces& row, bool categoryGiven);
template bool SettleRow<Cp932Form>(RowPlacesOf<std::string>& row, bool categoryGiven);

Contact ContactOfRow(RowPlaces& row) {
  static const RowWords<CharForm> words;
  Contact c;
  for (const Column col : kAllColumns)
    if (FieldNumber(col) <= kShortRowFields) c[col].swap(row[PlaceOf(col)]);
  c.honorific.swap(row[kHonorific]);
  for (std::size_t j = 0; j < kJointNames; ++j) {
    c.joint[j].name.swap(row[kJointName + j]);
    c.joint[j].honorific.swap(row[kJointHonorific + j]);
  }
  c.print = row[kPrint].empty() || !SaysNo(row[kPrint], words);
  c.mourning = !row[kMourning].empty() && !SaysNo(row[kMourning], words);
  return c;
}

void ReturnRow(Contact& c, RowPlaces& row) {
  for (const Column col : kAllColumns)
    if (FieldNumber(col) <= kShortRowFields) c[col].swap(row[PlaceOf(col)]);
  c.honorific.swap(row[kHonorific]);
  for (std::size_t j = 0; j < kJointNames; ++j) {
    c.joint[j].name.swap(row[kJointName + j]);
    c.joint[j].honorific.swap(row[kJointHonorific + j]);
  }
}

namespace {

void AppendRowField(std::string& out, const std::string& v) {
  AppendQuotedField(out, v);
}

void AppendRowField(Text& out, const Text& v) {
  AppendOneLineField(out, v);
}

// Copies a value of eight bytes or more to o, eight bytes at a time (the last eight overlapping the
// ones before), and advances o past it; false, copying nothing, when the value holds a quote.
bool CopyWithoutQuotes(const std::string& v, char*& o) {
  const char* s = v.data();
  const std::size_t n = v.size();
  std::uint64_t quotes = 0;
  for (std::size_t i = 0;; i += 8) {
    if (i + 8 > n) i = n - 8;
    quotes |= text::BytesEqualTo(text::WordAt(s + i), '"');
    if (i + 8 == n) break;
  }
  if (quotes != 0) return false;
  for (std::size_t i = 0;; i += 8) {
    if (i + 8 > n) i = n - 8;
    std::memcpy(o + i, s + i, 8);
    if (i + 8 == n) break;
  }
  o += n;
  return true;
}

// Puts into out the short row's fields of bytes, each quoted as AppendQuotedField quotes it, in one
// pass into room sized once: the row is written for every person.
void WriteShortRow(const RowPlacesOf<std::string>& buf, std::string& out) {
  std::size_t room = 0;
  for (std::size_t f = 0; f < kShortRowFields; ++f) room += 2 * buf[f].size() + 3;
  out.resize(room);
  char* o = out.data();
  for (std::size_t f = 0; f < kShortRowFields; ++f) {
    if (f != 0) *o++ = ',';
    *o++ = '"';
    const std::string& v = buf[f];
    if (v.size() < 8 || !CopyWithoutQuotes(v, o)) {
      for (const char c : v) {
        *o++ = c;
        if (c == '"') *o++ = '"';
      }
    }
    *o++ = '"';
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
}

template <class Form>
bool WriteRow(RowPlacesOf<typename Form::String>& buf, typename Form::String& out) {
  using S = typename Form::String;
  static const RowWords<Form> words;
  if constexpr (std::is_same_v<S, std::string>) {
    WriteShortRow(buf, out);
  } else {
    out.clear();
    for (const Column c : kAllColumns) {
      if (FieldNumber(c) > kShortRowFields) break;
      if (c != Column::Kana) out += ',';
      AppendRowField(out, buf[PlaceOf(c)]);
    }
  }
  const bool printOff = !buf[kPrint].empty() && SaysNo(buf[kPrint], words);
  const bool mourning = !buf[kMourning].empty() && !SaysNo(buf[kMourning], words);
  bool own = printOff || mourning || !buf[kHonorific].empty();
  for (std::size_t j = 0; j < kJointNames; ++j)
    own = own || !buf[kJointName + j].empty() || !buf[kJointHonorific + j].empty();
  if (!own) return false;
  for (std::size_t f = kShortRowFields; f < kWorkFileColumns; ++f) {
    out += ',';
    AppendRowField(out, S());
  }
  auto add = [&](const S& v) {
    out += ',';
    AppendRowField(out, v);
  };
  add(buf[kHonorific]);
  for (std::size_t j = 0; j < kJointNames; ++j) {
    add(buf[kJointName + j]);
    add(buf[kJointHonorific + j]);
  }
  add(printOff ? words.printOff : S());
  add(mourning ? words.mourningOn : S());
  return true;
}

}  // namespace

bool WriteRowBytes(RowPlacesOf<std::string>& buf, std::string& out) {
  return WriteRow<Cp932Form>(buf, out);
}

bool WriteRowText(RowPlaces& row, Text& out) {
  return WriteRow<CharForm>(row, out);
}

}  // namespace roviva::addressbook
