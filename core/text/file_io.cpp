#include "core/text/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error/errors.h"

namespace roviva::text {

ssize_t ReadSome(int fd, char* buf, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, buf, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// How reading a descriptor to its end went.
enum class Read { Whole, Failed, TooLarge };

// Reads fd to its end into out, at most limit bytes; on Failed errno tells why.
Read ReadToEnd(int fd, std::string& out, std::size_t limit) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ReadSome(fd, buf, sizeof buf);
    if (n < 0) return Read::Failed;
    if (n == 0) return Read::Whole;
    if (static_cast<std::size_t>(n) > limit - out.size()) return Read::TooLarge;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a write to a path goes.
struct OutputTarget {
  enum Kind { Replace, Through, Descriptor, Refused } kind = Replace;
  std::string path;  // the file to replace, or the path to open for writing through
  int fd = -1;       // for Descriptor: the process's own descriptor the path names
  int error = 0;     // for Refused
};

// Follows the symbolic links of a path to the file they lead to, which need not exist yet.
OutputTarget ResolveOutput(const std::string& path) {
  OutputTarget t;
  std::string at = path;
  const std::string ownFds = "/proc/" + std::to_string(::getpid()) + "/fd";
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      t.path = at;  // a new file (or one the temporary file's creation will report on)
      return t;
    }
    if (S_ISLNK(st.st_mode)) {
      // /dev/stdout and /dev/fd/N lead to a descriptor of this process: write into it as it is.
      if (char* real = ::realpath(FolderOf(at).c_str(), nullptr)) {
        const bool own = ownFds == real;
        std::free(real);
        if (own) {
          const std::string n = BaseOf(at);
          int fd = 0;
          const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), fd);
          if (ec == std::errc() && end == n.data() + n.size()) {
            t.kind = OutputTarget::Descriptor;
            t.fd = fd;
            t.path = path;
            return t;
          }
        }
      }
      std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
      const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
      if (n < 0) break;
      link.resize(static_cast<std::size_t>(n));
      at = link.starts_with('/') ? link : FolderOf(at) + "/" + link;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      t.kind = OutputTarget::Refused;
      t.error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
      t.kind = OutputTarget::Through;
      t.path = path;
    } else {
      t.path = at;
    }
    return t;
  }
  // A loop of links, or one that cannot be read: opening the path reports it.
  t.kind = OutputTarget::Through;
  t.path = path;
  return t;
}

bool ProcessRuns(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Returns the writer's process id in a temporary file's name ("<name>.tmp-roviva-<pid>-XXXXXX").
std::optional<pid_t> OwnerOf(std::string_view name) {
  const std::size_t at = name.rfind(kTempMarker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = name.substr(at + std::strlen(kTempMarker));
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || rest.size() - dash - 1 != 6) return std::nullopt;
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
  return pid;
}

std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

}  // namespace

error::Result<int> OpenRegularFile(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return error::FileUnreadable(path, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return error::FileUnreadable(path, S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void PreferLargePages(const void* room, std::size_t bytes) {
  // Pages of 2 MB (where the system gives them on request) are touched once each instead of 512
  // times: for a large file read into memory the faults of small pages were a third of the time.
  constexpr std::uintptr_t kLarge = 2u << 20;
  if (bytes < 2 * kLarge) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(room) + kLarge - 1) & ~(kLarge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(room) + bytes) & ~(kLarge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

error::Result<std::string> ReadFileBytes(const std::string& path, std::size_t limit) {
  const error::Result<int> fd = OpenRegularFile(path);
  if (!fd) return fd.error();
  struct stat st {};
  ::fstat(*fd, &st);
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    ::close(*fd);
    return error::FileTooLarge(path, limit);
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  PreferLargePages(out.data(), out.capacity());
  const Read read = ReadToEnd(*fd, out, limit);
  const int err = errno;
  ::close(*fd);
  if (read == Read::TooLarge) return error::FileTooLarge(path, limit);
  if (read == Read::Failed) return error::FileUnreadable(path, std::strerror(err));
  return out;
}

error::Result<std::string> ReadStandardInput(std::size_t limit) {
  std::string out;
  const Read read = ReadToEnd(STDIN_FILENO, out, limit);
  if (read == Read::TooLarge) return error::StandardInputTooLarge(limit);
  if (read == Read::Failed) return error::StandardInputUnreadable(std::strerror(errno));
  return out;
}

FileStamp StampOf(const std::string& path) {
  FileStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  s.changed = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
  return s;
}

FileLock::FileLock(const std::string& path, int waitMs) {
  const OutputTarget t = ResolveOutput(path);
  if (t.kind != OutputTarget::Replace) return;
  lockPath_ = t.path + ".lock";
  // O_NONBLOCK: a FIFO put at the lock file's place must not hold the writer up.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  fd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  // A lock file of another account may be readable only; flock works through any descriptor.
  if (fd_ < 0 && errno == EACCES) fd_ = ::open(lockPath_.c_str(), O_RDONLY | kFlags);
  struct stat st {};
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  if (fd_ < 0) {
    ok_ = false;
    error_ = errno == ELOOP ? "is a symbolic link" : errno == EINVAL ? "not a regular file" : std::strerror(errno);
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error_ = std::strerror(errno);
      break;
    }
    if (std::chrono::steady_clock::now() >= until) {
      busy_ = true;
      break;
    }
    ::usleep(5000);
  }
  ok_ = false;
  ::close(fd_);
  fd_ = -1;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

std::size_t RemoveDeadTemporaries(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  std::size_t removed = 0;
  const pid_t self = ::getpid();
  while (const dirent* e = ::readdir(d)) {
    const auto owner = OwnerOf(e->d_name);
    if (!owner || *owner == self || ProcessRuns(*owner)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

error::Result<void> AtomicFileWriter::Open() {
  Abandon();
  failed_ = changed_ = false;
  const OutputTarget t = ResolveOutput(path_);
  target_ = t.path;
  std::string folder;
  switch (t.kind) {
    case OutputTarget::Refused:
      return error::FileUnwritable(path_, std::strerror(t.error));
    case OutputTarget::Replace: {
      // A read-only file is the user's word that it must not change, even for root.
      struct stat st {};
      if (::stat(t.path.c_str(), &st) == 0 &&
          ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0))
        return error::FileUnwritable(path_, kReadOnly);
      folder = FolderOf(t.path);
      break;
    }
    case OutputTarget::Descriptor:
      through_ = ::fcntl(t.fd, F_DUPFD_CLOEXEC, 3);
      break;
    case OutputTarget::Through:
      // A FIFO waits here for its reader, as any program writing into it does.
      through_ = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      break;
  }
  if (t.kind != OutputTarget::Replace) {
    if (through_ < 0) return error::FileUnwritable(path_, std::strerror(errno));
    // What goes through is gathered first, so a writer given up leaves nothing half-written there.
    folder = TempFolder();
  }
  RemoveDeadTemporaries(folder);
  const std::string base = t.kind == OutputTarget::Replace ? t.path : folder + "/" + BaseOf(path_);
  temp_ = base + kTempMarker + std::to_string(::getpid()) + "-XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    Abandon();
    return error::FileUnwritable(path_, std::strerror(err));
  }
  if (through_ >= 0) {
    ::unlink(temp_.c_str());  // read back through its descriptor only
    temp_ = "/proc/self/fd/" + std::to_string(fd_);
    staged_ = true;
    return error::Ok();
  }
  // Keep the owner, group and permissions of the file being replaced, or the usual ones for a new
  // file. Only root may give a file away; anyone may keep a group of their own.
  struct stat st {};
  mode_t mode = 0644;
  const std::string& like = attributesOf_.empty() ? target_ : attributesOf_;
  if (::stat(like.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd_, st.st_uid, st.st_gid) != 0)
      (void)!::fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
  }
  ::fchmod(fd_, mode);
  return error::Ok();
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAll(fd_, bytes)) failed_ = true;
#ifdef __linux__
  // A large file starts going to the disk while the rest is made, so that the sync at the end waits
  // for its last part alone; the sync still tells whether all of it got there.
  constexpr std::uint64_t kWriteBackStep = 1 << 20;
  unsynced_ += bytes.size();
  if (!failed_ && unsynced_ >= kWriteBackStep) {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    unsynced_ = 0;
  }
#endif
  return !failed_;
}

void AtomicFileWriter::ExpectUnchanged(const FileStamp& stamp) {
  expected_ = stamp;
}

error::Result<void> AtomicFileWriter::Close() {
  if (through_ >= 0 || closed_) {  // written through from its descriptor
    if (fd_ >= 0 || closed_) return error::Ok();
    return error::FileUnwritable(path_, std::strerror(EBADF));
  }
  if (fd_ < 0 || failed_) return error::FileUnwritable(path_, std::strerror(failed_ ? errno : EBADF));
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  closed_ = true;
  if (!synced || !closed) {
    failed_ = true;
    return error::FileUnwritable(path_, std::strerror(errno));
  }
  return error::Ok();
}

error::Result<void> AtomicFileWriter::Commit() {
  if ((fd_ < 0 && !closed_) || failed_) {
    const int err = failed_ ? errno : EBADF;
    Abandon();
    return error::FileUnwritable(path_, std::strerror(err));
  }
  if (through_ >= 0) {
    // Copy the gathered bytes through; a device or a pipe cannot be replaced.
    bool ok = ::lseek(fd_, 0, SEEK_SET) == 0;
    char buf[65536];
    while (ok) {
      const ssize_t n = ReadSome(fd_, buf, sizeof buf);
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      ok = WriteAll(through_, std::string_view(buf, static_cast<std::size_t>(n)));
    }
    const int err = errno;
    const bool closed = ::close(through_) == 0;
    through_ = -1;
    if (!ok || !closed) {
      const int why = ok ? errno : err;
      Abandon();
      return error::FileUnwritable(path_, std::strerror(why));
    }
    Abandon();
    return error::Ok();
  }
  const bool synced = closed_ || ::fsync(fd_) == 0;
  const bool closed = closed_ || ::close(fd_) == 0;
  fd_ = -1;
  closed_ = false;
  if (expected_ && StampOf(target_) != *expected_) {
    changed_ = true;
    Abandon();
    return error::FileChanged(path_);
  }
  if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    Abandon();
    return error::FileUnwritable(path_, std::strerror(err));
  }
  temp_.clear();
  return error::Ok();
}

void AtomicFileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (through_ >= 0) ::close(through_);
  through_ = -1;
  if (!temp_.empty() && !staged_) ::unlink(temp_.c_str());
  staged_ = false;
  closed_ = false;
  temp_.clear();
}

error::Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFileWriter w(path);
  if (error::Result<void> opened = w.Open(); !opened) return opened;
  if (!w.Write(bytes)) return error::FileUnwritable(path, std::strerror(errno));
  return w.Commit();
}

}  // namespace roviva::text
