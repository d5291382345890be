// Reading a text file line by line in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error/result.h"
#include "core/text/file_text.h"
#include "core/text/text.h"

namespace roviva::text {

// Reads a text file line by line in constant memory: the encoding is settled by one pass over the
// bytes, then lines are decoded as they are read. Lines end at CR LF, LF or a lone CR.
class LineReader {
 public:
  // Opens the file; status() tells whether it could be read.
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Returns the Unreadable error of the file when it could not be opened or a read failed (Next then
  // returned false as at its end), success otherwise.
  const error::Result<void>& status() const { return status_; }
  Encoding encoding() const { return encoding_; }
  // False once an undecodable byte was met (it became U+FFFD).
  bool clean() const { return clean_; }
  // Reads the next line without its line end; false at the end of the file or on a read error.
  bool Next(Text& line);
  // Reads the next line as Next does but leaves its bytes undecoded, in the file's encoding; they
  // stay valid until the next read. clean() does not look at them.
  bool NextBytes(std::string_view& line);
  // Bytes consumed so far, for progress.
  std::uint64_t position() const { return pos_; }
  // Makes Next and NextBytes give at most the first bytes of a longer line and skip the rest, so
  // that memory stays bounded however long a line is; cut() then tells.
  void SetLineLimit(std::size_t bytes) { limit_ = bytes; }
  // True when the line last read was longer than the limit and was cut.
  bool cut() const { return cut_; }

 private:
  bool Fill();
  int fd_ = -1;
  std::string buf_;
  std::size_t at_ = 0;
  std::uint64_t pos_ = 0;
  bool eof_ = false;
  bool clean_ = true;
  bool pendingCr_ = false;
  bool cut_ = false;
  std::size_t limit_ = 0;
  std::string path_;
  error::Result<void> status_;
  Encoding encoding_ = Encoding::Cp932;
};

}  // namespace roviva::text
