#include "core/addressbook/text_converter.h"

#include <array>

#include "core/addressbook/csv_codec.h"
#include "core/addressbook/ordered_work.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/work_file.h"
#include "core/error/errors.h"
#include "core/text/cp932.h"
#include "core/text/lines.h"

namespace roviva::addressbook {

namespace {

// Where each of the 26 fields of a row comes from.
enum class From { Nothing, Tag, Flags, Remainder };
struct RowField {
  From from;
  TextView tag = {};
};
constexpr TextView kFlags = U"0|0|0|0|0|0|0|";
constexpr RowField kRowFields[] = {
    {From::Nothing},      {From::Nothing},          {From::Tag, U"NAME"},
    {From::Nothing},      {From::Tag, U"TEL"},      {From::Nothing},
    {From::Flags},        {From::Tag, U"OFFICE"},   {From::Nothing},
    {From::Tag, U"ZIP"},  {From::Tag, U"ADDRESS1"}, {From::Tag, U"ADDRESS2"},
    {From::Tag, U"MAIL"}, {From::Nothing},          {From::Nothing},
    {From::Tag, U"FAX"},  {From::Nothing},          {From::Nothing},
    {From::Remainder},    {From::Tag, U"URL"},      {From::Tag, U"POST"},
    {From::Nothing},      {From::Nothing},          {From::Nothing},
    {From::Nothing},      {From::Nothing},
};
static_assert(std::size(kRowFields) == 26);

// Appends a value bare, or quoted when it holds a quote or a separator, so that the line reads back
// field for field.
void AppendField(Text& out, TextView value) {
  for (const char32_t c : value)
    if (c == U'"' || c == U',' || c == U'\t') return AppendQuotedField(out, value);
  out += value;
}

// Returns the first chars characters of a line: of its characters, or of its code page 932 bytes.
TextView HeadOf(TextView t, std::size_t chars) {
  return t.substr(0, chars);
}
std::string_view HeadOf(std::string_view t, std::size_t chars) {
  std::size_t i = 0;
  for (; i < t.size() && chars > 0; --chars)
    i += text::IsCp932LeadByte(static_cast<unsigned char>(t[i])) && i + 1 < t.size() ? 2 : 1;
  return t.substr(0, i);
}

// Collects trimmed lines into blocks and hands each finished block on; works on characters, and on
// the bytes of a code page 932 file (trimming ASCII spaces is the same on both). A block is cut off
// at kMaxPersonLines lines or kMaxPersonChars characters: what lies beyond is skipped to the blank
// line that ends it, so memory stays flat and its row stays one the import reads.
template <class S>
class BlockCollector {
 public:
  using View = std::basic_string_view<typename S::value_type>;
  // Takes one line (chars characters long, number its line number); returns true when it closed a
  // block, which then lies in block().
  bool Take(View line, std::size_t chars, std::size_t number) {
    const View t = Trim(line);
    if (!t.empty()) {
      if (closed_) block_.clear(), closed_ = false, cut_ = false, chars_ = 0;
      if (count_ == 0) first_ = number;
      ++count_;
      std::size_t n = chars - (line.size() - t.size());  // trimmed are single-byte spaces
      if (count_ > kMaxPersonLines || chars_ + n > kMaxPersonChars) {
        // Only a first line too long for a block of its own is kept in part.
        if (count_ > 1 || cut_) {
          cut_ = true;
          return false;
        }
        cut_ = true;
        const View head = HeadOf(t, kMaxPersonChars);
        Append(head);
        chars_ = kMaxPersonChars;
        return false;
      }
      Append(t);
      chars_ += n;
      return false;
    }
    const bool close = count_ > 0;
    count_ = 0;
    closed_ = close || closed_;
    return close;
  }
  // Closes an open block at the end of the text.
  bool Finish() { return Take(View(), 0, 0); }
  const S& block() const { return block_; }
  // True when the block last closed was cut off.
  bool cut() const { return cut_; }
  // The line number of the block's first line.
  std::size_t firstLine() const { return first_; }

 private:
  void Append(View t) {
    block_ += t;
    block_ += typename S::value_type('\r');
    block_ += typename S::value_type('\n');
  }
  static View Trim(View t) {
    std::size_t b = 0, e = t.size();
    while (b < e && t[b] == ' ') ++b;
    while (e > b && t[e - 1] == ' ') --e;
    return t.substr(b, e - b);
  }
  S block_;
  std::size_t count_ = 0;  // lines of the open block
  std::size_t chars_ = 0;  // characters kept of it
  std::size_t first_ = 0;
  bool closed_ = false;
  bool cut_ = false;
};

// Returns the message for a block that was cut off: its first line named by number and text.
Text CutMessage(TextView file, std::size_t line, TextView firstLine) {
  constexpr std::size_t kShown = 20;
  Text shown(firstLine.substr(0, kShown));
  if (firstLine.size() > kShown) shown += U"…";
  return U"ファイル(" + Text(file) + U")の" + Decimal(line) + U"行目「" + shown + U"」から始まる人は長すぎるため(" +
         Decimal(kMaxPersonLines) + U"行・" + Decimal(kMaxPersonChars) + U"文字まで)、超えた部分を読み飛ばしました。";
}

Text FirstLineOf(const Text& block) {
  return block.substr(0, block.find(text::kCrLf));
}
Text FirstLineOf(const std::string& block) {
  return text::DecodeCp932(std::string_view(block).substr(0, block.find("\r\n"))).text;
}

// People converted together on a worker thread: their blocks (characters, or code page 932 bytes),
// and their rows (code page 932 bytes, or characters where a row cannot be written so).
struct PeopleBatch {
  Pile<Text> texts;
  Pile<std::string> bytes;
  std::size_t size() const { return texts.size() + bytes.size(); }
  void clear() {
    texts.clear();
    bytes.clear();
  }
};
constexpr std::size_t kBatchPeople = 256;

// Appends the row of one person to out.
void AppendCsvRow(TextView block, Text& out) {
  thread_local analyser::Analysis a;  // used again, so that its working record keeps its room
  thread_local Text scratch;
  static const auto tags = [] {
    std::array<std::size_t, std::size(kRowFields)> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = analyser::Analysis::TagNumber(kRowFields[i].tag);
    return t;
  }();
  a.Analyze(block);
  for (std::size_t i = 0; i < std::size(kRowFields); ++i) {
    if (i > 0) out += U',';
    switch (kRowFields[i].from) {
      case From::Nothing:
        break;
      case From::Flags:
        out += kFlags;
        break;
      case From::Tag:
      case From::Remainder:
        AppendField(out, a.Field(tags[i], scratch));
        break;
    }
  }
}

void ConvertBatch(const PeopleBatch& in, RowPile& out) {
  out.clear();
  thread_local Text block, row;  // kept for their room
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in.bytes.empty())
      block = in.texts[i];
    else
      text::DecodeCp932Into(in.bytes[i], block);
    row.clear();
    AppendCsvRow(block, row);
    out.Add(row);
  }
}

}  // namespace

Text TextBlockToCsvRow(TextView block) {
  Text out;
  AppendCsvRow(block, out);
  return out;
}

Text ConvertSampleText(TextView t, const analyser::LinePause& pause) {
  Text source(t);
  source += text::kCrLf;
  Text result(AddressBookHeading);
  result += text::kCrLf;
  BlockCollector<Text> blocks;
  const std::vector<Text> lines = text::SplitText(source);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (pause) pause();
    if (!blocks.Take(lines[i], lines[i].size(), i)) continue;
    result += TextBlockToCsvRow(blocks.block());
    result += text::kCrLf;
  }
  return result;
}

Text PersonCountCaption(std::size_t people) {
  return U"変換人数：" + Decimal(people) + U"人";
}

Text ConversionDoneMessage(TextView outputName) {
  return U"ＣＳＶファイル「" + Text(outputName) + U"」書き出し完了";
}

ConvertResult ConvertTextFile(const std::string& source, const std::string& workFile, FileUser& user, BookMode mode) {
  Converted result;
  const error::Error failed = error::ImportStopped(error::Code::Failed, source);
  WorkFileWriter out(workFile);
  bool writing = true;
  auto write = [&](RowPile& rows) {
    for (std::size_t i = 0; i < rows.size() && writing; ++i)
      if ((writing = rows.Write(out, i))) user.Counted(++result.people);
  };
  // People are analysed on worker threads, a batch at a time, and written in the order read.
  OrderedWork<PeopleBatch, RowPile> work(ConvertBatch, write);
  auto give = [&] {
    if (work.Batch().size() > 0) work.Give();
  };
  auto batch = [&]() -> PeopleBatch& {
    if (work.Batch().size() == kBatchPeople) work.Give();
    return work.Batch();
  };
  InOrderUser told(user, [&] {
    give();
    work.Finish();
    return writing;
  });
  SourceLines lines(source, told);
  if (!lines.ok()) return failed;
  error::Result<void> opened = out.Open();
  if (opened && mode == BookMode::Append)
    opened = out.CopyTarget();
  else if (opened && !out.WriteLine(AddressBookHeading))
    opened = error::WorkFileUnwritable(workFile, "");
  if (!opened) {
    user.Tell(opened.error().message, NoticeIcon::Exclamation);
    return failed;
  }
  std::size_t cuts = 0;
  // A block cut off is told once, the first time, with the people before it counted.
  auto checkCut = [&](const auto& blocks) {
    if (!blocks.cut() || cuts++ > 0) return;
    told.Tell(CutMessage(lines.name(), blocks.firstLine(), FirstLineOf(blocks.block())), NoticeIcon::Information);
  };
  // A code page 932 file goes to the workers as its bytes.
  if (lines.encoding() == text::Encoding::Cp932 && text::Cp932ReadsBack()) {
    BlockCollector<std::string> blocks;
    std::string_view line;
    std::size_t chars = 0;
    auto hand = [&] {
      checkCut(blocks);
      batch().bytes.push_back(blocks.block());
    };
    while (writing && lines.NextCp932(line, &chars))
      if (blocks.Take(line, chars, lines.lineNumber())) hand();
    if (!lines.failed() && blocks.Finish()) hand();
  } else {
    BlockCollector<Text> blocks;
    Text line;
    auto hand = [&] {
      checkCut(blocks);
      batch().texts.push_back(blocks.block());
    };
    while (writing && lines.Next(line))
      if (blocks.Take(line, line.size(), lines.lineNumber())) hand();
    if (!lines.failed() && blocks.Finish()) hand();
  }
  if (lines.failed() && !told.overtaken()) return failed;
  if (!told.overtaken()) {
    give();
    work.Finish();
  }
  if (result.people == 0 && WorkFileHoldsPeople(workFile)) {
    user.Tell(kNoPeopleInSource, NoticeIcon::Exclamation);
    return error::ImportStopped(error::Code::NotFound, source);
  }
  if (const error::Result<void> committed = out.Commit(); !committed) {
    user.Tell(committed.error().message, NoticeIcon::Exclamation);
    return failed;
  }
  if (cuts > 1)
    user.Tell(U"ほかにも長すぎる人が" + Decimal(cuts - 1) + U"人あり、同じく超えた部分を読み飛ばしました。",
              NoticeIcon::Information);
  result.utf8 = out.utf8();
  if (result.utf8) user.Tell(WorkFileUtf8Notice(out.firstUtf8Line()), NoticeIcon::Information);
  return result;
}

}  // namespace roviva::addressbook
