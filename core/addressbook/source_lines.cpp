#include "core/addressbook/source_lines.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "core/text/cp932.h"
#include "core/text/numbers.h"

namespace roviva::addressfiles {

using text::Text;
using text::TextView;

Text Decimal(std::size_t n) {
  return text::FromUtf8(text::Integer(static_cast<std::int64_t>(n)));
}

namespace {

Text FileName(const std::string& path) {
  return text::FromUtf8(path);
}

}  // namespace

Text CannotOpenMessage(const std::string& path, const std::string& readerError) {
  const Text name = FileName(path);
  struct stat st {};
  const int err = ::stat(path.c_str(), &st) == 0 ? 0 : errno;
  Text message;
  if (err == ENOENT || err == ENOTDIR) {
    message = U"ファイル(" + name + U")が見つかりません。";
  } else if (err == 0 && S_ISDIR(st.st_mode)) {
    message = U"(" + name + U")はフォルダーです。ファイルを指定してください。";
  } else if (err == 0 && !S_ISREG(st.st_mode)) {
    message = U"(" + name + U")は普通のファイルではありません。";
  } else {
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
  ++number_;
  user_.Pause();
  if (cut) chars = kMaxSourceLine + 1;  // its cut end may split a character: the length is the fault
  if (nul) {
    Fail(U"テキストファイルではないようです(NUL文字があります)。");
    return false;
  }
  if (!clean && !cut) {
    Fail(U"文字コードが、Shift-JIS(CP932)でもUTF-8でもないようです。");
    return false;
  }
  if (chars > kMaxSourceLine) {
    Fail(U"行が長すぎます(1行" + Decimal(kMaxSourceLine) + U"文字まで)。");
    return false;
  }
  return true;
}

void SourceLines::Fail(TextView what) {
  failed_ = true;
  user_.Tell(U"ファイル(" + name_ + U")の" + Decimal(number_) + U"行目：" + Text(what) + Text(text::kCrLf) +
                 Text(kWorkFileUnchanged),
             NoticeIcon::Exclamation);
}

void SourceLines::Warn(std::size_t line, TextView what) {
  user_.Tell(U"ファイル(" + name_ + U")の" + Decimal(line) + U"行目：" + Text(what), NoticeIcon::Information);
}

}  // namespace roviva::addressfiles
