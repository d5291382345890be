// Paths that are not plain files, inputs without end, temporary files of killed writers, two writers.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/text/file_io.h"
#include "core/text/line_reader.h"

namespace roviva::text {
namespace {

namespace fs = std::filesystem;

class FileKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("roviva_kinds_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(P(name), std::ios::binary) << bytes;
    return P(name);
  }
  std::string Fifo(const std::string& name) {
    EXPECT_EQ(::mkfifo(P(name).c_str(), 0644), 0);
    return P(name);
  }
  // Reads a FIFO to its end on another thread while the test writes into it.
  static std::future<std::string> Drain(const std::string& fifo) {
    return std::async(std::launch::async, [fifo] {
      std::ifstream in(fifo, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    });
  }
  std::size_t Temporaries() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(kTempMarker) != std::string::npos) ++n;
    return n;
  }
  fs::path dir_;
};

// A process id that no process has: a child that has ended and been reaped.
pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(FileKinds, ALinkIsFollowedAndKeptAndADirectoryIsRefused) {
  const std::string real = Write("real.ini", "old");
  fs::create_directories(dir_ / "dotfiles");
  fs::create_symlink("../real.ini", dir_ / "dotfiles" / "link.ini");
  fs::create_symlink("dotfiles/link.ini", dir_ / "chain.ini");
  fs::create_symlink("made-by-write.ini", dir_ / "dangling.ini");
  struct Case {
    std::string path;  // written
    std::string file;  // where the bytes must land
    std::string link;  // a link that must still be a link afterwards, or empty
  } cases[] = {
      {real, real, ""},
      {P("dotfiles/link.ini"), real, P("dotfiles/link.ini")},
      {P("chain.ini"), real, P("chain.ini")},
      {P("dangling.ini"), P("made-by-write.ini"), P("dangling.ini")},
  };
  int round = 0;
  for (const Case& c : cases) {
    const std::string bytes = "new " + std::to_string(++round);
    const error::Result<void> written = WriteFileAtomically(c.path, bytes);
    ASSERT_TRUE(written) << c.path << ": " << written.error().why;
    EXPECT_EQ(ReadFileBytes(c.file), bytes) << c.path;
    if (!c.link.empty()) {
      EXPECT_TRUE(fs::is_symlink(c.link)) << c.link;
    }
  }
  EXPECT_EQ(Temporaries(), 0u);

  fs::create_directories(dir_ / "folder");
  const error::Result<void> folder = WriteFileAtomically(P("folder"), "x");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().code, error::Code::Unwritable);
  EXPECT_EQ(folder.error().why, std::strerror(EISDIR));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_EQ(Temporaries(), 0u);
}

TEST_F(FileKinds, ADeviceOrAFifoIsWrittenThroughNotReplaced) {
  // A FIFO with a reader gets the bytes and stays a FIFO.
  const std::string fifo = Fifo("out.fifo");
  auto read = Drain(fifo);
  ASSERT_TRUE(WriteFileAtomically(fifo, "through the pipe"));
  EXPECT_EQ(read.get(), "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A character device made here where permitted (a copy of /dev/null and /dev/full), else the
  // system's own.
  std::string null = P("null"), full = P("full");
  if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 ||
      ::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
    null = "/dev/null";
    full = "/dev/full";
  }
  EXPECT_TRUE(WriteFileAtomically(null, "gone"));
  EXPECT_TRUE(fs::is_character_file(null));
  const error::Result<void> noRoom = WriteFileAtomically(full, "no room");
  ASSERT_FALSE(noRoom);
  EXPECT_EQ(noRoom.error().why, std::strerror(ENOSPC));
  EXPECT_TRUE(fs::is_character_file(full));

  // A writer given up sends nothing down the pipe.
  auto nothing = Drain(fifo);
  {
    AtomicFileWriter w(fifo);
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(w.Write("half"));
  }
  EXPECT_EQ(nothing.get(), "");
}

TEST_F(FileKinds, InputsThatAreNotRegularFilesAreRefusedAtOnce) {
  const std::string fifo = Fifo("in.fifo");
  fs::create_symlink(fifo, dir_ / "link-to-fifo");
  struct Case {
    std::string path;
    std::string reason;
  } cases[] = {
      {fifo, "not a regular file"},  // would wait for a writer for ever
      {P("link-to-fifo"), "not a regular file"},
      {"/dev/zero", "not a regular file"},  // would never end
      {dir_.string(), "is a directory"},
      {P("missing"), std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    auto done = std::async(std::launch::async, [&] {
      const error::Result<std::string> read = ReadFileBytes(c.path);
      LineReader lines(c.path);
      return std::pair(read.ok() ? error::Error{} : read.error(),
                       lines.status().ok() ? error::Error{} : lines.status().error());
    });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.path << " hangs";
    const auto [read, lines] = done.get();
    for (const error::Error& e : {read, lines}) {
      EXPECT_EQ(e.code, error::Code::Unreadable) << c.path;
      EXPECT_EQ(e.why, c.reason) << c.path;
      EXPECT_EQ(e.message, U"「" + FromUtf8(c.path) + U"」を読めませんでした（" + FromUtf8(c.reason) + U"）。");
    }
  }
}

TEST_F(FileKinds, ReadsAreCappedWhereARealFileIsNeverThatLarge) {
  const std::string p = Write("sig.txt", std::string(1000, 'x'));
  EXPECT_EQ(ReadFileBytes(p, 1000)->size(), 1000u);
  const error::Result<std::string> over = ReadFileBytes(p, 999);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().code, error::Code::TooLarge);
  EXPECT_EQ(over.error().message, U"「" + FromUtf8(p) + U"」は 999 バイトを超えているため読みませんでした。");
}

TEST_F(FileKinds, TemporaryFilesOfWritersThatNoLongerRunAreRemoved) {
  const pid_t dead = DeadPid();
  const std::string parent = std::to_string(::getppid());  // runs for the whole test
  struct Case {
    std::string name;
    bool stays;
  } cases[] = {
      {"roviva.csv" + std::string(kTempMarker) + std::to_string(dead) + "-a1B2c3", false},
      {"roviva.ini" + std::string(kTempMarker) + std::to_string(dead) + "-zzzzzz", false},
      {"roviva.csv" + std::string(kTempMarker) + parent + "-a1B2c3", true},
      {"roviva.csv" + std::string(kTempMarker) + std::to_string(::getpid()) + "-a1B2c3", true},  // our own
      {"roviva.csv.tmpAbC123", true},  // no owner named: not ours to judge
      {"notes" + std::string(kTempMarker) + std::to_string(dead) + "-toolong", true},
  };
  for (const Case& c : cases) Write(c.name, "debris");
  ASSERT_TRUE(WriteFileAtomically(P("roviva.csv"), "new"));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), c.stays) << c.name;
}

TEST_F(FileKinds, ACommitRefusesATargetThatChangedSinceItWasRead) {
  const std::string p = Write("roviva.csv", "read");
  AtomicFileWriter w(p);
  w.ExpectUnchanged(StampOf(p));
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.Write("mine"));
  ASSERT_TRUE(WriteFileAtomically(p, "theirs, newer"));
  const error::Result<void> committed = w.Commit();
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().code, error::Code::Changed);
  EXPECT_TRUE(w.changed());
  EXPECT_EQ(ReadFileBytes(p), "theirs, newer");
  EXPECT_EQ(Temporaries(), 0u);

  AtomicFileWriter fresh(P("new.csv"));
  fresh.ExpectUnchanged(StampOf(P("new.csv")));  // did not exist, still does not
  ASSERT_TRUE(fresh.Open() && fresh.Write("first"));
  EXPECT_TRUE(fresh.Commit());
}

TEST_F(FileKinds, ALockHeldByAnotherProcessIsWaitedFor) {
  const std::string p = Write("roviva.ini", "");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    FileLock held(p);
    char c = held.ok() ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::usleep(300'000);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    FileLock busy(p, 50);
    EXPECT_FALSE(busy.ok());
  }
  const auto start = std::chrono::steady_clock::now();
  FileLock waited(p);
  EXPECT_TRUE(waited.ok());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(fs::exists(p + ".lock"));
}

}  // namespace
}  // namespace roviva::text
