// Reading text files by the encoding rule and writing them losslessly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/text.h"

namespace roviva::text {

enum class Encoding { Cp932, Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom };

// Returns the encoding of file bytes: a BOM as marked; else valid UTF-8 with a byte of 0x80 or more
// is UTF-8; else code page 932.
Encoding DetectEncoding(std::string_view bytes);

// The outcome of decoding a whole file.
struct DecodedFile {
  Text text;
  Encoding encoding = Encoding::Cp932;
  bool ok = true;  // false when bytes could not be decoded (they became U+FFFD)
};

// Decodes file bytes by the encoding rule, BOM removed, neighbours replaced; line ends are kept.
DecodedFile DecodeFileBytes(std::string_view bytes);

// Decodes bytes known to be in the given encoding (without BOM), neighbours replaced; *ok turns false
// when some bytes could not be decoded.
Text DecodeBytesAs(std::string_view body, Encoding e, bool* ok = nullptr);

// Returns the bytes of a text in the given encoding (a BOM encoding writes its BOM), or nothing when
// code page 932 was asked for and a character has no form there.
std::optional<std::string> EncodeText(TextView t, Encoding e);

// Returns the code page 932 bytes of the text, or a UTF-8 file with BOM when code page 932 cannot
// hold a character; sets *utf8 to tell which.
std::string EncodeForFile(TextView t, bool* utf8 = nullptr);

// Reads a whole file; nothing when it cannot be opened or read (or is a directory).
std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error = nullptr);

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path, so that
// path holds either the old or the new content; false (path untouched) on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// A file replaced atomically on Commit: bytes go to a temporary file beside the target; destroying
// an uncommitted writer removes the temporary file and leaves the target as it was.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Returns false when the temporary file could not be created.
  bool Open(std::string* error = nullptr);
  // Appends bytes; returns false once a write has failed.
  bool Write(std::string_view bytes);
  // Flushes, syncs and renames over the target; false (target untouched) on any failure.
  bool Commit(std::string* error = nullptr);
  // Removes the temporary file; the target stays as it was.
  void Abandon();
  // The temporary file written so far, empty when none is open.
  const std::string& temp() const { return temp_; }

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
};

// Reads a text file line by line in constant memory: the encoding is settled by one pass over the
// bytes, then lines are decoded as they are read. Lines end at CR LF, LF or a lone CR.
class LineReader {
 public:
  // Opens the file; ok() tells whether it could be read.
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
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

 private:
  bool Fill();
  std::ifstream in_;
  std::string buf_;
  std::size_t at_ = 0;
  std::uint64_t pos_ = 0;
  bool eof_ = false;
  bool ok_ = false;
  bool clean_ = true;
  bool pendingCr_ = false;
  std::string error_;
  Encoding encoding_ = Encoding::Cp932;
};

}  // namespace roviva::text
