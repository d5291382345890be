/*
 * Turns free text into address book CSV rows, one for each block of nonblank lines. BlockCollector
 * finds the blocks; TextBlockToCsvRow has the analyser pick out the tagged values and lays them
 * out by kRowFields. ConvertTextFile streams a file through both into a work file and reports
 * success only after the commit, while ConvertSampleText builds its result in memory.
 */
#include "addressfiles/text_converter.h"

#include "addressfiles/csv_codec.h"
#include "addressfiles/source_lines.h"
#include "addressfiles/work_file.h"
#include "text/lines.h"

namespace roviva::addressfiles {

namespace {

// Where each of the 26 fields of a row comes from.
enum class From { Nothing, Tag, Flags, Remainder };
struct RowField {
  From from;
  TextView tag = {};
};
constexpr TextView kFlags = U"0|0|0|0|0|0|0|";
// Position decides the column: the entry at index i fills column i + 1, so NAME at index 2 is the
// third column and TEL at index 4 the fifth.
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
  if (value.find_first_of(U"\",\t") == TextView::npos)
    out += value;
  else
    AppendQuotedField(out, value);
}

// Collects trimmed lines into blocks and hands each finished block on.
class BlockCollector {
 public:
  // Takes one line; returns true when it closed a block, which then lies in block().
  bool Take(TextView line) {
    const TextView t = text::TrimView(line);
    if (!t.empty()) {
      // A closed block is cleared only when the next one starts, so block() stays readable after
      // Take returns true, even across further blank lines.
      if (closed_) block_.clear(), closed_ = false;
      block_ += t;
      block_ += text::kCrLf;
      ++count_;
      return false;
    }
    // Only the first blank line after text closes a block: for A, blank, blank, B the calls return
    // false, true, false, false, so repeated blank lines give no empty rows.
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
  for (std::size_t i = 0; i < std::size(kRowFields); ++i) {
    if (i > 0) out += U',';
    switch (kRowFields[i].from) {
      case From::Nothing:
        break;
      case From::Flags:
        out += kFlags;
        break;
      case From::Tag:
        AppendField(out, a.Get(kRowFields[i].tag));
        break;
      case From::Remainder:
        AppendField(out, a.Get(U""));
        break;
    }
  }
  return out;
}

Text ConvertSampleText(TextView t, const analyser::LinePause& pause) {
  Text source(t);
  // The loop below does not call Finish, so a last block is written only if a blank line follows
  // it in the split text.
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
    // Counted after the write succeeds, so a row that failed is not included in people.
    user.Counted(++result.people);
    return true;
  };
  Text line;
  bool writing = true;
  while (writing && lines.Next(line))
    if (blocks.Take(line)) writing = write();
  // Leaving before Finish and Commit keeps a block cut short by a read error from becoming a row.
  if (lines.failed()) return result;
  if (writing && blocks.Finish()) write();
  // Commit also runs after a failed write; its result, not that of write, decides between the
  // failure message and success.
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
