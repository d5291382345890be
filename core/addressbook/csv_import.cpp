#include "core/addressbook/csv_import.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string_view>
#include <type_traits>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/ordered_work.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/vcard_reader.h"
#include "core/addressbook/work_file.h"
#include "core/error/errors.h"
#include "core/text/cp932.h"

namespace roviva::addressbook {

using text::kCrLf;

namespace {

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

// The rows with values that landed in no column: how many, the lines of the first few, the columns.
struct UnreadRows {
  std::size_t rows = 0;
  std::vector<std::size_t> lines;
  UnreadCells columns;
  void Add(std::size_t line, const UnreadCells& cells) {
    if (cells.none()) return;
    ++rows;
    if (lines.size() < 3) lines.push_back(line);
    columns |= cells;
  }
};

// Names the rows and the columns of values that are not in the work file.
Text UnreadMessage(TextView file, const UnreadRows& u, const HeadingAnalysis& h) {
  Text lines;
  for (const std::size_t l : u.lines) lines += (lines.empty() ? U"" : U"、") + Decimal(l) + U"行目";
  if (u.rows > u.lines.size()) lines += U"ほか" + Decimal(u.rows - u.lines.size()) + U"行";
  Text columns;
  for (std::size_t c = 1; c < h.names.size(); ++c)
    if (u.columns.test(c)) columns += U"「" + h.names[c] + U"」";
  return U"ファイル(" + Text(file) + U")の" + lines +
         U"には、作業ファイルのどの項目にも入らない値があり、読み込んでいません：" + columns + U"。";
}

template <class S>
bool Blank(const S& l) {
  return l.find_first_not_of(typename S::value_type(' ')) == S::npos;
}

// Returns whether a line holds an odd number of quotes.
template <class S>
bool LeavesQuoteOpen(const S& l) {
  if constexpr (std::is_same_v<S, std::string>)
    return OddQuotes(l);
  else
    return std::count(l.begin(), l.end(), typename S::value_type('"')) % 2 != 0;
}

// Reads the records of a source. A quoted value may hold line breaks, as contact programs export
// notes and formatted addresses: while a quote is open the next line belongs to the same record, its
// break becoming a space. The quote state is the parity of the quotes so far (opening and closing
// take one each, a doubled quote two), so a long record is not split again for every line. A quote
// still open at the end of the file was a stray one: the record is its first line alone, and the
// lines after it are read again as records of their own.
class Records {
 public:
  Records(SourceLines& lines, FileUser& user) : lines_(lines), user_(user), number_(lines.lineNumber()) {}

  // Reads a line; len is its length in characters.
  bool Read(Text& l, std::size_t& len) {
    if (!replay_.empty()) {
      l = std::move(replay_.front().first);
      number_ = replay_.front().second;
      replay_.pop_front();
    } else {
      if (!lines_.Next(l)) return false;
      number_ = lines_.lineNumber();
    }
    len = l.size();
    return true;
  }
  bool Read(std::string& l, std::size_t& len) {
    if (!replay_.empty()) return ReplayBytes(l, len);
    if (!lines_.NextCp932(l, &len)) return false;
    number_ = lines_.lineNumber();
    return true;
  }
  // Reads a line of a code page 932 source; raw tells that it is as the file has it, unchecked (its
  // length is then not known), else it is a line read again, checked, of len characters.
  bool ReadUnchecked(std::string_view& l, std::size_t& len, bool& raw) {
    raw = replay_.empty();
    if (!raw) {
      ReplayBytes(replayBytes_, len);
      l = replayBytes_;
      return true;
    }
    if (!lines_.NextUnchecked(l)) return false;
    number_ = lines_.lineNumber();
    return true;
  }
  // Checks the raw line last read; false on a fault, which the user was told.
  bool Check(std::string_view raw, std::string_view& l, std::size_t& len) { return lines_.Check(raw, l, &len); }
  // Marks the source failed at a line read earlier whose check found a fault, and returns the message.
  Text FailedAt(std::size_t line, LineFault fault) { return lines_.FailedAt(line, fault); }

  // Reads the rest of the record that begins with l (len characters) and splits it into fields;
  // false on a failure, which the user was told.
  bool Complete(Text& l, std::size_t len, FieldArray& fields, CsvLineInfo& info) {
    if (!Join(l, len)) return false;
    info = SplitCsvFields(l, fields);
    TellColumns(info.fieldCount, number_);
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
    const std::size_t first = number_, firstSize = l.size();
    S& more = More(static_cast<S*>(nullptr));
    bool open = LeavesQuoteOpen(l);
    std::deque<std::pair<Text, std::size_t>> joined;
    while (open) {
      std::size_t moreLen = 0;
      if (!Read(more, moreLen)) {
        if (lines_.failed()) return false;
        lines_.Warn(first, U"引用符(\")が閉じていません。この行だけを1件として読み込みます。");
        l.resize(firstSize);
        replay_ = std::move(joined);
        number_ = first;
        return true;
      }
      if (len + 1 + moreLen > kMaxSourceLine) {
        lines_.Fail(Decimal(first) + U"行目で始まる引用符(\")の中が長すぎます。");
        return false;
      }
      if constexpr (std::is_same_v<S, Text>)
        joined.emplace_back(more, number_);
      else
        joined.emplace_back(text::DecodeCp932(more).text, number_);
      l += C(' ');
      l += more;
      len += 1 + moreLen;
      if (LeavesQuoteOpen(more)) open = false;
    }
    return true;
  }

  // The number of the line the last record read ended on.
  std::size_t lineNumber() const { return number_; }

  bool failed() const { return lines_.failed(); }

 private:
  Text& More(Text*) { return moreText_; }
  std::string& More(std::string*) { return moreBytes_; }
  bool ReplayBytes(std::string& l, std::size_t& len) {
    const Text& t = replay_.front().first;
    l.clear();
    text::AppendCp932(t, l);  // lines read from code page 932 encode again
    len = t.size();
    number_ = replay_.front().second;
    replay_.pop_front();
    return true;
  }
  SourceLines& lines_;
  FileUser& user_;
  Text moreText_;
  std::string moreBytes_, replayBytes_;
  std::deque<std::pair<Text, std::size_t>> replay_;  // lines to be read again, with their numbers
  std::size_t number_ = 0;
  bool toldColumns_ = false;
};

// Converts and writes the data rows of a source read as characters, laid out for the work file;
// false when the source failed (the user was told). A file of the work file's own headings is taken
// as it stands.
bool ImportRows(Records& records, const HeadingAnalysis& h, const BookColumnPlaces& places, WorkFileWriter& out,
                std::size_t& rows, UnreadRows& unread, ImportLayout& layout) {
  FieldArray fields = MakeFieldArray(h.ownBook ? kListFieldBound : kImportFieldBound);
  Text line, row;
  std::size_t len = 0;
  CsvLineInfo info;
  while (records.Read(line, len)) {
    if (Blank(line)) continue;
    if (!records.Complete(line, len, fields, info)) return false;
    UnreadCells cells;
    const Contact c =
        h.ownBook ? ContactFromFields(fields, places) : ContactOfImportFields(h, fields, info.fieldCount, &cells);
    row = layout.Row(c);
    if (!out.WriteLine(row)) break;
    ++rows;
    unread.Add(records.lineNumber(), cells);
  }
  return !records.failed();
}

// Records of a code page 932 source converted together on a worker thread: the records, the line
// each ended on and whether it is a line as the file has it, still to be checked; their rows (bytes,
// or characters for a row done on characters) and field counts, up to the first line whose check
// found a fault.
struct RecordBatch {
  Pile<std::string> records;
  std::vector<std::size_t> lastLines;
  std::vector<bool> raw;
  void clear() {
    records.clear();
    lastLines.clear();
    raw.clear();
  }
};
struct RowBatch {
  RowPile rows;
  std::vector<std::size_t> fieldCounts;
  std::vector<std::size_t> lastLines;
  std::vector<UnreadCells> unread;
  bool book = false;                  // a row carries the address book's own columns
  LineFault fault = LineFault::None;  // of the record after the last row
};
constexpr std::size_t kBatchRecords = 512;

// The import of the rows of a code page 932 source: the calling thread finds the lines and joins
// them into records, worker threads check the lines (encoding, NUL bytes, length) and convert them,
// and the calling thread writes the rows in order (and tells of too many columns where the row is
// written, and of a line's fault where its row would be), so every message and the work file come
// out as if each row were written as it was read. A record of several lines is checked where it is
// joined.
class BatchedImport {
 public:
  BatchedImport(FileUser& user, WorkFileWriter& out)
      : out_(out),
        user_(user),
        told_(user,
              [this] {
                Give();
                work_.Finish();
                return writing_ && !failedAhead_;
              }),
        work_([this](const RecordBatch& in, RowBatch& rows) { Convert(in, rows); },
              [this](RowBatch& rows) { Write(rows); }) {}

  // Where the source lines tell their failures.
  InOrderUser& told() { return told_; }

  // Reads, converts and writes the data rows, laid out for the work file; false when the source
  // failed (the user was told).
  bool Run(Records& records, const HeadingAnalysis& h, std::size_t& rows, UnreadRows& unread, ImportLayout& layout) {
    layout_ = &layout;
    unread_ = &unread;
    h_ = &h;
    lead_ = LeadBytes(h);
    records_ = &records;
    rows_ = &rows;
    std::string_view view;
    std::string joined;
    std::size_t len = 0;
    bool raw = false;
    while (writing_ && !failedAhead_ && records.ReadUnchecked(view, len, raw)) {
      // A line of spaces alone has as many characters as bytes and passes every check but the length.
      if (Blank(view)) {
        if (raw && view.size() > kMaxSourceLine && !records.Check(view, view, len)) break;
        continue;
      }
      // No byte of a two-byte character is a quote, so the quotes of the raw bytes are the line's.
      if (OddQuotes(view)) {  // a record of more lines than one
        if (raw && !records.Check(view, view, len)) break;
        joined.assign(view);
        if (!records.Join(joined, len)) break;
        view = joined;
        raw = false;
      }
      RecordBatch& b = work_.Batch();
      b.records.push_back(view);
      b.lastLines.push_back(records.lineNumber());
      b.raw.push_back(raw);
      if (b.records.size() == kBatchRecords) work_.Give();
    }
    if (failedAhead_) return false;
    if (told_.overtaken()) return true;  // a write failed first: Commit tells it
    if (records.failed()) return false;
    Give();
    work_.Finish();
    return !failedAhead_;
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
    out.unread.assign(n, UnreadCells());
    out.book = false;
    out.fault = LineFault::None;
    // Kept with the count of fields the last row filled in them.
    thread_local ByteFieldArray fields(kImportFieldBound + 1);
    thread_local std::size_t filled = 0;
    thread_local std::string row, recoded;
    for (std::size_t i = 0; i < n; ++i) {
      std::string_view record = in.records[i];
      if (in.raw[i]) {
        std::size_t chars = 0;
        out.fault = CheckCp932Line(record, recoded, record, &chars);
        if (out.fault != LineFault::None) break;  // the rows after it are never written
      }
      bool own = false, converted = false;
      // Most rows split into views of their bytes; the rest into copies, quotes undone.
      thread_local std::vector<std::string_view> views(kImportFieldBound + 1);
      thread_local std::size_t viewed = SIZE_MAX;
      std::size_t count = 0;
      if (SplitPlainCsvFields(record, views, &count, viewed)) {
        viewed = out.fieldCounts[i] = count;
        converted = ConvertImportBytes(*h_, lead_, views, count, row, &own, &out.unread[i]);
      } else {
        viewed = SIZE_MAX;  // some views may be left from the line
        filled = out.fieldCounts[i] = SplitCsvFields(record, fields, filled).fieldCount;
        converted = ConvertImportBytes(*h_, lead_, fields, filled, row, &own, &out.unread[i]);
      }
      if (converted) {
        out.rows.AddBytes(row);
        out.book = out.book || own;
        continue;
      }
      // A row that needs its characters: the bytes decode to exactly the characters read.
      thread_local FieldArray chars = MakeFieldArray(kImportFieldBound);
      const Text t = text::DecodeCp932(record).text;
      out.unread[i].reset();
      out.rows.Add(ConvertImportFields(*h_, chars, SplitCsvFields(t, chars).fieldCount, &own, &out.unread[i]));
      out.book = out.book || own;
    }
  }

  void Write(RowBatch& b) {
    if (failedAhead_) return;
    if (b.book) layout_->NeedBookColumns();
    for (std::size_t i = 0; i < b.rows.size() && writing_; ++i) {
      records_->TellColumns(b.fieldCounts[i], b.lastLines[i]);
      if ((writing_ = b.rows.Write(out_, i, *layout_))) ++*rows_;
      unread_->Add(b.lastLines[i], b.unread[i]);
    }
    // The line read after the last row failed its check: the user is told here, where the row
    // would have been written, and the reading stops.
    if (b.fault != LineFault::None && writing_) {
      failedAhead_ = true;
      user_.Tell(records_->FailedAt(b.lastLines[b.rows.size()], b.fault), NoticeIcon::Exclamation);
    }
  }

  WorkFileWriter& out_;
  FileUser& user_;
  const HeadingAnalysis* h_ = nullptr;
  std::string lead_;
  Records* records_ = nullptr;
  std::size_t* rows_ = nullptr;
  ImportLayout* layout_ = nullptr;
  UnreadRows* unread_ = nullptr;
  bool writing_ = true;
  bool failedAhead_ = false;  // a line's check failed on a worker, and the user was told
  InOrderUser told_;
  OrderedWork<RecordBatch, RowBatch> work_;  // last, so that its threads stop before the rest goes
};

}  // namespace

ImportResult ImportCsvAddressBook(const std::string& source, const std::string& workFile, FileUser& user,
                                  const ImportOptions& options) {
  const BookMode mode = options.mode;
  if (SameFile(source, workFile)) return Imported{.end = ImportEnd::IsWorkFile};
  if (LooksLikeVCard(source)) return ImportVCardFile(source, workFile, user, options);
  const error::Error failed = error::ImportStopped(error::Code::Failed, source);
  WorkFileWriter out(workFile);
  BatchedImport batched(user, out);
  SourceLines lines(source, batched.told());
  if (!lines.ok()) return failed;

  Text line;
  bool have = lines.Next(line);
  bool found = false;
  for (int attempt = 1; attempt <= 3 && have; ++attempt) {
    if (IsHeadingLine(line)) {
      found = true;
      break;
    }
    have = lines.Next(line);
    if (lines.failed()) return failed;
    user.Tell(SkipMessage(attempt), NoticeIcon::None);
  }
  if (lines.failed()) return failed;
  if (!found) {
    user.Tell(NoHeadingMessage(lines.name()), NoticeIcon::Exclamation);
    return error::ImportStopped(error::Code::NotFound, source);
  }

  if (!OpenImportTarget(out, mode, workFile, user)) return failed;
  Records records(lines, user);
  FieldArray fields = MakeFieldArray(kImportFieldBound);
  CsvLineInfo info;
  if (!records.Complete(line, line.size(), fields, info)) return failed;
  HeadingAnalysis h = AnalyseHeadings(line);
  h.addressPartsBlank = options.addressPartsBlank;
  // A code page 932 source is worked on as bytes, which it nearly always is.
  const bool asBytes = !h.ownBook && lines.encoding() == text::Encoding::Cp932 && text::Cp932ReadsBack() &&
                       (h.lead == 0 || text::IsCp932Encodable(h.lead));
  FieldArray headings = MakeFieldArray(kListFieldBound);
  SplitCsvFields(line, headings);
  UnreadRows unread;
  ImportLayout layout = ImportLayoutOf(out);
  Imported written;
  if (!(asBytes ? batched.Run(records, h, written.rows, unread, layout)
                : ImportRows(records, h, FindBookColumns(headings), out, written.rows, unread, layout)))
    return failed;
  ImportResult result = CommitImport(out, layout, source, workFile, user, written);
  // Told once the people are in the work file: these values are not, and the user should know.
  if (result && unread.rows > 0) user.Tell(UnreadMessage(lines.name(), unread, h), NoticeIcon::Exclamation);
  return result;
}

}  // namespace roviva::addressbook
