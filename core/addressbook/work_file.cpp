#include "core/addressbook/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/addressbook/contact.h"
#include "core/addressbook/csv_codec.h"
#include "core/error/errors.h"
#include "core/text/byte_words.h"
#include "core/text/cp932.h"
#include "core/text/line_reader.h"

namespace roviva::addressbook {

namespace {

constexpr std::size_t kFlushAt = 1 << 18;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(std::string_view bytes) {
  for (const char c : bytes)
    if (c != ' ' && c != '\t' && c != '\0') return false;
  return true;
}

// Copies the file at path to backup through a temporary file that takes the file's owner and mode,
// so a backup is whole or the old one stays.
error::Result<void> CopyToBackup(const std::string& path, const std::string& backup) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error::FileUnreadable(path, std::strerror(errno));
  text::AtomicFileWriter out(backup);
  out.TakeAttributesOf(path);
  if (error::Result<void> opened = out.Open(); !opened) return opened;
  std::string buf(kFlushAt, '\0');
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    if (in.gcount() > 0 && !out.Write(std::string_view(buf.data(), static_cast<std::size_t>(in.gcount()))))
      return error::FileUnwritable(backup, std::strerror(errno));
  }
  if (in.bad()) return error::FileUnreadable(path, std::strerror(errno));
  return out.Commit();
}

// Keeps the file at path as backup: a second name for it, given under a temporary name and renamed
// over the old backup, so the backup is the very file (owner, mode and bytes) and costs no copy;
// copied where the file system has no such names.
error::Result<void> KeepBackup(const std::string& path, const std::string& backup) {
  std::random_device seed;
  std::mt19937 pick(seed());
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string temp = backup + text::kTempMarker + std::to_string(::getpid()) + "-";
    for (int k = 0; k < 6; ++k) temp += kLetters[pick() % (sizeof kLetters - 1)];
    if (::link(path.c_str(), temp.c_str()) == 0) {
      if (::rename(temp.c_str(), backup.c_str()) == 0) return error::Ok();
      const error::Error failed = error::FileUnwritable(backup, std::strerror(errno));
      ::unlink(temp.c_str());
      return failed;
    }
    if (errno != EEXIST) break;
  }
  return CopyToBackup(path, backup);
}

}  // namespace

text::Text WorkFileUtf8Notice(text::TextView row) {
  FieldArray fields = MakeFieldArray(kWorkFileColumns);
  SplitCsvFields(row, fields);
  for (const text::Text& f : fields) {
    for (const char32_t c : f) {
      std::string ignored;
      if (text::AppendCp932(text::TextView(&c, 1), ignored)) continue;
      const text::Text& name = fields[static_cast<std::size_t>(Column::Name) + 1];
      const text::Text& who = name.empty() ? fields[static_cast<std::size_t>(Column::Office) + 1] : name;
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      return U"「" + who + U"」の「" + text::Text(1, c) + U"」(" + text::FromUtf8(code) +
             U")はShift-JISで書けない文字のため、" + text::Text(kWorkFileUtf8NoticeEnd);
    }
  }
  return text::Text(kWorkFileUtf8Notice);
}

bool WorkFileHoldsPeople(const std::string& path) {
  text::LineReader lines(path);
  if (!lines.status()) return false;
  std::string_view line;
  if (!lines.NextBytes(line)) return false;  // the heading
  while (lines.NextBytes(line))
    if (!IsBlank(line)) return true;
  return false;
}

bool LooksLikeUtf8Line(std::string_view bytes) {
  // A run of ASCII is valid UTF-8 without a byte of 0xE0 or above, so the test starts where the first
  // run ends; a code page 932 line, as nearly every line is, fails at its first byte beyond ASCII.
  const std::string_view rest = bytes.substr(text::AsciiRunLength(bytes));
  return text::IsValidUtf8(rest) &&
         std::any_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
}

std::string LockFailure(const text::FileLock& lock) {
  if (lock.busy()) return kWorkFileBusy;
  return "ロックファイル(" + lock.lockPath() + ")を使えません(" + lock.error() + ")";
}

error::Result<void> WorkFileWriter::CopyTarget() {
  if (failed_ || !out_) return error::WorkFileUnwritable(path_, "");
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec))
    return WriteLine(AddressBookHeading) ? error::Ok() : error::WorkFileUnwritable(path_, "");
  text::LineReader lines(path_);
  if (!lines.status()) return error::WorkFileUnwritable(path_, lines.status().error().why);
  const text::Encoding e = lines.encoding();
  const bool wide = e == text::Encoding::Utf16LeBom || e == text::Encoding::Utf16BeBom;
  const text::Encoding kept = e == text::Encoding::Cp932 ? e : text::Encoding::Utf8;
  std::string_view bytes;
  text::Text line;
  bool heading = true;
  for (;;) {
    if (wide ? !lines.Next(line) : !lines.NextBytes(bytes)) break;
    if (heading) {
      heading = false;
      oldHeading_ = wide ? line : text::DecodeBytesAs(bytes, kept);
      FieldArray names = MakeFieldArray(kWorkFileColumns);
      // Readers take the 29 columns by place: a shorter heading names them wrongly.
      if (SplitCsvFields(oldHeading_, names).fieldCount < kWorkFileColumns) {
        oldHeading_ = AddressBookHeading;
        if (WriteLine(AddressBookHeading)) continue;
        return error::WorkFileUnwritable(path_, error_);
      }
    }
    // Nobody writes the work file in UTF-16: its lines go on as characters.
    if (!(wide ? WriteLine(line) : KeepLine(bytes, kept))) return error::WorkFileUnwritable(path_, error_);
  }
  if (!lines.status()) return error::WorkFileUnwritable(path_, lines.status().error().why);
  if (heading && !WriteLine(AddressBookHeading)) return error::WorkFileUnwritable(path_, error_);
  if (failed_) return error::WorkFileUnwritable(path_, "");
  return error::Ok();
}

WorkFileWriter::WorkFileWriter(std::string path) : path_(std::move(path)) {}

WorkFileWriter::~WorkFileWriter() = default;

bool WorkFileWriter::Fail(const std::string& why) {
  failed_ = true;
  error_ = why;
  return false;
}

error::Result<void> WorkFileWriter::Open(text::Encoding start) {
  // The version of the work file this run replaces: one written by another run meanwhile is newer.
  stamp_ = expected_ ? *expected_ : text::StampOf(path_);
  out_ = std::make_unique<text::AtomicFileWriter>(path_);
  utf8_ = start != text::Encoding::Cp932;
  buf_.clear();
  if (utf8_ && start != text::Encoding::Utf8) buf_ = kBom;
  const error::Result<void> opened = out_->Open();
  failed_ = !opened;
  if (opened) return error::Ok();
  error_ = opened.error().why;
  return error::WorkFileUnwritable(path_, error_);
}

bool WorkFileWriter::WriteLine(text::TextView line) {
  if (failed_ || !out_) return false;
  if (!utf8_) {
    const std::size_t before = buf_.size();
    // A line whose code page 932 bytes would read as UTF-8 is written in UTF-8 too.
    if ((!text::AppendCp932(line, buf_) || LooksLikeUtf8Line(std::string_view(buf_).substr(before)))) {
      buf_.resize(before);
      utf8Line_ = text::Text(line);  // whose it is, for the notice
      if (!SwitchToUtf8()) return failed_ ? false : Fail(std::strerror(errno));
    }
  }
  if (utf8_) buf_ += text::ToUtf8(line);
  return EndLine();
}

bool WorkFileWriter::WriteCp932Line(std::string_view bytes) {
  return WriteCp932Line(bytes, !utf8_ && LooksLikeUtf8Line(bytes));
}

bool WorkFileWriter::WriteCp932Line(std::string_view bytes, bool looksUtf8) {
  if (failed_ || !out_) return false;
  if (!utf8_ && looksUtf8 && !SwitchToUtf8()) return failed_ ? false : Fail(std::strerror(errno));
  if (utf8_)
    buf_ += text::ToUtf8(text::DecodeCp932(bytes).text);
  else
    buf_ += bytes;
  return EndLine();
}

bool WorkFileWriter::KeepLine(std::string_view bytes, text::Encoding encoding) {
  if (failed_ || !out_) return false;
  const bool cp932 = encoding == text::Encoding::Cp932;
  // A UTF-8 file's lines go on as they are, so the file stays UTF-8.
  if (!cp932 && !utf8_ && !SwitchToUtf8()) return failed_ ? false : Fail(std::strerror(errno));
  if (!utf8_ || !cp932 || LooksLikeUtf8Line(bytes)) {
    buf_ += bytes;
  } else {
    text::Cp932Decoded d = text::DecodeCp932(bytes);
    if (!d.ok) return Fail(text::ToUtf8(kCannotTurnUtf8));
    buf_ += text::ToUtf8(d.text);
  }
  return EndLine();
}

bool WorkFileWriter::EndLine() {
  buf_ += "\r\n";
  if (buf_.size() >= kFlushAt) {
    if (!out_->Write(buf_)) Fail(std::strerror(errno));
    buf_.clear();
  }
  return !failed_;
}

// Rewrites what went out in code page 932 as UTF-8 into a fresh temporary file, line by line, so
// that memory stays flat however much was written. Lines that are UTF-8 already stay as they are; a
// line of bytes that are neither stops the switch, since they would be lost.
bool WorkFileWriter::SwitchToUtf8() {
  if (!out_->Write(buf_)) return false;
  buf_.clear();
  auto next = std::make_unique<text::AtomicFileWriter>(path_);
  if (!next->Open() || !next->Write(kBom)) return false;
  std::ifstream old(out_->temp(), std::ios::binary);
  if (!old) return false;
  std::string line, converted;
  // Code page 932 never uses the byte LF inside a character, so the lines can be cut at it.
  while (std::getline(old, line, '\n')) {
    std::string_view body(line);
    const bool cr = body.ends_with('\r');
    if (cr) body.remove_suffix(1);
    if (LooksLikeUtf8Line(body)) {
      converted += body;
    } else {
      text::Cp932Decoded d = text::DecodeCp932(body);
      if (!d.ok) return Fail(text::ToUtf8(kCannotTurnUtf8));
      converted += text::ToUtf8(d.text);
    }
    converted += cr ? "\r\n" : "\n";
    if (converted.size() >= kFlushAt) {
      if (!next->Write(converted)) return false;
      converted.clear();
    }
  }
  if (old.bad() || !next->Write(converted)) return false;
  out_->Abandon();
  out_ = std::move(next);
  utf8_ = true;
  return true;
}

// Copies what was written into a fresh temporary file, the first line extended; rare (the first row
// with the book's own columns or a new season), so a plain copy will do.
bool WorkFileWriter::ExtendFirstLine(text::TextView tail) {
  if (failed_ || !out_) return false;
  if (tail.empty()) return true;
  std::string more;
  if (utf8_)
    more = text::ToUtf8(tail);
  else if (!text::AppendCp932(tail, more))
    return Fail(std::strerror(EILSEQ));  // not met: the headings are all in code page 932
  if (!out_->Write(buf_)) return Fail(std::strerror(errno));
  buf_.clear();
  auto next = std::make_unique<text::AtomicFileWriter>(path_);
  std::ifstream old(out_->temp(), std::ios::binary);
  std::string first;
  bool ok = old && next->Open() && static_cast<bool>(std::getline(old, first, '\n'));
  if (ok) {
    // Every line was written with CR LF.
    if (first.ends_with('\r')) first.pop_back();
    ok = next->Write(first + more + "\r\n");
  }
  std::string chunk(1 << 16, '\0');
  while (ok && old) {
    old.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    ok = next->Write(std::string_view(chunk.data(), static_cast<std::size_t>(old.gcount())));
  }
  if (!ok || old.bad()) return Fail(std::strerror(errno));
  out_->Abandon();
  out_ = std::move(next);
  return true;
}

error::Result<void> WorkFileWriter::Commit(const text::FileLock* held) {
  if (!out_) return error::WorkFileUnwritable(path_, "");
  auto refuse = [&](error::Error e) {
    out_->Abandon();
    return e;
  };
  if (!failed_ && !buf_.empty() && !out_->Write(buf_)) Fail(std::strerror(errno));
  buf_.clear();
  if (failed_) return refuse(error::WorkFileUnwritable(path_, error_));
  // Every writer of the work file checks and replaces it under the same lock, so of two runs at once
  // the later one finds the file changed and says so instead of overwriting it.
  std::optional<text::FileLock> own;
  if (!held) held = &own.emplace(out_->target());
  if (!held->ok()) return refuse(error::WorkFileUnwritable(path_, LockFailure(*held)));
  if (text::StampOf(path_) != stamp_) {
    // Refused before the backup is touched: it stays the copy of an older book.
    changed_ = true;
    return refuse(error::WorkFileReplaced(path_));
  }
  // The book being replaced stays one generation; an empty one would overwrite a backup worth more.
  if (out_->replaces() && WorkFileHoldsPeople(path_))
    if (const error::Result<void> kept = KeepBackup(out_->target(), path_ + kBackupSuffix); !kept)
      return refuse(error::WorkFileUnwritable(path_, kept.error().why));
  // The backup's name changed the file's status time: from here on a writer without the lock shows.
  out_->ExpectUnchanged(text::StampOf(path_));
  const error::Result<void> committed = out_->Commit();
  if (committed) return error::Ok();
  changed_ = out_->changed();
  return changed_ ? error::WorkFileReplaced(path_) : error::WorkFileUnwritable(path_, committed.error().why);
}

}  // namespace roviva::addressbook
