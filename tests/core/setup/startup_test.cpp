#include "core/setup/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text/cp932.h"

namespace roviva::setup {
namespace {

namespace fs = std::filesystem;
using text::T;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the bytes with the line "key=..." after the section head replaced by "key=value".
std::string WithValue(std::string bytes, const std::string& section, const std::string& key, const std::string& value) {
  const std::size_t head = bytes.find("[" + section + "]\r\n");
  const std::size_t at = bytes.find("\r\n" + key + "=", head) + 2;
  const std::size_t end = bytes.find("\r\n", at);
  bytes.replace(at, end - at, key + "=" + *text::EncodeCp932(T(value)));
  return bytes;
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("roviva_startup_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "roviva.ini").string();
    file_ = settings::SettingsFile(path_, U"roviva");
    // The same golden file as the whole-program test of a first start.
    golden_ = ReadAll(ROVIVA_GOLDEN "/first_start.ini");
    ASSERT_FALSE(golden_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  // Runs the check of a start without a screen; returns its state, -1 when a write failed.
  int Check(const WindowGeometry& geometry = {}) {
    const auto checked = CheckSettingsOnStart(file_, geometry);
    return checked ? checked->state : -1;
  }
  fs::path dir_;
  std::string path_;
  std::string golden_;
  settings::SettingsFile file_{"", U"roviva"};
};

TEST_F(Startup, FirstStartWritesEveryDefaultInTableOrder) {
  // 1920 × 1080 pixels and the designed window: X = (28800 − 9255) \ 2, Y = (16200 − 5640) \ 2.
  EXPECT_EQ(Check(), 1);
  EXPECT_EQ(ReadAll(path_), golden_);
  EXPECT_EQ(file_.Read(U"SIZE_CHYO_B5", U"LEFT"), U"");
}

TEST_F(Startup, TheCheckRunsOnTheFileItIsGiven) {
  const settings::SettingsFile other((dir_ / "other.ini").string(), U"roviva");
  EXPECT_EQ(CheckSettingsOnStart(other, WindowGeometry{})->state, 1);
  EXPECT_EQ(ReadAll(other.Path()), golden_);
  EXPECT_EQ(CheckSettingsOnStart(other, WindowGeometry{})->state, 0);
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(Startup, FirstStartCentresTheWindowOnTheScreenGiven) {
  EXPECT_EQ(Check({1024 * 15, 768 * 15, 9255, 5640}), 1);
  EXPECT_EQ(file_.Read(U"", U"X"), U"3052");
  EXPECT_EQ(file_.Read(U"", U"Y"), U"2940");
  fs::remove(path_);
  EXPECT_EQ(Check({600 * 15, 400 * 15, 9255, 5640}), 1);  // window wider than the screen
  EXPECT_EQ(file_.Read(U"", U"X"), U"-127");
}

TEST_F(Startup, ASecondStartWritesNothing) {
  ASSERT_EQ(Check(), 1);
  // A time long past: any write would stamp the file with the present one.
  const struct timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), past, 0), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  EXPECT_EQ(Check(), 0);
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadAll(path_), golden_);
}

TEST_F(Startup, VersionAndKeysAreFoundWhateverTheirCase) {
  struct Case {
    std::string programName;
    std::string file;
  } cases[] = {
      {"roviva", "[Roviva]\r\nversion=1.01.00\r\n"},
      {"ROVIVA", "[roviva]\r\nversion=1.01.00\r\n"},
      {"roviva", "[roviva]\r\n  Version = 1.01.00 \r\n"},
  };
  for (const Case& c : cases) {
    file_ = settings::SettingsFile(path_, text::FromUtf8(c.programName));
    Put(c.file);
    EXPECT_EQ(Check(), 0) << c.file;
    EXPECT_EQ(ReadAll(path_), c.file);
  }
}

TEST_F(Startup, AnOlderVersionRewritesEveryDefaultButKeepsTheSenderAndFootDown) {
  std::string edited = WithValue(golden_, "roviva", "VERSION", "1.00.05");
  edited = WithValue(edited, "roviva", "X", "100");
  edited = WithValue(edited, "roviva", "YOUSI", "3");
  edited = WithValue(edited, "roviva", "FOOT_DOWN", "5");
  edited = WithValue(edited, "SIZE_A4", "WIDTH", "199");
  edited = WithValue(edited, "RVPOST", "NAME1", "佐藤 花子");
  edited = WithValue(edited, "RVPOST", "ZIP", "100-0001");
  edited = WithValue(edited, "RVPOST_CARD", "ZIP_X", " 50.5");
  edited = WithValue(edited, "RVPOST_L3", ";FONT", "x");
  Put(edited);
  EXPECT_EQ(Check(), 2);
  std::string expected = WithValue(golden_, "roviva", "X", "100");
  expected = WithValue(expected, "roviva", "FOOT_DOWN", "5");
  expected = WithValue(expected, "RVPOST", "NAME1", "佐藤 花子");
  expected = WithValue(expected, "RVPOST", "ZIP", "100-0001");
  EXPECT_EQ(ReadAll(path_), expected);
}

TEST_F(Startup, AMissingVersionWithoutSenderGetsTheSenderPlaceholders) {
  Put("[RVPOST]\r\nNAME1=\r\nZIP=1\r\n[roviva]\r\nX=5\r\n");
  EXPECT_EQ(Check(), 2);
  EXPECT_EQ(file_.Read(U"", U"VERSION"), U"1.01.00");
  EXPECT_EQ(file_.Read(U"", U"X"), U"5");
  EXPECT_EQ(file_.Read(U"", U"FOOT_DOWN"), U"-4");
  EXPECT_EQ(file_.Read(U"RVPOST", U"NAME1"), T("自分の名前"));
  EXPECT_EQ(file_.Read(U"RVPOST", U"ZIP"), U"999-9999");
  EXPECT_EQ(file_.Read(U"RVPOST_CARD", U"S_ZIP_X"), U"6.2");
}

TEST_F(Startup, AFolderThatCannotBeWrittenIsTold) {
  file_ = settings::SettingsFile((dir_ / "missing" / "roviva.ini").string(), U"roviva");
  const auto checked = CheckSettingsOnStart(file_, WindowGeometry{});
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().code, error::Code::Unwritable);
  EXPECT_EQ(settings::NumberValue(file_.Read(U"", U"X")), 0);
}

TEST_F(Startup, CloseStoresTheSenderUntrimmedAndThePositionOnlyWhenGiven) {
  Put("[roviva]\r\nX=1\r\nY=2\r\n");
  ASSERT_TRUE(WriteCloseSettings(file_, {U"123-4567", T(" 山田 "), U"a1", U""}, std::nullopt));
  EXPECT_EQ(ReadAll(path_),
            "[roviva]\r\nX=1\r\nY=2\r\n[RVPOST]\r\nZIP=123-4567\r\nNAME1= \x8E\x52\x93\x63 \r\n"
            "ADDRESS1=a1\r\nADDRESS2=\r\n");
  ASSERT_TRUE(WriteCloseSettings(file_, {U"", U"", U"", U""}, WindowPosition{300, -45}));
  EXPECT_EQ(file_.Read(U"", U"X"), U"300");
  EXPECT_EQ(file_.Read(U"", U"Y"), U"-45");
  EXPECT_EQ(file_.Read(U"RVPOST", U"ZIP"), U"");
}

}  // namespace
}  // namespace roviva::setup
