#include "core/text/line_reader.h"

#include <sys/types.h>
#include <unistd.h>
#include <cstring>

#include "core/error/errors.h"
#include "core/text/file_io.h"

namespace roviva::text {

namespace {

// The reason a read that failed half-way gives.
constexpr char kReadError[] = "read error";

}  // namespace

LineReader::LineReader(const std::string& path) : path_(path) {
  const error::Result<int> opened = OpenRegularFile(path);
  if (!opened) {
    status_ = opened.error();
    return;
  }
  fd_ = *opened;
  // First pass: settle the encoding without holding the file.
  std::string head(4096, '\0');
  const ssize_t got = ReadSome(fd_, head.data(), head.size());
  bool bad = got < 0;
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  if (auto bom = BomOf(head)) {
    encoding_ = *bom;
  } else if (auto wide = Utf16ByNuls(head); wide && !bad) {
    // Some programs write UTF-16 without a byte-order mark; no other text has NUL bytes.
    encoding_ = *wide;
  } else if (!bad) {
    bool high = false, valid = true, more = true;
    std::string carry;
    std::string chunk(1 << 16, '\0');
    ::lseek(fd_, 0, SEEK_SET);
    while (valid && more) {
      const ssize_t n = ReadSome(fd_, chunk.data(), chunk.size());
      if (n < 0) bad = true;
      more = n > 0;
      std::string part = carry + chunk.substr(0, n > 0 ? static_cast<std::size_t>(n) : 0);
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
      if (more) carry = part.substr(cut), part.resize(cut);
      for (char c : part)
        if (static_cast<unsigned char>(c) >= 0x80) high = true;
      if (high && !IsValidUtf8(part)) valid = false;
    }
    if (!carry.empty() && !IsValidUtf8(carry)) valid = false;
    encoding_ = high && valid ? Encoding::Utf8 : Encoding::Cp932;
  }
  if (bad) {
    status_ = error::FileUnreadable(path_, kReadError);
    return;
  }
  ::lseek(fd_, static_cast<off_t>(BomLength(encoding_)), SEEK_SET);
  pos_ = BomLength(encoding_);
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Fill() {
  if (eof_) return false;
  if (at_ > 0) {
    buf_.erase(0, at_);
    at_ = 0;
  }
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t had = buf_.size();
  buf_.resize(had + kChunk);
  const ssize_t got = ReadSome(fd_, buf_.data() + had, kChunk);
  const std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
  buf_.resize(had + n);
  if (n == 0) {
    eof_ = true;
    if (got < 0) status_ = error::FileUnreadable(path_, kReadError);
    return false;
  }
  return true;
}

bool LineReader::Next(Text& line) {
  std::string_view bytes;
  if (!NextBytes(bytes)) return false;
  bool ok = true;
  line = DecodeBytesAs(bytes, encoding_, &ok);
  if (!ok) clean_ = false;
  return true;
}

bool LineReader::NextBytes(std::string_view& line) {
  if (!status_) return false;
  const bool wide = IsUtf16(encoding_);
  const std::size_t step = wide ? 2 : 1;
  const std::size_t lowByte = encoding_ == Encoding::Utf16BeBom || encoding_ == Encoding::Utf16Be ? 1 : 0;
  auto isByte = [&](std::size_t i, char ch) {
    if (!wide) return buf_[i] == ch;
    return buf_[i + lowByte] == ch && buf_[i + 1 - lowByte] == '\0';
  };
  const std::size_t limit = limit_ == 0 ? 0 : (limit_ + step - 1) / step * step;
  cut_ = false;
  auto take = [&](std::size_t end) {
    std::size_t n = end - at_;
    if (limit != 0 && n > limit) n = limit, cut_ = true;
    line = std::string_view(buf_.data() + at_, n);
  };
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
    std::size_t consumed = scan - at_;
    if (limit != 0 && consumed > limit) {
      // Past the limit a line's bytes are counted, not kept, so a line without end costs no memory.
      buf_.erase(at_ + limit, consumed - limit);
      pos_ += consumed - limit;
      consumed = limit;
      cut_ = true;
    }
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
