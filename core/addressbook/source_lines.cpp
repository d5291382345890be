/*
 * Hands out the lines of a source file once they pass the checks, and words the messages for those
 * that do not. A read goes from the reader through Accept, which counts the line and lets the user
 * object pause, to Passes, which tells a fault and sets failed_; from then on the reading methods
 * return false. NextUnchecked leaves the check for later, to be done by Check on the same line or
 * by CheckCp932Line and FailedAt for an earlier one.
 */
#include "core/addressbook/source_lines.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "core/text/cp932.h"
#include "core/text/numbers.h"

namespace roviva::addressbook {

using text::Text;
using text::TextView;

Text Decimal(std::size_t n) {
  return text::FromUtf8(text::Integer(static_cast<std::int64_t>(n)));
}

namespace {

Text FileName(const std::string& path) {
  return text::FromUtf8(path);
}

LineFault FaultOf(bool nul, bool clean, std::size_t chars, bool cut) {
  if (cut) chars = kMaxSourceLine + 1;  // its cut end may split a character: the length is the fault
  // A NUL is named before the other faults, so binary input that also fails to decode or runs too
  // long is still reported as no text file.
  if (nul) return LineFault::Nul;
  if (!clean && !cut) return LineFault::Encoding;
  if (chars > kMaxSourceLine) return LineFault::TooLong;
  return LineFault::None;
}

Text FaultMessage(LineFault fault) {
  switch (fault) {
    case LineFault::Nul:
      return U"テキストファイルではないようです(NUL文字があります)。";
    case LineFault::Encoding:
      return U"文字コードが、Shift-JIS(CP932)でもUTF-8でもないようです。";
    case LineFault::TooLong:
      return U"行が長すぎます(1行" + Decimal(kMaxSourceLine) + U"文字まで)。";
    case LineFault::None:
      break;
  }
  return {};
}

}  // namespace

// Works on its arguments alone, so threads can check lines side by side, each with a scratch of
// its own. Leave scratch unchanged while bytes is in use, as bytes may point into it.
LineFault CheckCp932Line(std::string_view raw, std::string& scratch, std::string_view& bytes, std::size_t* chars) {
  const bool nul = std::memchr(raw.data(), 0, raw.size()) != nullptr;
  std::size_t n = 0;
  const bool clean = text::RecodeCp932(raw, scratch, bytes, &n);
  *chars = clean ? n : 0;
  return FaultOf(nul, clean, *chars, false);
}

Text CannotOpenMessage(const std::string& path, const std::string& readerError) {
  const Text name = FileName(path);
  struct stat st {};
  // Zero means that stat filled st; the tests of st_mode below are valid only then.
  const int err = ::stat(path.c_str(), &st) == 0 ? 0 : errno;
  Text message;
  if (err == ENOENT || err == ENOTDIR) {
    message = U"ファイル(" + name + U")が見つかりません。";
  } else if (err == 0 && S_ISDIR(st.st_mode)) {
    message = U"(" + name + U")はフォルダーです。ファイルを指定してください。";
  } else if (err == 0 && !S_ISREG(st.st_mode)) {
    message = U"(" + name + U")は普通のファイルではありません。";
  } else {
    // What is left is a plain file that would not open, or a path stat failed on for another
    // reason, such as a folder without access; the reader's own words explain it.
    message = U"ファイル(" + name + U")を開けません(" + text::FromUtf8(readerError) + U")。";
  }
  return message + Text(text::kCrLf) + Text(kWorkFileUnchanged);
}

SourceLines::SourceLines(const std::string& path, FileUser& user) : reader_(path), user_(user), name_(FileName(path)) {
  reader_.SetLineLimit(kMaxSourceLineBytes);
  if (reader_.status().ok()) return;
  failed_ = true;
  user_.Tell(CannotOpenMessage(path, reader_.status().error().why), NoticeIcon::Exclamation);
}

bool SourceLines::Next(Text& line) {
  if (failed_) return false;
  if (!reader_.Next(line)) return Ended();
  return Accept(line.find(U'\0') != Text::npos, reader_.clean(), line.size(), reader_.cut());
}

bool SourceLines::NextCp932(std::string& bytes, std::size_t* chars) {
  std::string_view line;
  if (!NextCp932(line, chars)) return false;
  bytes.assign(line);
  return true;
}

bool SourceLines::NextCp932(std::string_view& bytes, std::size_t* chars) {
  if (failed_) return false;
  std::string_view raw;
  if (!reader_.NextBytes(raw)) return Ended();
  const bool nul = std::memchr(raw.data(), 0, raw.size()) != nullptr;
  const bool clean = text::RecodeCp932(raw, recoded_, bytes, chars);
  return Accept(nul, clean, clean ? *chars : 0, reader_.cut());
}

bool SourceLines::NextUnchecked(std::string_view& raw) {
  if (failed_) return false;
  if (!reader_.NextBytes(raw)) return Ended();
  // Only part of a cut line is held, so no later check could judge it. Accept cannot return true
  // here: FaultOf counts a cut line as 1,000,001 characters, one over the limit.
  if (reader_.cut()) return Accept(std::memchr(raw.data(), 0, raw.size()) != nullptr, false, 0, true);
  // Counted here because Check goes straight to Passes; going through Accept would number the line
  // twice.
  ++number_;
  user_.Pause();
  return true;
}

// Call it before the next read: a fault is reported under number_, which is the line last read,
// and bytes may lie in recoded_, which the next check overwrites.
bool SourceLines::Check(std::string_view raw, std::string_view& bytes, std::size_t* chars) {
  return Passes(CheckCp932Line(raw, recoded_, bytes, chars));
}

// Takes the line number because reading may have moved past it, and leaves telling the message to
// the caller.
Text SourceLines::FailedAt(std::size_t line, LineFault fault) {
  failed_ = true;
  return FailureMessage(line, FaultMessage(fault));
}

// Returns false for a plain end too; only a read error sets failed_, which is how callers tell the
// two apart.
bool SourceLines::Ended() {
  if (!reader_.status().ok()) {
    failed_ = true;
    user_.Tell(
        U"ファイル(" + name_ + U")の読み込み中にエラーが起きました。" + Text(text::kCrLf) + Text(kWorkFileUnchanged),
        NoticeIcon::Exclamation);
  }
  return false;
}

bool SourceLines::Accept(bool nul, bool clean, std::size_t chars, bool cut) {
  // Raised before the check, so that a fault message names this line and the first line is 1.
  ++number_;
  user_.Pause();
  return Passes(FaultOf(nul, clean, chars, cut));
}

bool SourceLines::Passes(LineFault fault) {
  if (fault == LineFault::None) return true;
  Fail(FaultMessage(fault));
  return false;
}

Text SourceLines::FailureMessage(std::size_t line, TextView what) const {
  return U"ファイル(" + name_ + U")の" + Decimal(line) + U"行目：" + Text(what) + Text(text::kCrLf) +
         Text(kWorkFileUnchanged);
}

void SourceLines::Fail(TextView what) {
  failed_ = true;
  user_.Tell(FailureMessage(number_, what), NoticeIcon::Exclamation);
}

void SourceLines::Warn(std::size_t line, TextView what) {
  user_.Tell(U"ファイル(" + name_ + U")の" + Decimal(line) + U"行目：" + Text(what), NoticeIcon::Information);
}

}  // namespace roviva::addressbook
