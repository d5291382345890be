#include "addressfiles/text_converter.h"

#include "addressfiles/source_lines.h"
#include "addressfiles/work_file.h"
#include "text/lines.h"

namespace roviva::addressfiles {

namespace {

// The analyser tag of each of the 26 fields, in order; an empty view is an empty field, kRemainder
// the lines no recogniser took.
constexpr TextView kRemainder = U"\x01";
constexpr TextView kFlags = U"0|0|0|0|0|0|0|";
constexpr TextView kRowTags[] = {{},         {},          U"NAME",     {},      U"TEL", {}, kFlags, U"OFFICE", {},
                                 U"ZIP",     U"ADDRESS1", U"ADDRESS2", U"MAIL", {},     {}, U"FAX", {},        {},
                                 kRemainder, U"URL",      U"POST",     {},      {},     {}, {},     {}};
static_assert(std::size(kRowTags) == 26);

// Appends a value bare, or quoted with its quotes doubled when it holds a quote or a separator, so
// that the line reads back field for field.
void AppendField(Text& out, TextView value) {
  if (value.find_first_of(U"\",\t") == TextView::npos) {
    out += value;
    return;
  }
  out += U'"';
  for (const char32_t c : value) {
    if (c == U'"') out += U'"';
    out += c;
  }
  out += U'"';
}

// Collects trimmed lines into blocks and hands each finished block on.
class BlockCollector {
 public:
  // Takes one line; returns true when it closed a block, which then lies in block().
  bool Take(TextView line) {
    const TextView t = text::TrimView(line);
    if (!t.empty()) {
      if (closed_) block_.clear(), closed_ = false;
      block_ += t;
      block_ += text::kCrLf;
      ++count_;
      return false;
    }
    const bool close = count_ > 0;
    count_ = 0;
    closed_ = close || closed_;
    return close;
  }
  // Closes an open block at the end of the text.
  bool Finish() { return Take(U""); }
  const Text& block() const { return block_; }

 private:
  Text block_;
  std::size_t count_ = 0;
  bool closed_ = false;
};

}  // namespace

Text TextBlockToCsvRow(TextView block) {
  const analyser::Analysis a = analyser::AnalyzeAll(block);
  Text out;
  for (std::size_t i = 0; i < std::size(kRowTags); ++i) {
    const TextView tag = kRowTags[i];
    if (i > 0) out += U',';
    if (tag.empty()) continue;
    if (tag == kFlags)
      out += kFlags;
    else
      AppendField(out, a.Get(tag == kRemainder ? TextView(U"") : tag));
  }
  return out;
}

Text ConvertSampleText(TextView t, const analyser::LinePause& pause) {
  Text source(t);
  source += text::kCrLf;
  Text result(AddressBookHeading);
  result += text::kCrLf;
  BlockCollector blocks;
  const std::vector<Text> lines = text::SplitText(source);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (pause) pause();
    if (!blocks.Take(lines[i])) continue;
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

ConvertResult ConvertTextFile(const std::string& source, const std::string& workFile, FileUser& user) {
  ConvertResult result;
  SourceLines lines(source, user);
  if (!lines.ok()) return result;
  WorkFileWriter out(workFile);
  std::string error;
  if (!out.Open(&error) || !out.WriteLine(AddressBookHeading)) {
    user.Tell(WorkFileWriteFailure(workFile, error), NoticeIcon::Exclamation);
    return result;
  }
  BlockCollector blocks;
  auto write = [&] {
    if (!out.WriteLine(TextBlockToCsvRow(blocks.block()))) return false;
    user.Counted(++result.people);
    return true;
  };
  Text line;
  bool writing = true;
  while (writing && lines.Next(line))
    if (blocks.Take(line)) writing = write();
  if (lines.failed()) return result;
  if (writing && blocks.Finish()) write();
  if (!out.Commit(&error)) {
    user.Tell(WorkFileWriteFailure(workFile, error), NoticeIcon::Exclamation);
    return result;
  }
  result.ok = true;
  result.utf8 = out.utf8();
  if (result.utf8) user.Tell(kWorkFileUtf8Notice, NoticeIcon::Information);
  return result;
}

}  // namespace roviva::addressfiles
