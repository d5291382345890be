#include "addressfiles/csv_import.h"

#include <algorithm>
#include <filesystem>

#include "addressfiles/heading_synonyms.h"
#include "addressfiles/source_lines.h"
#include "addressfiles/work_file.h"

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

// Returns true when the value, trimmed and upper-cased, is the word (upper case ASCII).
bool IsWord(TextView value, TextView word) {
  const TextView v = text::TrimView(value);
  if (v.size() != word.size()) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if ((text::IsAsciiLower(v[i]) ? v[i] - 32 : v[i]) != word[i]) return false;
  return true;
}

// Puts into out the work-file line of a data row already split into its first count fields.
void ConvertFields(const HeadingAnalysis& h, FieldArray& fields, std::size_t count, Text& out) {
  // Kept between rows so that its strings keep their room.
  thread_local std::array<Text, kRowFields> buf;
  thread_local Text scratch;
  for (Text& f : buf) f.clear();
  const std::size_t columns = std::min(count + 1, fields.size());
  for (std::size_t c = 1; c < columns; ++c) {
    Text& value = fields[c];
    RemoveLead(value, h.lead);
    if (c == h.categoryColumn) {
      if (IsWord(value, U"TRUE") || IsWord(value, U"1"))
        buf[2] = U"私用";
      else if (IsWord(value, U"FALSE"))
        buf[2] = U"仕事";
      else
        buf[2] = value;
      continue;
    }
    const int f = h.columnMap[c];
    if (f == 0) continue;
    Text& target = buf[static_cast<std::size_t>(f)];
    if (h.nameOrder && (f == 3 || f == 10 || f == 11 || f == 12)) {
      value += U' ';
      target.insert(0, value);
    } else {
      target += value;
      target += U' ';
    }
  }
  if (buf[7].empty()) buf[7] = U"0|0";
  // Fields 60 to 62 are never written, so only 1 to 21 are finished.
  for (std::size_t f = 1; f <= 21; ++f) text::TrimInPlace(buf[f]);
  if (!buf[1].empty()) {
    scratch.clear();
    AppendHalfWidth(buf[1], scratch);
    buf[1].swap(scratch);
  }
  if (h.categoryColumn == 0) buf[2] = U"私用";
  if (buf[3].empty()) buf[3] = buf[8];
  for (const std::size_t f : {5, 6, 9, 10, 16}) NarrowDigitsInPlace(buf[f]);
  NormaliseDate(buf[17]);
  if (const std::size_t at = buf[11].find(U"\\n"); at != Text::npos && text::TrimView(buf[12]).empty()) {
    buf[12] = buf[11].substr(at + 2);
    buf[11].resize(at);
  }
  out.clear();
  for (std::size_t f = 1; f <= 21; ++f) {
    if (f > 1) out += U',';
    AppendQuotedField(out, buf[f]);
  }
}

}  // namespace

Text ConvertImportRow(const HeadingAnalysis& h, TextView row, FieldArray& fields) {
  if (text::TrimView(row).empty()) return {};
  Text out;
  ConvertFields(h, fields, SplitCsvFields(row, fields).fieldCount, out);
  return out;
}

ImportResult ImportCsvAddressBook(const std::string& source, const std::string& workFile, FileUser& user) {
  ImportResult result;
  if (SameFile(source, workFile)) {
    result.status = ImportStatus::IsWorkFile;
    return result;
  }
  SourceLines lines(source, user);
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

  WorkFileWriter out(workFile);
  std::string error;
  if (!out.Open(&error) || !out.WriteLine(AddressBookHeading)) {
    user.Tell(WorkFileWriteFailure(workFile, error), NoticeIcon::Exclamation);
    return result;
  }
  FieldArray fields = MakeFieldArray(kImportFieldBound);
  bool toldColumns = false;
  // A quoted value may hold line breaks, as contact programs export notes and formatted addresses:
  // while a quote is open the next line belongs to the same record, its break becoming a space. The
  // quote state is the parity of the quotes so far (opening and closing take one each, a doubled
  // quote two), so a long record is not split again for every line.
  Text more;
  auto complete = [&](Text& l) {
    const std::size_t first = lines.lineNumber();
    bool open = std::count(l.begin(), l.end(), U'"') % 2 != 0;
    while (open) {
      if (!lines.Next(more)) {
        if (!lines.failed()) lines.Fail(Decimal(first) + U"行目で始まる引用符(\")が閉じていません。");
        return false;
      }
      if (l.size() + 1 + more.size() > kMaxSourceLine) {
        lines.Fail(Decimal(first) + U"行目で始まる引用符(\")の中が長すぎます。");
        return false;
      }
      l += U' ';
      l += more;
      if (std::count(more.begin(), more.end(), U'"') % 2 != 0) open = false;
    }
    return true;
  };
  CsvLineInfo info;
  auto check = [&](Text& l) {
    if (!complete(l)) return false;
    info = SplitCsvFields(l, fields);
    if (info.fieldCount > kImportFieldBound && !toldColumns) {
      toldColumns = true;
      user.Tell(TooManyColumnsMessage(lines.name(), lines.lineNumber()), NoticeIcon::Information);
    }
    return true;
  };
  if (!check(line)) return result;
  const HeadingAnalysis h = AnalyseHeadings(line);
  Text row;
  while (lines.Next(line)) {
    if (text::TrimView(line).empty()) continue;
    if (!check(line)) return result;
    ConvertFields(h, fields, info.fieldCount, row);
    if (!out.WriteLine(row)) break;
    ++result.rows;
  }
  if (lines.failed()) return result;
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
