// Reading a chosen source file line by line with every check that keeps bad input out of the work
// file: a file that cannot be read, binary bytes, bytes of no known encoding, a line beyond reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/addressbook/file_user.h"
#include "core/text/file_text.h"
#include "core/text/line_reader.h"

namespace roviva::addressbook {

// Lines longer than this (in characters) are refused; no address row comes near it.
inline constexpr std::size_t kMaxSourceLine = 1'000'000;
// The bytes of the longest line that can still be kMaxSourceLine characters (four bytes each at most):
// a longer line is refused without being held.
inline constexpr std::size_t kMaxSourceLineBytes = 4 * kMaxSourceLine + 4;

// What keeps a line out of the work file.
enum class LineFault : unsigned char {
  None,
  Nul,       // a NUL byte: no text file
  Encoding,  // bytes of no known encoding
  TooLong,   // more than kMaxSourceLine characters
};

// Returns the fault of a code page 932 line's bytes as read (not longer than kMaxSourceLineBytes), as
// NextCp932 checks them; without one, bytes are the line's bytes as RecodeCp932 gives them (scratch
// may hold them) and *chars its length in characters. Safe on any thread.
LineFault CheckCp932Line(std::string_view raw, std::string& scratch, std::string_view& bytes, std::size_t* chars);

// The lines of one source file; every failure is told to the user once, with the file's name.
class SourceLines {
 public:
  SourceLines(const std::string& path, FileUser& user);

  // False when the file could not be opened (the user was told).
  bool ok() const { return !failed_; }
  // Reads the next line; false at the end of the file or on a failure (failed() tells which).
  bool Next(text::Text& line);
  // Reads the next line of a code page 932 file as its bytes, as RecodeCp932 gives them, with the
  // checks of Next; *chars is its length in characters.
  bool NextCp932(std::string& bytes, std::size_t* chars);
  // Does what NextCp932 does without a copy; the bytes stay valid until the next read.
  bool NextCp932(std::string_view& bytes, std::size_t* chars);
  // Reads the next line of a code page 932 file as it is in the file, for CheckCp932Line to check
  // elsewhere (a line beyond kMaxSourceLineBytes is refused here); the bytes stay valid until the
  // next read.
  bool NextUnchecked(std::string_view& raw);
  // Checks the line NextUnchecked read last as NextCp932 does; false on a fault, which the user was
  // told.
  bool Check(std::string_view raw, std::string_view& bytes, std::size_t* chars);
  // Marks the source failed at a line read earlier whose check found a fault, and returns the message
  // that tells it.
  text::Text FailedAt(std::size_t line, LineFault fault);
  // The file's encoding.
  text::Encoding encoding() const { return reader_.encoding(); }
  bool failed() const { return failed_; }
  // The number of the line last read, from 1.
  std::size_t lineNumber() const { return number_; }
  // Tells the user a failure of the current line and stops reading.
  void Fail(text::TextView what);
  // Tells the user something about a line that does not stop the reading.
  void Warn(std::size_t line, text::TextView what);
  // The file's name as the messages show it.
  const text::Text& name() const { return name_; }

 private:
  bool Ended();
  bool Accept(bool nul, bool clean, std::size_t chars, bool cut);
  // Tells the fault of the current line and stops reading; true when there is none.
  bool Passes(LineFault fault);
  // Returns the message of a failure of a line.
  text::Text FailureMessage(std::size_t line, text::TextView what) const;
  text::LineReader reader_;
  std::string recoded_;
  FileUser& user_;
  text::Text name_;
  std::size_t number_ = 0;
  bool failed_ = false;
};

// Returns the message for a source that cannot be opened: missing, a folder, not a plain file, or the
// reader's error; it ends with kWorkFileUnchanged.
text::Text CannotOpenMessage(const std::string& path, const std::string& readerError);

// Returns the decimal digits of n.
text::Text Decimal(std::size_t n);

// Returns the trailing line that every failure message ends with.
inline constexpr text::TextView kWorkFileUnchanged = U"作業ファイルは変更していません。";

}  // namespace roviva::addressbook
