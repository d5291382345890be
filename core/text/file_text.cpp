#include "core/text/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/text/cp932.h"
#include "core/text/lines.h"

namespace roviva::text {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

std::optional<Encoding> BomOf(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return Encoding::Utf8Bom;
  if (bytes.starts_with(kUtf16LeBom)) return Encoding::Utf16LeBom;
  if (bytes.starts_with(kUtf16BeBom)) return Encoding::Utf16BeBom;
  return std::nullopt;
}

std::size_t BomLength(Encoding e) {
  switch (e) {
    case Encoding::Utf8Bom:
      return 3;
    case Encoding::Utf16LeBom:
    case Encoding::Utf16BeBom:
      return 2;
    default:
      return 0;
  }
}

// Decodes UTF-16 code units; an odd last byte or a lone surrogate becomes U+FFFD.
Text DecodeUtf16(std::string_view b, bool bigEndian, bool& ok) {
  Text out;
  out.reserve(b.size() / 2);
  auto unit = [&](std::size_t i) -> char32_t {
    const auto b0 = static_cast<unsigned char>(b[i]), b1 = static_cast<unsigned char>(b[i + 1]);
    return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  std::size_t i = 0;
  for (; i + 1 < b.size(); i += 2) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < b.size()) {
      char32_t v = unit(i + 2);
      if (v >= 0xDC00 && v < 0xE000) {
        out += 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u < 0xE000) {
      ok = false;
      u = 0xFFFD;
    }
    out += u;
  }
  if (i < b.size()) {
    ok = false;
    out += U'\uFFFD';
  }
  return out;
}

std::string EncodeUtf16(TextView t, bool bigEndian) {
  std::string out;
  out.reserve(t.size() * 2 + 2);
  auto put = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (bigEndian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  };
  put(0xFEFF);
  for (char32_t c : t) {
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

Text DecodeAs(std::string_view body, Encoding e, bool& ok) {
  switch (e) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
      ok = ok && IsValidUtf8(body);
      return FromUtf8(body);
    case Encoding::Utf16LeBom:
      return DecodeUtf16(body, false, ok);
    case Encoding::Utf16BeBom:
      return DecodeUtf16(body, true, ok);
    case Encoding::Cp932: {
      Cp932Decoded d = DecodeCp932(body);
      ok = ok && d.ok;
      return std::move(d.text);
    }
  }
  return {};
}

}  // namespace

Encoding DetectEncoding(std::string_view bytes) {
  if (auto bom = BomOf(bytes)) return *bom;
  bool high = false;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      high = true;
      break;
    }
  return high && IsValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Cp932;
}

DecodedFile DecodeFileBytes(std::string_view bytes) {
  DecodedFile r;
  r.encoding = DetectEncoding(bytes);
  r.text = ReplaceCp932Neighbours(DecodeAs(bytes.substr(BomLength(r.encoding)), r.encoding, r.ok));
  return r;
}

Text DecodeBytesAs(std::string_view body, Encoding e, bool* ok) {
  bool good = true;
  Text t = ReplaceCp932Neighbours(DecodeAs(body, e, good));
  if (ok) *ok = good;
  return t;
}

std::optional<std::string> EncodeText(TextView t, Encoding e) {
  switch (e) {
    case Encoding::Cp932:
      return EncodeCp932(t);
    case Encoding::Utf8:
      return ToUtf8(t);
    case Encoding::Utf8Bom:
      return std::string(kUtf8Bom) + ToUtf8(t);
    case Encoding::Utf16LeBom:
      return EncodeUtf16(t, false);
    case Encoding::Utf16BeBom:
      return EncodeUtf16(t, true);
  }
  return std::nullopt;
}

std::string EncodeForFile(TextView t, bool* utf8) {
  if (auto b = EncodeCp932(t)) {
    if (utf8) *utf8 = false;
    return std::move(*b);
  }
  if (utf8) *utf8 = true;
  return std::string(kUtf8Bom) + ToUtf8(t);
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

bool AtomicFileWriter::Open(std::string* error) {
  temp_ = path_ + ".tmpXXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    if (error) *error = std::strerror(errno);
    temp_.clear();
    return false;
  }
  // Keep the permissions of the file being replaced, or the usual ones for a new file.
  struct stat st {};
  const mode_t mode = ::stat(path_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd_, mode);
  failed_ = false;
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AtomicFileWriter::Commit(std::string* error) {
  if (fd_ < 0 || failed_) {
    if (error) *error = std::strerror(failed_ ? errno : EBADF);
    Abandon();
    return false;
  }
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    if (error) *error = std::strerror(errno);
    Abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void AtomicFileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  AtomicFileWriter w(path);
  if (!w.Open(error)) return false;
  if (!w.Write(bytes)) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return w.Commit(error);
}

LineReader::LineReader(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error_ = std::strerror(errno);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
    return;
  }
  in_.open(path, std::ios::binary);
  if (!in_) {
    error_ = std::strerror(errno);
    return;
  }
  // First pass: settle the encoding without holding the file.
  std::string head(4, '\0');
  in_.read(head.data(), 4);
  head.resize(static_cast<std::size_t>(in_.gcount()));
  if (auto bom = BomOf(head)) {
    encoding_ = *bom;
  } else {
    bool high = false, valid = true;
    std::string carry;
    char chunk[1 << 16];
    in_.clear();
    in_.seekg(0);
    while (valid && in_) {
      in_.read(chunk, sizeof chunk);
      std::string part = carry + std::string(chunk, static_cast<std::size_t>(in_.gcount()));
      carry.clear();
      // Hold back an incomplete sequence at the end of the chunk for the next round.
      std::size_t cut = part.size();
      for (std::size_t k = 1; k <= 3 && k <= part.size(); ++k) {
        const auto b = static_cast<unsigned char>(part[part.size() - k]);
        if ((b & 0xC0) == 0x80) continue;
        const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (need > k) cut = part.size() - k;
        break;
      }
      if (in_) carry = part.substr(cut), part.resize(cut);
      for (char c : part)
        if (static_cast<unsigned char>(c) >= 0x80) high = true;
      if (high && !IsValidUtf8(part)) valid = false;
    }
    if (!carry.empty() && !IsValidUtf8(carry)) valid = false;
    encoding_ = high && valid ? Encoding::Utf8 : Encoding::Cp932;
  }
  if (in_.bad()) {
    error_ = "read error";
    return;
  }
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(BomLength(encoding_)));
  pos_ = BomLength(encoding_);
  ok_ = true;
}

LineReader::~LineReader() = default;

bool LineReader::Fill() {
  if (eof_) return false;
  if (at_ > 0) {
    buf_.erase(0, at_);
    at_ = 0;
  }
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t had = buf_.size();
  buf_.resize(had + kChunk);
  in_.read(buf_.data() + had, kChunk);
  const auto n = static_cast<std::size_t>(in_.gcount());
  buf_.resize(had + n);
  if (n == 0) {
    eof_ = true;
    if (in_.bad()) ok_ = false, error_ = "read error";
    return false;
  }
  return true;
}

bool LineReader::Next(Text& line) {
  std::string_view bytes;
  if (!NextBytes(bytes)) return false;
  bool ok = true;
  line = DecodeAs(bytes, encoding_, ok);
  ReplaceCp932NeighboursInPlace(line);
  if (!ok) clean_ = false;
  return true;
}

bool LineReader::NextBytes(std::string_view& line) {
  if (!ok_) return false;
  const bool wide = encoding_ == Encoding::Utf16LeBom || encoding_ == Encoding::Utf16BeBom;
  const std::size_t step = wide ? 2 : 1;
  const std::size_t lowByte = encoding_ == Encoding::Utf16BeBom ? 1 : 0;
  auto isByte = [&](std::size_t i, char ch) {
    if (!wide) return buf_[i] == ch;
    return buf_[i + lowByte] == ch && buf_[i + 1 - lowByte] == '\0';
  };
  auto take = [&](std::size_t end) { line = std::string_view(buf_.data() + at_, end - at_); };
  if (pendingCr_) {
    // The LF of a CR LF may arrive with the next read.
    pendingCr_ = false;
    if (at_ + step > buf_.size()) Fill();
    if (at_ + step <= buf_.size() && isByte(at_, '\n')) at_ += step, pos_ += step;
  }
  std::size_t scan = at_;
  for (;;) {
    if (!wide) {
      // Bytes of one width: the first LF, then the first CR before it, each found by memchr.
      const char* b = buf_.data();
      const char* lf = static_cast<const char*>(std::memchr(b + scan, '\n', buf_.size() - scan));
      const std::size_t stop = lf ? static_cast<std::size_t>(lf - b) : buf_.size();
      const char* cr = static_cast<const char*>(std::memchr(b + scan, '\r', stop - scan));
      scan = cr ? static_cast<std::size_t>(cr - b) : stop;
    }
    for (; scan + step <= buf_.size(); scan += step) {
      if (!isByte(scan, '\r') && !isByte(scan, '\n')) continue;
      take(scan);
      const bool cr = isByte(scan, '\r');
      pos_ += scan + step - at_;
      at_ = scan + step;
      if (cr) {
        if (at_ + step <= buf_.size()) {
          if (isByte(at_, '\n')) at_ += step, pos_ += step;
        } else {
          pendingCr_ = true;
        }
      }
      return true;
    }
    const std::size_t consumed = scan - at_;
    if (!Fill()) {
      if (at_ >= buf_.size()) return false;
      take(buf_.size());
      pos_ += buf_.size() - at_;
      at_ = buf_.size();
      return true;
    }
    scan = at_ + consumed;
  }
}

}  // namespace roviva::text
