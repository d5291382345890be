// Reading and replacing files safely: whole reads, stamps, locks, the atomic writer, temporaries.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/error/result.h"

namespace roviva::text {

// Reads up to n bytes, again after an interruption; -1 on an error.
ssize_t ReadSome(int fd, char* buf, std::size_t n);

// The most a command reads of a text that no real file comes near: a clipboard text, a signature.
inline constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
// Asks the system to back room not yet written with large pages where it can: a hint, which changes
// nothing where it cannot.
void PreferLargePages(const void* room, std::size_t bytes);

// Opens a file to read without waiting on a FIFO and makes sure it is a regular file; returns its
// descriptor, or an Unreadable error whose reason is "is a directory", "not a regular file" or the
// system's.
error::Result<int> OpenRegularFile(const std::string& path);

// Reads a whole regular file of at most limit bytes; an Unreadable error when it cannot be opened or
// read or is not a regular file, a TooLarge one when it is larger.
error::Result<std::string> ReadFileBytes(const std::string& path,
                                         std::size_t limit = std::numeric_limits<std::size_t>::max());

// Reads standard input to its end, whatever it is (pipe, terminal, file, device), up to limit bytes;
// an Unreadable error on a read error, a TooLarge one when it holds more.
error::Result<std::string> ReadStandardInput(std::size_t limit);

// What tells one version of a file from another: a replaced or rewritten file differs.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0, changed = 0;  // nanoseconds
  bool operator==(const FileStamp&) const = default;
};

// Returns the stamp of the file a path leads to (symbolic links followed).
FileStamp StampOf(const std::string& path);

// How long a writer waits for another holder of a lock before it gives up.
inline constexpr int kLockWaitMs = 5000;

// An advisory lock (flock) on a lock file beside the file a path leads to, named after it with
// ".lock", held for one read-modify-write of that file. Waits up to waitMs for another holder. A lock
// file this user may only read (made by another account) is locked through a read-only descriptor.
// When the lock cannot be had (held all the while, a folder or a link at its place, a folder where
// no lock file can be made) ok() is false and the caller must write nothing. A path that leads to no
// regular file (a device, a FIFO) is never replaced and needs no lock.
class FileLock {
 public:
  explicit FileLock(const std::string& path, int waitMs = kLockWaitMs);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // True when the lock is held (or none is needed).
  bool ok() const { return ok_; }
  // True when another holder kept the lock for the whole wait.
  bool busy() const { return busy_; }
  // The lock file's path, empty when none is needed.
  const std::string& lockPath() const { return lockPath_; }
  // Why the lock was not taken: the system's reason for the lock file, empty when busy or held.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  bool ok_ = true;
  bool busy_ = false;
  std::string lockPath_;
  std::string error_;
};

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path, so that
// path holds either the old or the new content; an Unwritable error (path untouched) on any failure.
// The path is taken as AtomicFileWriter takes it.
error::Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes);

// A file replaced atomically on Commit: bytes go to a temporary file beside the target; destroying
// an uncommitted writer removes the temporary file and leaves the target as it was.
// A symbolic link is followed and the file it leads to replaced, the link kept. A path that leads to
// something other than a regular file (a device, a FIFO, a socket, an open descriptor such as
// /dev/stdout) is written straight through on Commit, never replaced; a directory is refused.
// A regular file nobody may write (no write permission bit) or this user may not write is refused,
// never replaced; the file that replaces one keeps its owner and group (as far as this user may give
// them) and its mode.
// Temporary files carry the process id of their writer; opening a writer removes those of writers
// that no longer run from the folder it writes into.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Starts the temporary file; an Unwritable error when the target is a directory, is read-only (the
  // reason kReadOnly) or cannot be written, or the temporary file could not be created.
  error::Result<void> Open();
  // Appends bytes; returns false once a write has failed (Close and Commit tell why).
  [[nodiscard]] bool Write(std::string_view bytes);
  // Makes Open give the new file the owner, group and mode of another file instead of the target's
  // (a backup those of the file it keeps).
  void TakeAttributesOf(std::string file) { attributesOf_ = std::move(file); }
  // Makes Commit refuse to replace a target that is no longer the given version (changed() tells).
  void ExpectUnchanged(const FileStamp& stamp);
  // Flushes, syncs and closes the temporary file, kept for Commit, so that many writers can wait for
  // their Commit without holding a descriptor each; an Unwritable error once writing has failed.
  error::Result<void> Close();
  // Flushes, syncs and renames over the target (or writes it through); on any failure an error, the
  // target untouched: Changed when the target is no longer the expected version, else Unwritable.
  error::Result<void> Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon();
  // The temporary file written so far, empty when none is open.
  const std::string& temp() const { return temp_; }
  // The file that is replaced: the path with its links followed (set by Open).
  const std::string& target() const { return target_; }
  // True when Commit failed because the target had changed since the expected version.
  bool changed() const { return changed_; }
  // True when Commit replaces the target (a regular file or a new one), false when it writes through.
  bool replaces() const { return through_ < 0; }

 private:
  std::string path_;
  std::string target_;
  std::string temp_;
  std::string attributesOf_;
  int fd_ = -1;
  int through_ = -1;     // the descriptor written through on Commit, or -1 to replace the target
  bool staged_ = false;  // the temporary file is unlinked already, temp_ names its descriptor
  bool closed_ = false;  // the temporary file is complete and closed, waiting for Commit
  bool failed_ = false;
  bool changed_ = false;
  std::uint64_t unsynced_ = 0;  // bytes written since the disk was last asked to take them
  std::optional<FileStamp> expected_;
};

// The reason Open gives for a target that is read-only.
inline constexpr char kReadOnly[] = "the file is read-only";

// The marker in the names of temporary files, between the target's name and the writer's process id.
inline constexpr char kTempMarker[] = ".tmp-roviva-";

// Removes the temporary files in a folder whose writer no longer runs; returns how many.
std::size_t RemoveDeadTemporaries(const std::string& folder);

}  // namespace roviva::text
