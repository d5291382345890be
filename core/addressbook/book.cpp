#include "core/addressbook/book.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include "core/addressbook/season.h"
#include "core/addressbook/work_file.h"
#include "core/error/errors.h"
#include "core/text/cp932.h"
#include "core/text/lines.h"

namespace roviva::addressbook {

namespace {

using text::Encoding;

// Returns true when the bytes decode as code page 932 without a fault. The two-byte pairs that decode
// are found once; a line of ASCII is passed eight bytes at a time.
bool IsCp932(std::string_view bytes) {
  // Built on the first call and indexed by lead byte times 256 plus trail byte: the pair 82 A0 is
  // entry 0x82A0. Entries under a byte that is no lead byte stay false.
  static const std::vector<bool> pairs = [] {
    std::vector<bool> v(65536);
    std::string pair(2, '\0');
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      if (!text::IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
      for (unsigned trail = 0; trail <= 0xFF; ++trail) {
        pair[0] = static_cast<char>(lead);
        pair[1] = static_cast<char>(trail);
        v[lead << 8 | trail] = text::DecodeCp932(pair).ok;
      }
    }
    return v;
  }();
  // Lead bytes are false here even if they would decode alone, which sends them on to the pair
  // table.
  static const std::array<bool, 256> singles = [] {
    std::array<bool, 256> a{};
    for (unsigned b = 0; b <= 0xFF; ++b)
      a[b] = !text::IsCp932LeadByte(static_cast<unsigned char>(b)) &&
             text::DecodeCp932(std::string(1, static_cast<char>(b))).ok;
    return a;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8) {
      // Copied because p need not be aligned for a 64-bit read. The mask tests the top bit of all
      // eight bytes at once. p stands at the start of a character each time, so a trail byte below
      // 0x80 is not mistaken for ASCII.
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char b = *p;
    if (singles[b]) {
      ++p;
      continue;
    }
    // A lead byte at the very end of the line has no partner and makes the line bad.
    if (end - p < 2 || !pairs[static_cast<std::size_t>(b) << 8 | p[1]]) return false;
    p += 2;
  }
  return true;
}

Text DecodeRow(std::string_view bytes, Encoding e, bool* ok) {
  return text::DecodeBytesAs(bytes, e, ok);
}

// Returns true when a line holds more than kBookLineLimit characters; only a line of more bytes than
// that is counted.
bool TooLong(std::string_view bytes, Encoding e) {
  if (bytes.size() <= kBookLineLimit) return false;
  if (bytes.size() > 4 * kBookLineLimit) return true;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < bytes.size(); ++chars) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (e != Encoding::Cp932) {
      ++i;
      while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) ++i;
    } else {
      i += text::IsCp932LeadByte(b) && i + 1 < bytes.size() ? 2 : 1;
    }
  }
  return chars > kBookLineLimit;
}

}  // namespace

std::string_view BookSortName(BookSort s) {
  switch (s) {
    case BookSort::Kana:
      return "kana";
    case BookSort::Zip:
      return "zip";
    case BookSort::File:
      break;
  }
  return "file";
}

// Tries the names BookSortName gives, so the two cannot drift apart. The match is exact; an
// unknown name gives nothing.
std::optional<BookSort> BookSortFromName(std::string_view name) {
  for (const BookSort s : {BookSort::File, BookSort::Kana, BookSort::Zip})
    if (name == BookSortName(s)) return s;
  return std::nullopt;
}

Text BadLinesMessage(const std::vector<BadLine>& bad) {
  constexpr std::size_t kNamed = 10;
  Text m = U"住所録の次の行は読めないため表示していません（ファイルにはそのまま残します）";
  for (std::size_t i = 0; i < bad.size() && i < kNamed; ++i) {
    m += text::kCrLf;
    m += U"「" + text::FromUtf8(std::to_string(bad[i].line)) + U"行目」";
    switch (bad[i].reason) {
      case BadLineReason::TooLong:
        m += U"長すぎる行";
        break;
      case BadLineReason::TooManyFields:
        m += U"項目が多すぎる行";
        break;
      case BadLineReason::UnclosedQuote:
        m += U"閉じていない引用符";
        break;
      case BadLineReason::BadBytes:
        m += U"読めない文字";
        break;
      case BadLineReason::OtherEncoding:
        m += U"ほかの文字コード(UTF-8)の行";
        break;
    }
  }
  if (bad.size() > kNamed)
    m += Text(text::kCrLf) + U"ほか" + text::FromUtf8(std::to_string(bad.size() - kNamed)) + U"行";
  return m;
}

void AddressBook::Clear() {
  ++generation_;
  data_.clear();
  data_.shrink_to_fit();
  encoding_ = Encoding::Cp932;
  heading_ = {};
  headingTail_.clear();
  hasHeading_ = false;
  headingUnclosed_ = false;
  headingFields_ = 0;
  places_ = {};
  rows_.clear();
  edits_.clear();
  people_.clear();
  keys_.clear();
  keyStart_.assign(1, 0);
  bad_.clear();
}

error::Result<void> AddressBook::Open(const std::string& path) {
  path_ = path;
  turnedUtf8_ = false;
  return Read();
}

error::Result<void> AddressBook::Read() {
  Clear();
  stamp_ = text::StampOf(path_);
  if (!stamp_.exists) return error::BookMissing(path_);
  error::Result<std::string> bytes = text::ReadFileBytes(path_);
  if (!bytes) return error::BookUnreadable(path_, bytes.error().why);
  data_ = std::move(*bytes);
  encoding_ = text::DetectEncoding(data_);
  std::size_t at = 0;
  if (encoding_ == Encoding::Utf8Bom) {
    at = 3;
  } else if (encoding_ == Encoding::Utf16LeBom || encoding_ == Encoding::Utf16BeBom) {
    // Nobody writes the work file in UTF-16; the book keeps it as UTF-8, which every later write is.
    data_ = text::ToUtf8(text::DecodeFileBytes(data_).text);
    encoding_ = Encoding::Utf8Bom;
  }

  // Room for the search forms and the lines, guessed from the file's size, so they grow no copy.
  keys_.reserve(data_.size() / 2);
  rows_.reserve(data_.size() / 128);
  keyStart_.reserve(data_.size() / 128);
  text::PreferLargePages(keys_.data(), keys_.capacity());
  text::PreferLargePages(rows_.data(), rows_.capacity() * sizeof(Row));
  Text scratch;
  // Most lines are split into views of data_; a line with quotes inside its fields is split into
  // copies, the views then showing those.
  std::vector<std::string_view> fields(kBookFieldLimit + 1);
  ByteFieldArray copies(kBookFieldLimit + 1);
  std::size_t filled = SIZE_MAX, copiesFilled = SIZE_MAX;
  std::array<bool, kBookFieldLimit + 1> searchedField{};
  for (const Column col : kSearched) searchedField[FieldNumber(col)] = true;
  std::size_t lineNo = 0;
  std::string zip;
  while (at < data_.size()) {
    // The first LF, then the first CR before it, each found by memchr.
    const char* b = data_.data();
    const char* lf = static_cast<const char*>(std::memchr(b + at, '\n', data_.size() - at));
    const std::size_t stop = lf ? static_cast<std::size_t>(lf - b) : data_.size();
    const char* cr = static_cast<const char*>(std::memchr(b + at, '\r', stop - at));
    std::size_t end = cr ? static_cast<std::size_t>(cr - b) : stop;
    std::size_t next = end;
    if (end == data_.size()) {
      next = end;
    } else {
      next = end + 1;
      if (data_[end] == '\r' && next < data_.size() && data_[next] == '\n') ++next;
    }
    ++lineNo;
    Row row{at, end - at, -1, Kind::Person};
    const std::string_view bytesOf(data_.data() + at, end - at);
    at = next;
    if (lineNo == 1) {
      heading_ = row;
      hasHeading_ = true;
      FieldArray headings = MakeFieldArray(kListFieldBound);
      const CsvLineInfo info = SplitCsvFields(DecodeRow(bytesOf, encoding_, nullptr), headings);
      headingFields_ = info.fieldCount;
      headingUnclosed_ = info.unclosedQuote;
      places_ = FindBookColumns(headings);
      continue;
    }
    auto bad = [&](BadLineReason why) {
      row.kind = Kind::Bad;
      bad_.push_back({lineNo, why});
      rows_.push_back(row);
    };
    if (TooLong(bytesOf, encoding_)) {
      bad(BadLineReason::TooLong);
      continue;
    }
    const bool cp932 = encoding_ == Encoding::Cp932;
    // A UTF-8 line in a code page 932 file would decode, as nonsense: it is kept, not shown.
    if (cp932 && LooksLikeUtf8Line(bytesOf)) {
      bad(BadLineReason::OtherEncoding);
      continue;
    }
    CsvLineInfo info;
    // A line of the work file's own shape is checked field by field: the searched fields while their
    // search forms are made, the others alone, so that each byte is looked at once. A line of fields
    // can be checked so because no two-byte character holds a comma, a quote or a TAB.
    const bool plain =
        cp932 && SplitPlainCsvFields(bytesOf, fields, &info.fieldCount, filled) && info.fieldCount < kBookFieldLimit;
    if (plain) {
      filled = info.fieldCount;
      bool ok = true;
      for (std::size_t k = 1; k <= info.fieldCount && ok; ++k) ok = searchedField[k] || IsCp932(fields[k]);
      if (!ok) {
        bad(BadLineReason::BadBytes);
        continue;
      }
    } else {
      if (cp932 ? !IsCp932(bytesOf) : !text::IsValidUtf8(bytesOf)) {
        bad(BadLineReason::BadBytes);
        continue;
      }
      if (!cp932 && SplitPlainCsvFields(bytesOf, fields, &info.fieldCount, filled)) {
        filled = info.fieldCount;
      } else {
        info = SplitCsvFields(bytesOf, copies, copiesFilled);
        copiesFilled = info.fieldCount;
        for (std::size_t k = 1; k < fields.size(); ++k) fields[k] = copies[k];
        filled = SIZE_MAX;
      }
      if (info.unclosedQuote) {
        bad(BadLineReason::UnclosedQuote);
        continue;
      }
      if (info.fieldCount >= kBookFieldLimit) {
        bad(BadLineReason::TooManyFields);
        continue;
      }
    }
    if (info.fieldCount == 1 && fields[1].find_first_not_of(' ') == std::string::npos &&
        bytesOf.find('"') == std::string_view::npos) {
      row.kind = Kind::Blank;
      rows_.push_back(row);
      continue;
    }
    const std::size_t keysBefore = keys_.size();
    bool ok = true;
    for (const Column col : kSearched) {
      const std::size_t before = keys_.size();
      const std::string_view f = fields[FieldNumber(col)];
      if (cp932) {
        ok = AppendCp932SearchForm(f, keys_) && ok;
      } else {
        scratch = text::FromUtf8(f);
        AppendSearchForm(scratch, keys_);
      }
      if (col == Column::Zip) zip.assign(keys_, before);
      keys_ += kFieldMark;
    }
    if (!ok) {
      keys_.resize(keysBefore);
      bad(BadLineReason::BadBytes);
      continue;
    }
    rows_.push_back(row);
    for (const char ch : zip)
      if (ch >= '0' && ch <= '9') keys_ += ch;
    keys_ += kPersonMark;
    keyStart_.push_back(keys_.size());
  }
  RebuildPeople();
  return error::Ok();
}

void AddressBook::RebuildPeople() {
  ++generation_;
  people_.clear();
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].kind == Kind::Person) people_.push_back(static_cast<std::uint32_t>(r));
}

// A row's new text takes precedence over its bytes; edit is -1 while the row stands as it was
// read.
Text AddressBook::RowText(const Row& r) const {
  if (r.edit >= 0) return edits_[static_cast<std::size_t>(r.edit)];
  return DecodeRow(std::string_view(data_).substr(r.offset, r.length), encoding_, nullptr);
}

FieldArray AddressBook::RowFields(const Row& r) const {
  FieldArray f = MakeFieldArray(kListFieldBound);
  SplitCsvFields(RowText(r), f);
  return f;
}

Contact AddressBook::Person(std::size_t i) const {
  if (i >= people_.size()) return {};
  return ContactFromFields(RowFields(rows_[people_[i]]), places_);
}

void AddressBook::FieldsOf(std::size_t i, std::span<const Column> columns, std::vector<std::string>& utf8) const {
  utf8.assign(columns.size(), std::string());
  if (i >= people_.size()) return;
  const Row& r = rows_[people_[i]];
  if (r.edit >= 0) {
    thread_local FieldArray fields;
    fields.assign(kWorkFileColumns + 1, Text());
    SplitCsvFields(edits_[static_cast<std::size_t>(r.edit)], fields);
    for (std::size_t k = 0; k < columns.size(); ++k) utf8[k] = text::ToUtf8(fields[FieldNumber(columns[k])]);
    return;
  }
  // The bytes are split as they lie, into views where the line is of the work file's own shape; a
  // code page 932 field is decoded alone.
  thread_local std::vector<std::string_view> views;
  thread_local ByteFieldArray fields;
  thread_local Text scratch;
  views.resize(kWorkFileColumns + 1);
  const std::string_view line = std::string_view(data_).substr(r.offset, r.length);
  std::size_t count = 0;
  if (!SplitPlainCsvFields(line, views, &count)) {
    fields.resize(kWorkFileColumns + 1);
    SplitCsvFields(line, fields);
    for (std::size_t k = 1; k < views.size(); ++k) views[k] = fields[k];
  }
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::string_view f = views[FieldNumber(columns[k])];
    if (IsAscii(f)) {
      utf8[k].assign(f);
      continue;
    }
    if (encoding_ == Encoding::Cp932)
      text::DecodeCp932Into(f, scratch);
    else
      scratch = text::FromUtf8(f);
    // As Person reads the line.
    text::ReplaceCp932NeighboursInPlace(scratch);
    utf8[k] = text::ToUtf8(scratch);
  }
}

AddressBook::Marks AddressBook::MarksOf(std::size_t i, int year, int current) const {
  Marks m;
  m.season.year = year;
  if (i >= people_.size()) return m;
  const std::size_t print = places_.at[7], mourning = places_.at[8], season = places_.SeasonColumnOf(year);
  const std::size_t last = std::max({print, mourning, season});
  if (last == 0) return m;
  // Only the cells asked for are decoded, as ContactFromFields reads them.
  thread_local Text cell;
  auto take = [&](std::size_t column, const auto& fields) -> const Text& {
    cell.clear();
    if (column == 0 || column >= fields.size()) return cell;
    if constexpr (std::is_same_v<std::decay_t<decltype(fields)>, FieldArray>) {
      cell = fields[column];
    } else if (encoding_ == Encoding::Cp932) {
      text::DecodeCp932Into(fields[column], cell);
    } else {
      cell = text::FromUtf8(fields[column]);
    }
    return cell;
  };
  auto read = [&](const auto& fields) {
    m.print = text::TrimView(take(print, fields)) != U"0";
    const TextView yearless = text::TrimView(take(mourning, fields));
    const bool mourns = !yearless.empty() && yearless != U"0";
    m.season = SeasonFromCell(year, take(season, fields));
    if (year == current && mourns) m.season.mourning = true;
  };
  const Row& r = rows_[people_[i]];
  if (r.edit >= 0) {
    thread_local FieldArray fields;
    fields.assign(last + 1, Text());
    SplitCsvFields(edits_[static_cast<std::size_t>(r.edit)], fields);
    read(fields);
  } else {
    thread_local ByteFieldArray fields;
    fields.resize(last + 1);
    SplitCsvFields(std::string_view(data_).substr(r.offset, r.length), fields);
    read(fields);
  }
  return m;
}

std::vector<int> AddressBook::SeasonYears() const {
  std::vector<int> years;
  for (const SeasonColumn& s : places_.seasons) years.push_back(s.year);
  std::sort(years.begin(), years.end());
  return years;
}

std::size_t AddressBook::LineOf(std::size_t i) const {
  // Lines of rows before it, the heading's line, one for the person's own.
  return i < people_.size() ? people_[i] + 2 : 0;
}

Text AddressBook::ComposeRow(const Contact& c, const Row* old) {
  if (!hasHeading_) {
    edits_.emplace_back(AddressBookHeading);
    heading_ = Row{0, 0, static_cast<std::int32_t>(edits_.size() - 1), Kind::Person};
    hasHeading_ = true;
    headingFields_ = kWorkFileColumns;
  }
  // The book's own columns get a heading the first time a person needs them, a season's the first
  // time someone has a mark of it.
  bool missing = false;
  for (const std::size_t p : places_.at)
    if (p == 0) missing = true;
  const bool addBook = c.HasBookColumns() && missing;
  bool addSeason = false;
  for (const SeasonMarks& s : c.seasons)
    if (places_.SeasonColumnOf(s.year) == 0) addSeason = true;
  if (addBook || addSeason) {
    // The new headings follow the heading as it stands; the file's own heading keeps its bytes, which
    // need not decode (a byte of no character would turn into U+FFFD).
    Text tail;
    if (headingFields_ < kWorkFileColumns) {
      edits_.emplace_back(AddressBookHeading);
      heading_.edit = static_cast<std::int32_t>(edits_.size() - 1);
      headingTail_.clear();
      headingFields_ = kWorkFileColumns;
    } else if (headingUnclosed_) {
      // A quote the heading never closed would swallow the new headings.
      tail += U'"';
      headingUnclosed_ = false;
    }
    auto add = [&](TextView name) {
      tail += U',';
      tail += name;
      return ++headingFields_;
    };
    for (std::size_t k = 0; addBook && k < kBookColumnHeadings.size(); ++k)
      if (places_.at[k] == 0) places_.at[k] = add(kBookColumnHeadings[k]);
    for (const SeasonMarks& s : c.seasons)
      if (places_.SeasonColumnOf(s.year) == 0) places_.seasons.push_back({s.year, add(SeasonHeading(s.year))});
    if (heading_.edit >= 0)
      edits_[static_cast<std::size_t>(heading_.edit)] += tail;
    else
      headingTail_ += tail;
  }
  FieldArray oldFields = old ? RowFields(*old) : MakeFieldArray(0);
  std::size_t oldCount = 0;
  for (std::size_t f = 1; f < oldFields.size(); ++f)
    if (!oldFields[f].empty()) oldCount = f;

  // The columns as the book writes them itself: the book's own right after the work file's, then the
  // seasons; such a row is written whole.
  bool standard = places_.any() || places_.seasons.empty();
  for (std::size_t k = 0; k < kBookColumnHeadings.size(); ++k)
    if (places_.any() && places_.at[k] != kWorkFileColumns + 1 + k) standard = false;
  std::size_t extent = places_.any() ? kWorkFileColumns + kBookColumnHeadings.size() : kWorkFileColumns;
  std::vector<int> years;
  for (const SeasonColumn& s : places_.seasons) {
    if (s.column != ++extent) standard = false;
    years.push_back(s.year);
  }
  if (standard && oldCount <= extent) return WriteContactRow(c, places_.any(), years);

  // Columns of the file's own beyond those the book knows stay as they were.
  std::size_t last = std::max(kShortRowFields, oldCount);
  for (const Column col : kAllColumns)
    if (FieldNumber(col) > kShortRowFields && !c[col].empty()) last = std::max(last, FieldNumber(col));
  FieldArray out = oldFields;
  std::size_t bookExtent = 0;
  for (const std::size_t p : places_.at) bookExtent = std::max(bookExtent, p);
  for (const SeasonColumn& s : places_.seasons) bookExtent = std::max(bookExtent, s.column);
  last = std::max(last, bookExtent);
  out.resize(std::max({out.size(), last + 1}));
  for (const Column col : kAllColumns) out[FieldNumber(col)] = c[col];
  if (places_.any()) {
    Text book;
    AppendBookColumns(book, c);
    FieldArray values = MakeFieldArray(kBookColumnHeadings.size());
    SplitCsvFields(TextView(book).substr(1), values);
    for (std::size_t k = 0; k < kBookColumnHeadings.size(); ++k)
      if (places_.at[k] != 0) out[places_.at[k]] = values[k + 1];
  }
  for (const SeasonColumn& s : places_.seasons) out[s.column] = SeasonCell(StoredSeason(c, s.year));
  Text row;
  for (std::size_t f = 1; f <= last; ++f) {
    if (f > 1) row += U',';
    for (char32_t& ch : out[f])
      if (ch == U'\r' || ch == U'\n') ch = U' ';
    AppendQuotedField(row, out[f]);
  }
  return row;
}

error::Result<void> AddressBook::Changed(error::Result<void> written) {
  // What the file holds is the truth: the change that could not be written is dropped.
  if (!written) (void)Read();
  return written;
}

error::Error AddressBook::Unwritable(std::string_view why) const {
  return error::BookUnwritable(path_, why);
}

error::Result<void> AddressBook::ReadsBack(TextView row) const {
  // A row the reader would set aside as a bad line would make the person vanish from the book.
  FieldArray fields = MakeFieldArray(kListFieldBound);
  const CsvLineInfo info = SplitCsvFields(row, fields);
  if (row.size() <= kBookLineLimit && info.fieldCount < kBookFieldLimit && !info.unclosedQuote) return error::Ok();
  return Unwritable(text::ToUtf8(kRowWouldNotRead));
}

std::optional<std::size_t> AddressBook::Find(const Contact& who, std::size_t near) const {
  if (near < people_.size() && Person(near) == who) return near;
  std::optional<std::size_t> best;
  for (std::size_t j = 0; j < people_.size(); ++j) {
    const std::size_t distance = j > near ? j - near : near - j;
    if (best && distance >= (*best > near ? *best - near : near - *best)) continue;
    if (Person(j) == who) best = j;
  }
  return best;
}

error::Result<void> AddressBook::CatchUp(const text::FileLock& lock, std::size_t* person) {
  return CatchUp(lock, person ? std::span<std::size_t>(person, 1) : std::span<std::size_t>());
}

error::Result<void> AddressBook::CatchUp(const text::FileLock& lock, std::span<std::size_t> people) {
  reapplied_ = turnedUtf8_ = false;
  if (!lock.ok()) return Unwritable(LockFailure(lock));
  for (const std::size_t p : people)
    if (p >= people_.size()) return error::NoSuchPerson(p + 1, people_.size());
  if (!ReplacedOnDisk()) return error::Ok();
  // Another program wrote the file since it was read: the change goes onto what it holds now (a
  // file removed meanwhile is an empty book).
  std::vector<Contact> who;
  for (const std::size_t p : people) who.push_back(Person(p));
  if (const error::Result<void> read = Read(); !read && read.error().code != error::Code::Missing)
    return Unwritable(read.error().why);
  reapplied_ = true;
  for (std::size_t k = 0; k < people.size(); ++k) {
    const std::optional<std::size_t> found = Find(who[k], people[k]);
    if (!found) return error::PersonGone(people[k] + 1, path_);
    people[k] = *found;
  }
  return error::Ok();
}

error::Result<std::size_t> AddressBook::Add(const Contact& c) {
  const text::FileLock lock(path_);
  if (error::Result<void> caught = CatchUp(lock, nullptr); !caught) return caught.error();
  edits_.push_back(ComposeRow(c, nullptr));
  if (error::Result<void> readable = ReadsBack(edits_.back()); !readable) return Changed(readable).error();
  rows_.push_back({0, 0, static_cast<std::int32_t>(edits_.size() - 1), Kind::Person});
  people_.push_back(static_cast<std::uint32_t>(rows_.size() - 1));
  std::string key;
  AppendKey(c, key);
  PutKey(people_.size() - 1, key, true);
  lastPlace_ = people_.size() - 1;
  if (error::Result<void> written = Changed(Write(lock)); !written) return written.error();
  return lastPlace_;
}

error::Result<void> AddressBook::Duplicate(std::size_t i) {
  const text::FileLock lock(path_);
  if (error::Result<void> caught = CatchUp(lock, &i); !caught) return caught;
  const std::size_t at = people_[i] + 1;
  edits_.push_back(RowText(rows_[people_[i]]));
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at),
               Row{0, 0, static_cast<std::int32_t>(edits_.size() - 1), Kind::Person});
  RebuildPeople();
  std::string key(Key(i));
  PutKey(i + 1, key, true);
  lastPlace_ = i + 1;
  return Changed(Write(lock));
}

void AddressBook::PutRow(std::size_t i, Text row, const Contact& c) {
  Row& r = rows_[people_[i]];
  if (r.edit >= 0) {
    edits_[static_cast<std::size_t>(r.edit)] = std::move(row);
  } else {
    edits_.push_back(std::move(row));
    r.edit = static_cast<std::int32_t>(edits_.size() - 1);
  }
  std::string key;
  AppendKey(c, key);
  PutKey(i, key, false);
}

error::Result<void> AddressBook::Set(std::size_t i, const Contact& c) {
  const text::FileLock lock(path_);
  if (error::Result<void> caught = CatchUp(lock, &i); !caught) return caught;
  const Row old = rows_[people_[i]];
  Text row = ComposeRow(c, &old);
  if (error::Result<void> readable = ReadsBack(row); !readable) return Changed(readable);
  PutRow(i, std::move(row), c);
  lastPlace_ = i;
  return Changed(Write(lock));
}

error::Result<void> AddressBook::SetMany(std::span<const std::pair<std::size_t, Contact>> changes) {
  const text::FileLock lock(path_);
  std::vector<std::size_t> places;
  for (const auto& [i, c] : changes) places.push_back(i);
  if (error::Result<void> caught = CatchUp(lock, places); !caught) return caught;
  if (changes.empty()) return error::Ok();
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const Row old = rows_[people_[places[k]]];
    Text row = ComposeRow(changes[k].second, &old);
    if (error::Result<void> readable = ReadsBack(row); !readable) return Changed(readable);
    PutRow(places[k], std::move(row), changes[k].second);
  }
  lastPlace_ = places.back();
  return Changed(Write(lock));
}

error::Result<void> AddressBook::Remove(std::size_t i) {
  const text::FileLock lock(path_);
  if (error::Result<void> caught = CatchUp(lock, &i); !caught) return caught;
  rows_.erase(rows_.begin() + people_[i]);
  RebuildPeople();
  EraseKey(i);
  lastPlace_ = i;
  return Changed(Write(lock));
}

error::Result<void> AddressBook::RemoveMany(std::vector<std::size_t> people) {
  const text::FileLock lock(path_);
  if (error::Result<void> caught = CatchUp(lock, people); !caught) return caught;
  std::sort(people.begin(), people.end());
  people.erase(std::unique(people.begin(), people.end()), people.end());
  if (people.empty()) return error::Ok();
  // From the last, so that the places of the others stay as given.
  for (auto i = people.rbegin(); i != people.rend(); ++i) {
    rows_.erase(rows_.begin() + people_[*i]);
    EraseKey(*i);
  }
  RebuildPeople();
  lastPlace_ = people.front();
  return Changed(Write(lock));
}

error::Result<void> AddressBook::RestoreBackup() {
  const text::FileLock lock(path_);
  reapplied_ = turnedUtf8_ = false;
  if (!lock.ok()) return Unwritable(LockFailure(lock));
  // Another program's change stands: undoing over it would lose it.
  if (ReplacedOnDisk()) return error::BookReplaced(path_);
  const std::string backup = path_ + kBackupSuffix;
  const error::Result<std::string> before = text::ReadFileBytes(backup);
  if (!before) return Unwritable(text::ToUtf8(kNothingToUndo));
  const error::Result<std::string> now = text::ReadFileBytes(path_);
  if (!now) return Unwritable(now.error().why);
  if (const error::Result<void> undone = text::WriteFileAtomically(path_, *before); !undone)
    return Unwritable(undone.error().why);
  // The book undone becomes the backup, so that undoing again does the change again; should that
  // fail, the undo stands and the backup is the book as it is now.
  (void)text::WriteFileAtomically(backup, *now);
  if (const error::Result<void> read = Read(); !read) return Unwritable(read.error().why);
  return error::Ok();
}

error::Result<void> AddressBook::Write(const text::FileLock& lock) {
  // Unchanged lines go out as they were read; lines written anew in the file's encoding, or the whole
  // file in UTF-8 with a BOM once one of them needs it (the work file's writer decides).
  WorkFileWriter out(path_);
  out.ExpectVersion(stamp_);
  const bool wasCp932 = encoding_ == Encoding::Cp932;
  if (const error::Result<void> opened = out.Open(encoding_); !opened) return Unwritable(opened.error().why);
  const Encoding kept = wasCp932 ? Encoding::Cp932 : Encoding::Utf8;
  auto line = [&](const Row& r) {
    if (r.edit >= 0) return out.WriteLine(edits_[static_cast<std::size_t>(r.edit)]);
    return out.KeepLine(std::string_view(data_).substr(r.offset, r.length), kept);
  };
  auto heading = [&] {
    if (headingTail_.empty() || heading_.edit >= 0) return line(heading_);
    // The file's heading as its bytes, the new headings (code page 932 has them all) after it.
    std::string bytes(std::string_view(data_).substr(heading_.offset, heading_.length));
    if (wasCp932)
      text::AppendCp932(headingTail_, bytes);
    else
      bytes += text::ToUtf8(headingTail_);
    return out.KeepLine(bytes, kept);
  };
  bool ok = !hasHeading_ || heading();
  for (std::size_t r = 0; ok && r < rows_.size(); ++r) ok = line(rows_[r]);
  if (!ok) return Unwritable(out.error());
  if (const error::Result<void> committed = out.Commit(&lock); !committed) {
    const error::Error& e = committed.error();
    return e.code == error::Code::Changed ? error::BookReplaced(path_, e.why) : Unwritable(e.why);
  }
  stamp_ = text::StampOf(path_);
  if (wasCp932 && out.utf8()) {
    utf8Row_ = out.firstUtf8Line();  // whose it is, for the notice
    // The unchanged lines now have other bytes on disk: read them as they are. Lines that were UTF-8
    // already are people now, so the person changed is found again by their row.
    const std::size_t row = lastPlace_ < people_.size() ? people_[lastPlace_] : rows_.size();
    (void)Read();
    turnedUtf8_ = true;
    lastPlace_ = static_cast<std::size_t>(std::lower_bound(people_.begin(), people_.end(), row) - people_.begin());
  }
  return error::Ok();
}

}  // namespace roviva::addressbook
