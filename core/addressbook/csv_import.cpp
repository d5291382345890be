#include "core/addressbook/csv_import.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <type_traits>

#include "core/addressbook/heading_synonyms.h"
#include "core/addressbook/ordered_work.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"

namespace roviva::addressfiles {

using text::kCrLf;

namespace {

// Logical fields run from 1 to 62; the row buffer is indexed by them.
constexpr std::size_t kRowFields = 63;

bool Contains(TextView t, TextView part) {
  return t.find(part) != TextView::npos;
}

bool IsCategoryHeading(TextView heading) {
  return FieldOfHeading(heading) == 2;
}

// Returns true for a leap year of the Gregorian calendar.
bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Reads a run of ASCII digits at t[i]; false when there is none or it is too long.
bool ReadNumber(TextView t, std::size_t& i, std::size_t maxDigits, int& value) {
  const std::size_t start = i;
  value = 0;
  while (i < t.size() && text::IsAsciiDigit(t[i]) && i - start < maxDigits) value = value * 10 + (t[i++] - U'0');
  return i > start && (i == t.size() || !text::IsAsciiDigit(t[i]));
}

// Reads year, month and day separated by "/", "-" or ".", or written with 年, 月 and 日, with a
// four-digit year; false when the text is no date of the calendar.
bool ReadDate(TextView t, int& y, int& m, int& d) {
  std::size_t i = 0;
  if (!ReadNumber(t, i, 4, y) || i != 4 || i >= t.size()) return false;
  const char32_t sep = t[i];
  const bool kanji = sep == U'年';
  if (!kanji && sep != U'/' && sep != U'-' && sep != U'.') return false;
  ++i;
  if (!ReadNumber(t, i, 2, m) || i >= t.size() || t[i] != (kanji ? U'月' : sep)) return false;
  ++i;
  if (!ReadNumber(t, i, 2, d)) return false;
  if (kanji) {
    if (i >= t.size() || t[i] != U'日') return false;
    ++i;
  }
  if (i != t.size() || y < 1 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return d <= kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
}

// Appends n as exactly width decimal digits.
void AppendDigits(Text& out, int n, int width) {
  char32_t digits[4];
  for (int k = width - 1; k >= 0; --k, n /= 10) digits[k] = static_cast<char32_t>(U'0' + n % 10);
  out.append(digits, static_cast<std::size_t>(width));
}

// Normalises a birthday or other date of field 17, in place.
void NormaliseDate(Text& f) {
  if (f.size() == 8 && f.find(U'/') == Text::npos) {
    if (f.starts_with(U"00")) {
      // Two digits after "00" are a year of the Heisei era, which began in 1989.
      int heisei = 0;
      for (std::size_t i = 2; i < 4 && text::IsAsciiDigit(f[i]); ++i) heisei = heisei * 10 + (f[i] - U'0');
      Text year;
      AppendDigits(year, 1988 + heisei, 4);
      f.replace(0, 4, year);
    }
    f.insert(6, 1, U'/');
    f.insert(4, 1, U'/');
  }
  int y, m, d;
  if (!ReadDate(f, y, m, d)) return;
  f.clear();
  AppendDigits(f, y, 4);
  f += U'/';
  AppendDigits(f, m, 2);
  f += U'/';
  AppendDigits(f, d, 2);
}

void RemoveLead(Text& t, char32_t lead) {
  if (lead != 0 && !t.empty() && t.front() == lead) t.erase(0, 1);
}

Text SkipMessage(int attempt) {
  return U"「" + Decimal(static_cast<std::size_t>(attempt)) + U"行目」は、見出し行と違うので読み飛ばします" +
         Text(kCrLf) + U"見出し行には、「電話」の項目が必要です。";
}

Text NoHeadingMessage(TextView name) {
  return U"このファイル(" + Text(name) + U")には、見出し項目が無いようです" + Text(kCrLf) +
         U"見出し付きのＣＳＶファイル形式を読み込ませてください";
}

Text TooManyColumnsMessage(TextView name, std::size_t line) {
  return U"ファイル(" + Text(name) + U")の" + Decimal(line) + U"行目には" + Decimal(kImportFieldBound) +
         U"より多い項目があります。" + Text(kCrLf) + Decimal(kImportFieldBound + 1) + U"項目目からは読み込みません。";
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

bool IsHeadingLine(TextView line) {
  const bool phone = Contains(text::UpperAscii(line), U"TEL") || Contains(line, U"電話") || Contains(line, U"ＴＥＬ");
  return phone && (Contains(line, U",") || Contains(line, U"\t"));
}

int FieldOfHeading(TextView heading) {
  const Text h = text::UpperAscii(text::TrimView(heading));
  if (h.empty()) return 0;
  for (const FieldSynonyms& s : HeadingSynonyms)
    for (const TextView name : s.names)
      if (name.size() == h.size() && text::UpperAscii(name) == h) return s.field;
  return 0;
}

HeadingAnalysis AnalyseHeadings(TextView headingLine) {
  HeadingAnalysis h;
  FieldArray headings = MakeFieldArray(kImportFieldBound);
  SplitCsvFields(headingLine, headings);

  const char32_t first = headings[1].empty() ? 0 : headings[1].front();
  if (first != 0 && first != U' ') {
    bool all = true;
    for (std::size_t c = 1; c < headings.size() && all; ++c)
      if (!headings[c].empty() && headings[c].front() != first) all = false;
    if (all) {
      h.lead = first;
      for (Text& t : headings) RemoveLead(t, first);
    }
  }

  h.nameOrder = Contains(headingLine, U"姓") && Contains(headingLine, U"名");
  for (std::size_t c = 1; c < headings.size(); ++c) {
    h.columnMap[c] = FieldOfHeading(headings[c]);
    if (IsCategoryHeading(headings[c])) h.categoryColumn = c;
  }
  return h;
}

namespace {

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
};

template <class S>
void RemoveLeadForm(S& t, const S& lead) {
  if (!lead.empty() && t.starts_with(lead)) t.erase(0, lead.size());
}

// Puts into out the work-file line of a data row already split into its first count fields; lead
// is the heading's lead character in the row's form (empty for none). False when the row needs the
// character form (only a row of bytes may).
template <class Form, class S = typename Form::String>
bool ConvertFields(const HeadingAnalysis& h, const S& lead, std::vector<S>& fields, std::size_t count, S& out) {
  using C = typename S::value_type;
  static const RowWords<Form> words;
  // Kept between rows so that its strings keep their room.
  thread_local std::array<S, kRowFields> buf;
  for (std::size_t f = 1; f < kRowFields; f = f == 21 ? 60 : f + 1) buf[f].clear();  // the fields rows feed
  const std::size_t columns = std::min(count + 1, fields.size());
  for (std::size_t c = 1; c < columns; ++c) {
    S& value = fields[c];
    RemoveLeadForm(value, lead);
    if (c == h.categoryColumn) {
      const std::basic_string_view<C> v(value);
      if (IsWord(v, "TRUE") || IsWord(v, "1"))
        buf[2] = words.personal;
      else if (IsWord(v, "FALSE"))
        buf[2] = words.business;
      else
        buf[2] = value;
      continue;
    }
    const int f = h.columnMap[c];
    if (f == 0) continue;
    S& target = buf[static_cast<std::size_t>(f)];
    if (h.nameOrder && (f == 3 || f == 10 || f == 11 || f == 12)) {
      value += C(' ');
      target.insert(0, value);
    } else {
      target += value;
      target += C(' ');
    }
  }
  if (buf[7].empty()) buf[7] = words.noFlags;
  // Fields 60 to 62 are never written, so only 1 to 21 are finished.
  for (std::size_t f = 1; f <= 21; ++f) text::TrimInPlace(buf[f]);
  bool fits = Form::InChars(buf[1], [](Text& t) {
    if (t.empty()) return;
    thread_local Text scratch;
    scratch.clear();
    AppendHalfWidth(t, scratch);
    t.swap(scratch);
  });
  if (h.categoryColumn == 0) buf[2] = words.personal;
  if (buf[3].empty()) buf[3] = buf[8];
  for (const std::size_t f : {5, 6, 9, 10, 16}) fits = Form::InChars(buf[f], NarrowDigitsInPlace) && fits;
  fits = Form::InChars(buf[17], NormaliseDate) && fits;
  if (Form::MayBreak(buf[11])) {
    if constexpr (!std::is_same_v<S, Text>)
      return false;  // rare: done on characters
    else if (const std::size_t at = buf[11].find(U"\\n"); at != Text::npos && text::TrimView(buf[12]).empty()) {
      buf[12] = buf[11].substr(at + 2);
      buf[11].resize(at);
    }
  }
  if (!fits) return false;
  out.clear();
  for (std::size_t f = 1; f <= 21; ++f) {
    if (f > 1) out += C(',');
    AppendQuotedField(out, buf[f]);
  }
  return true;
}

template <class Form>
typename Form::String LeadOf(const HeadingAnalysis& h) {
  return Form::Of(h.lead != 0 ? TextView(&h.lead, 1) : TextView());
}

template <class S>
bool Blank(const S& l) {
  return l.find_first_not_of(typename S::value_type(' ')) == S::npos;
}

// Reads the records of a source. A quoted value may hold line breaks, as contact programs export
// notes and formatted addresses: while a quote is open the next line belongs to the same record, its
// break becoming a space. The quote state is the parity of the quotes so far (opening and closing
// take one each, a doubled quote two), so a long record is not split again for every line.
class Records {
 public:
  Records(SourceLines& lines, FileUser& user) : lines_(lines), user_(user) {}

  // Reads a line; len is its length in characters.
  bool Read(Text& l, std::size_t& len) {
    if (!lines_.Next(l)) return false;
    len = l.size();
    return true;
  }
  bool Read(std::string& l, std::size_t& len) { return lines_.NextCp932(l, &len); }
  bool Read(std::string_view& l, std::size_t& len) { return lines_.NextCp932(l, &len); }

  // Reads the rest of the record that begins with l (len characters) and splits it into fields;
  // false on a failure, which the user was told.
  bool Complete(Text& l, std::size_t len, FieldArray& fields, CsvLineInfo& info) {
    if (!Join(l, len)) return false;
    info = SplitCsvFields(l, fields);
    TellColumns(info.fieldCount, lines_.lineNumber());
    return true;
  }

  // Tells, once, that a record (ending on the given line) has more fields than are read.
  void TellColumns(std::size_t fieldCount, std::size_t line) {
    if (fieldCount > kImportFieldBound && !toldColumns_) {
      toldColumns_ = true;
      user_.Tell(TooManyColumnsMessage(lines_.name(), line), NoticeIcon::Information);
    }
  }

  // Reads the rest of the record that begins with l (len characters); false on a failure, which the
  // user was told.
  template <class S>
  bool Join(S& l, std::size_t len) {
    using C = typename S::value_type;
    const std::size_t first = lines_.lineNumber();
    S& more = More(static_cast<S*>(nullptr));
    bool open = std::count(l.begin(), l.end(), C('"')) % 2 != 0;
    while (open) {
      std::size_t moreLen = 0;
      if (!Read(more, moreLen)) {
        if (!lines_.failed()) lines_.Fail(Decimal(first) + U"行目で始まる引用符(\")が閉じていません。");
        return false;
      }
      if (len + 1 + moreLen > kMaxSourceLine) {
        lines_.Fail(Decimal(first) + U"行目で始まる引用符(\")の中が長すぎます。");
        return false;
      }
      l += C(' ');
      l += more;
      len += 1 + moreLen;
      if (std::count(more.begin(), more.end(), C('"')) % 2 != 0) open = false;
    }
    return true;
  }

  std::size_t lineNumber() const { return lines_.lineNumber(); }

  bool failed() const { return lines_.failed(); }

 private:
  Text& More(Text*) { return moreText_; }
  std::string& More(std::string*) { return moreBytes_; }
  SourceLines& lines_;
  FileUser& user_;
  Text moreText_;
  std::string moreBytes_;
  bool toldColumns_ = false;
};

// Converts and writes the data rows of a source read as characters; false when the source failed
// (the user was told).
bool ImportRows(Records& records, const HeadingAnalysis& h, WorkFileWriter& out, std::size_t& rows) {
  const Text lead = LeadOf<CharForm>(h);
  FieldArray fields = MakeFieldArray(kImportFieldBound);
  Text line, row;
  std::size_t len = 0;
  CsvLineInfo info;
  while (records.Read(line, len)) {
    if (Blank(line)) continue;
    if (!records.Complete(line, len, fields, info)) return false;
    ConvertFields<CharForm>(h, lead, fields, info.fieldCount, row);
    if (!out.WriteLine(row)) break;
    ++rows;
  }
  return !records.failed();
}

// Records of a code page 932 source converted together on a worker thread: the records and the line
// each ended on; their rows (bytes, or characters for a row done on characters) and field counts.
struct RecordBatch {
  Pile<std::string> records;
  std::vector<std::size_t> lastLines;
  void clear() {
    records.clear();
    lastLines.clear();
  }
};
struct RowBatch {
  RowPile rows;
  std::vector<std::size_t> fieldCounts;
  std::vector<std::size_t> lastLines;
};
constexpr std::size_t kBatchRecords = 512;

// The import of the rows of a code page 932 source: the calling thread reads and checks the lines
// and joins them into records, worker threads convert them, and the calling thread writes the rows
// in order (and tells of too many columns where the row is written), so every message and the work
// file come out as if each row were written as it was read.
class BatchedImport {
 public:
  BatchedImport(FileUser& user, WorkFileWriter& out)
      : out_(out),
        told_(user,
              [this] {
                Give();
                work_.Finish();
                return writing_;
              }),
        work_([this](const RecordBatch& in, RowBatch& rows) { Convert(in, rows); },
              [this](RowBatch& rows) { Write(rows); }) {}

  // Where the source lines tell their failures.
  InOrderUser& told() { return told_; }

  // Reads, converts and writes the data rows; false when the source failed (the user was told).
  bool Run(Records& records, const HeadingAnalysis& h, std::size_t& rows) {
    h_ = &h;
    lead_ = LeadOf<Cp932Form>(h);
    records_ = &records;
    rows_ = &rows;
    std::string_view view;
    std::string joined;
    std::size_t len = 0;
    while (writing_ && records.Read(view, len)) {
      if (Blank(view)) continue;
      if (std::count(view.begin(), view.end(), '"') % 2 != 0) {  // a record of more lines than one
        joined.assign(view);
        if (!records.Join(joined, len)) break;
        view = joined;
      }
      RecordBatch& b = work_.Batch();
      b.records.push_back(view);
      b.lastLines.push_back(records.lineNumber());
      if (b.records.size() == kBatchRecords) work_.Give();
    }
    if (told_.overtaken()) return true;  // a write failed first: Commit tells it
    if (records.failed()) return false;
    Give();
    work_.Finish();
    return true;
  }

 private:
  void Give() {
    if (!work_.Batch().records.empty()) work_.Give();
  }

  void Convert(const RecordBatch& in, RowBatch& out) const {
    const std::size_t n = in.records.size();
    out.rows.clear();
    out.fieldCounts.resize(n);
    out.lastLines = in.lastLines;
    // Kept with the count of fields the last row filled in them.
    thread_local ByteFieldArray fields(kImportFieldBound + 1);
    thread_local std::size_t filled = 0;
    thread_local std::string row;
    for (std::size_t i = 0; i < n; ++i) {
      filled = out.fieldCounts[i] = SplitCsvFields(in.records[i], fields, filled).fieldCount;
      if (ConvertFields<Cp932Form>(*h_, lead_, fields, filled, row)) {
        out.rows.AddBytes(row);
        continue;
      }
      // A row that needs its characters: the bytes decode to exactly the characters read.
      thread_local FieldArray chars = MakeFieldArray(kImportFieldBound);
      thread_local Text charRow;
      const Text t = text::DecodeCp932(in.records[i]).text;
      ConvertFields<CharForm>(*h_, LeadOf<CharForm>(*h_), chars, SplitCsvFields(t, chars).fieldCount, charRow);
      out.rows.Add(charRow);
    }
  }

  void Write(RowBatch& b) {
    for (std::size_t i = 0; i < b.rows.size() && writing_; ++i) {
      records_->TellColumns(b.fieldCounts[i], b.lastLines[i]);
      if ((writing_ = b.rows.Write(out_, i))) ++*rows_;
    }
  }

  WorkFileWriter& out_;
  const HeadingAnalysis* h_ = nullptr;
  std::string lead_;
  Records* records_ = nullptr;
  std::size_t* rows_ = nullptr;
  bool writing_ = true;
  InOrderUser told_;
  OrderedWork<RecordBatch, RowBatch> work_;  // last, so that its threads stop before the rest goes
};

}  // namespace

Text ConvertImportRow(const HeadingAnalysis& h, TextView row, FieldArray& fields) {
  if (text::TrimView(row).empty()) return {};
  Text out;
  ConvertFields<CharForm>(h, LeadOf<CharForm>(h), fields, SplitCsvFields(row, fields).fieldCount, out);
  return out;
}

ImportResult ImportCsvAddressBook(const std::string& source, const std::string& workFile, FileUser& user,
                                  BookMode mode) {
  ImportResult result;
  if (SameFile(source, workFile)) {
    result.status = ImportStatus::IsWorkFile;
    return result;
  }
  WorkFileWriter out(workFile);
  BatchedImport batched(user, out);
  SourceLines lines(source, batched.told());
  if (!lines.ok()) return result;

  Text line;
  bool have = lines.Next(line);
  bool found = false;
  for (int attempt = 1; attempt <= 3 && have; ++attempt) {
    if (IsHeadingLine(line)) {
      found = true;
      break;
    }
    have = lines.Next(line);
    if (lines.failed()) return result;
    user.Tell(SkipMessage(attempt), NoticeIcon::None);
  }
  if (lines.failed()) return result;
  if (!found) {
    user.Tell(NoHeadingMessage(lines.name()), NoticeIcon::Exclamation);
    result.status = ImportStatus::NoHeading;
    return result;
  }

  std::string error;
  if (!out.Open(&error) || !out.WriteLine(AddressBookHeading) ||
      (mode == BookMode::Append && !out.CopyPeopleOfTarget(&error))) {
    user.Tell(WorkFileWriteFailure(workFile, error), NoticeIcon::Exclamation);
    return result;
  }
  Records records(lines, user);
  FieldArray fields = MakeFieldArray(kImportFieldBound);
  CsvLineInfo info;
  if (!records.Complete(line, line.size(), fields, info)) return result;
  const HeadingAnalysis h = AnalyseHeadings(line);
  // A code page 932 source is worked on as bytes, which it nearly always is.
  const bool asBytes = lines.encoding() == text::Encoding::Cp932 && text::Cp932ReadsBack() &&
                       (h.lead == 0 || text::IsCp932Encodable(h.lead));
  if (!(asBytes ? batched.Run(records, h, result.rows) : ImportRows(records, h, out, result.rows))) return result;
  if (!out.Commit(&error)) {
    user.Tell(WorkFileWriteFailure(workFile, error), NoticeIcon::Exclamation);
    return result;
  }
  result.status = ImportStatus::Written;
  result.utf8 = out.utf8();
  if (result.utf8) user.Tell(kWorkFileUtf8Notice, NoticeIcon::Information);
  return result;
}

}  // namespace roviva::addressfiles
