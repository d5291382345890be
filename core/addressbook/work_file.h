// The work file roviva.csv: its heading line, and its writer that replaces the old file only once
// the new one is complete.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/error/result.h"
#include "core/text/file_io.h"
#include "core/text/file_text.h"
#include "core/text/text.h"

namespace roviva::addressbook {

// The work file's name, in the current folder.
inline constexpr char kWorkFileName[] = "roviva.csv";

// The first line of the work file: the 29 column names.
inline constexpr text::TextView AddressBookHeading =
    U"カナ名,分類,氏名,愛称,電話,自宅電話,各種フラグ,会社名,会社ＴＥＬ,〒,住所１,住所２,mail,備考,備考2,会社ＦＡＸ,"
    U"予備,番号,備考3,URL,会社役職,会社〒,会社住所１,会社住所２,会社内線,会社ＰＣ,会社ＩＰ,会社ＭＡＣ,会社座席";

// The copy of the address book that a rewrite replaced: the work file's name and this ending.
inline constexpr char kBackupSuffix[] = ".bak";

// What a new address book does with the people of the work file.
enum class BookMode {
  Replace,  // the new people replace them
  Append,   // the new people come after them
};

// Returns true when the work file at path exists and has a person: a line that is not blank after
// the heading line.
bool WorkFileHoldsPeople(const std::string& path);

// Returns true when a line of a code page 932 work file is UTF-8 instead: valid UTF-8 holding a
// character of three bytes or more (every kana and kanji), which code page 932 text of real
// addresses never is. Such a line is kept as it is, never shown decoded as code page 932.
bool LooksLikeUtf8Line(std::string_view bytes);

// The message for a source without a single person, which never replaces a work file that holds people.
inline constexpr text::TextView kNoPeopleInSource =
    U"読み込むファイルには人が一人もいないため、人のいる作業ファイルを書き換えませんでした。";

// The message telling the user that the work file went out in UTF-8, when no person is known.
inline constexpr text::TextView kWorkFileUtf8Notice =
    U"Shift-JISで書けない文字があるため、作業ファイルをUTF-8(BOM付き)で書き出しました。";
// How every such message ends.
inline constexpr text::TextView kWorkFileUtf8NoticeEnd = U"作業ファイルをUTF-8(BOM付き)で書き出しました。";

// Returns the message telling the user that the work file went out in UTF-8 because of a row (as the
// work file holds it): the person's name (the company where there is none) and the first character
// Shift-JIS cannot hold; kWorkFileUtf8Notice when the row holds none.
text::Text WorkFileUtf8Notice(text::TextView row);

// Why a commit left the work file alone: another run holds it.
inline constexpr char kWorkFileBusy[] = "ほかのプログラムが使用中です";

// Why a file cannot turn UTF-8: a line of it holds bytes that are no code page 932 and no UTF-8.
inline constexpr text::TextView kCannotTurnUtf8 =
    U"コードページ932(Shift-JIS)で書けない文字がありますが、住所録に読めない文字の行があるため、UTF-"
    U"8で書き出せません。";

// Returns why a lock that could not be taken stops a write, as the user is told it.
std::string LockFailure(const text::FileLock& lock);

// Writes the work file line by line in code page 932 with CR LF; once a line holds a character code
// page 932 cannot encode (or whose code page 932 bytes would read as UTF-8), the whole file is
// rewritten in UTF-8 with a BOM. Nothing reaches the target until Commit; a writer destroyed
// uncommitted leaves the old file as it was. Commit, under the work file's lock, replaces only the
// version of the target the writer started from, and keeps a target that holds people as
// target + kBackupSuffix (one generation) first: the one place a backup is made.
class WorkFileWriter {
 public:
  explicit WorkFileWriter(std::string path);
  ~WorkFileWriter();
  WorkFileWriter(const WorkFileWriter&) = delete;
  WorkFileWriter& operator=(const WorkFileWriter&) = delete;

  // Makes Commit replace only this version of the target instead of the one Open found.
  void ExpectVersion(const text::FileStamp& stamp) { expected_ = stamp; }
  // Starts the new file in code page 932, or in UTF-8 (with a BOM for Utf8Bom) from its first line;
  // the work file's Unwritable error when its temporary file cannot be made.
  error::Result<void> Open(text::Encoding start = text::Encoding::Cp932);
  // Appends one line and its CR LF; false once writing has failed (error() tells why, Commit too).
  [[nodiscard]] bool WriteLine(text::TextView line);
  // Appends one line given as code page 932 bytes (as RecodeCp932 gives them) and its CR LF.
  [[nodiscard]] bool WriteCp932Line(std::string_view bytes);
  // Does what WriteCp932Line does, told LooksLikeUtf8Line of the bytes (found on another thread).
  [[nodiscard]] bool WriteCp932Line(std::string_view bytes, bool looksUtf8);
  // Appends a line of the target as it was read, in the target's encoding (code page 932, or UTF-8
  // without BOM): its bytes as they are, or, once the file is UTF-8, a code page 932 line decoded (a
  // line that is UTF-8 already stays as it is). False when the bytes are neither code page 932 nor
  // UTF-8 and the file is UTF-8 (error() is kCannotTurnUtf8).
  [[nodiscard]] bool KeepLine(std::string_view bytes, text::Encoding encoding);
  // Writes the target as it is now as the first lines: its heading line and the lines after it, kept
  // as they are; AddressBookHeading in place of a heading of fewer than the 29 columns, and alone for
  // a missing or empty target. The work file's Unwritable error, with the reason, when it cannot be
  // read.
  error::Result<void> CopyTarget();
  // The heading line of the target as CopyTarget wrote it (empty before, or without a target).
  const text::Text& targetHeading() const { return oldHeading_; }
  // Appends text to the first line written, whose bytes stay as they are, before Commit; false once
  // writing has failed.
  [[nodiscard]] bool ExtendFirstLine(text::TextView tail);
  // Takes the work file's lock (or works under the one held), refuses a target changed since the
  // expected version, keeps the old target as the backup, then replaces it with the new file. On any
  // failure the target and the backup are untouched and the error is the work file's: Changed
  // (error::WorkFileReplaced) when another run wrote it meanwhile, else Unwritable with the reason.
  error::Result<void> Commit(const text::FileLock* held = nullptr);
  // True once the file turned to UTF-8.
  bool utf8() const { return utf8_; }
  // Returns the first line that code page 932 could not hold, empty while there is none.
  const text::Text& firstUtf8Line() const { return utf8Line_; }
  // True when Commit left the target alone because another run had written it since Open.
  bool changed() const { return changed_; }
  // Why the last write of a line failed, as the work file's errors quote it.
  const std::string& error() const { return error_; }

 private:
  bool SwitchToUtf8();
  bool EndLine();
  bool Fail(const std::string& why);
  std::string path_;
  std::unique_ptr<text::AtomicFileWriter> out_;
  std::string buf_;
  std::string error_;
  std::optional<text::FileStamp> expected_;
  text::FileStamp stamp_;
  text::Text oldHeading_;  // the target's heading, once it was copied
  text::Text utf8Line_;    // the line that turned the file to UTF-8
  bool utf8_ = false;
  bool failed_ = false;
  bool changed_ = false;
};

}  // namespace roviva::addressbook
