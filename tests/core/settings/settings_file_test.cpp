#include "core/settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace roviva::settings {
namespace {

namespace fs = std::filesystem;
using text::T;
using Settings = settings::SettingsFile;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("roviva_settings_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "roviva.ini").string();
    file_ = Settings(path_, U"roviva");
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::size_t FilesInDir() const {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_)) ++n;
    return n;
  }
  fs::path dir_;
  std::string path_;
  Settings file_{"", U"roviva"};
};

TEST_F(SettingsFile, NewFileIsCodePage932WithCrLfAndTheGeneralSectionNamedAfterTheProgram) {
  EXPECT_TRUE(file_.Write(U"", U"VERSION", U"1.01.00"));
  EXPECT_TRUE(file_.Write(U"RVPOST", U"NAME1", T("山田 太郎")));
  EXPECT_TRUE(file_.Write(U"", U"X", U"120"));
  EXPECT_EQ(Bytes(),
            "[roviva]\r\nVERSION=1.01.00\r\nX=120\r\n"
            "[RVPOST]\r\nNAME1=\x8E\x52\x93\x63 \x91\xBE\x98\x59\r\n");
  EXPECT_EQ(file_.Read(U"RVPOST", U"NAME1"), T("山田 太郎"));
}

TEST_F(SettingsFile, AValueOutsideCodePage932MovesTheFileToUtf8AndTellsItOnce) {
  auto turned = [this](text::TextView key, const text::Text& value) {
    const auto written = file_.Write(U"RVPOST", key, value);
    EXPECT_TRUE(written);
    return written && written->turnedUtf8;
  };
  EXPECT_FALSE(turned(U"NAME1", T("山田 太郎")));
  EXPECT_TRUE(turned(U"NAME1", T("𠮷田 花子")));
  EXPECT_TRUE(Bytes().starts_with("\xEF\xBB\xBF[RVPOST]\r\nNAME1=\xF0\xA0\xAE\xB7"));
  EXPECT_EQ(file_.Read(U"RVPOST", U"NAME1"), T("𠮷田 花子"));
  // The file stays UTF-8: later writes, with or without such a value, tell nothing more.
  EXPECT_FALSE(turned(U"NAME1", T("𠮷野 一郎")));
  EXPECT_FALSE(turned(U"ZIP", U"100-0001"));
  // A new file that needs UTF-8 from its first write is told as well.
  fs::remove(path_);
  EXPECT_TRUE(turned(U"NAME1", T("𠮷")));
}

TEST_F(SettingsFile, ReadsByTheProfileRules) {
  const std::string long300(300, 'a');
  Put("; a comment line\r\n"
      "[roviva]\r\n"
      "Version = 1.01.00  \r\n"
      ";FONT=hidden\r\n"
      "x=abc\r\n"
      "[RvPost]\r\n"
      "NAME1=\x8E\x52\x93\x63\r\n"
      "LONG=" +
      long300 +
      "\r\n"
      "EMPTY=\r\n"
      "[other]\r\n"
      "NAME1=other\r\n");
  struct Case {
    const char32_t* section;
    const char32_t* key;
    text::Text expected;
  } cases[] = {
      {U"", U"VERSION", U"1.01.00"},  // general section, case and blanks ignored
      {U"ROVIVA", U"version", U"1.01.00"},
      {U"", U";FONT", U""},  // comment lines are no keys for a reader
      {U"", U"X", U"abc"},
      {U"rvpost", U"name1", T("山田")},
      {U"RVPOST", U"LONG", text::Text(254, U'a')},
      {U"RVPOST", U"EMPTY", U""},
      {U"RVPOST", U"MISSING", U""},
      {U"NOSECTION", U"NAME1", U""},
      {U"OTHER", U"NAME1", U"other"},
  };
  for (const Case& c : cases) EXPECT_EQ(file_.Read(c.section, c.key), c.expected) << text::ToUtf8(c.key);
  EXPECT_EQ(NumberValue(file_.Read(U"", U"X")), 0);
  // A batch answers each key as a single read does, a key asked twice included.
  for (const Case& c : cases) {
    const std::vector<text::Text> batch = file_.Read(c.section, {U"MISSING", c.key, c.key});
    EXPECT_EQ(batch, (std::vector<text::Text>{U"", c.expected, c.expected})) << text::ToUtf8(c.key);
  }
}

TEST_F(SettingsFile, ReplacesInPlaceAndKeepsEveryOtherLineByteForByte) {
  const std::string before =
      "; made by hand\r\n"
      "[roviva]\r\n"
      "  VERSION = 1.00.00 \r\n"
      "\tODD LINE without equals\r\n"
      ";FONT=\x82\x6C\x82\x72 \x96\xBE\x92\xA9\r\n"
      "X=1\r\n"
      "\r\n"
      "[RVPOST_CARD]\r\n"
      "ZIP_X=43\r\n"
      "trailing=\xFF\xFE garbage\r\n";
  Put(before);
  ASSERT_TRUE(file_.Write({{U"", U"version", U"1.01.00"}, {U"rvpost_card", U"ZIP_X", U" 44.5"}}));
  std::string expected = before;
  expected.replace(expected.find("  VERSION = 1.00.00 "), 20, "version=1.01.00");
  expected.replace(expected.find("ZIP_X=43"), 8, "ZIP_X= 44.5");
  EXPECT_EQ(Bytes(), expected);
  // A new key goes after the section's last key, before its blank lines; a new section at the end.
  ASSERT_TRUE(file_.Write({{U"", U"Y", U"2"}, {U"NEW", U"K", U"v"}}));
  expected.insert(expected.find("X=1\r\n") + 5, "Y=2\r\n");
  expected += "[NEW]\r\nK=v\r\n";
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(SettingsFile, KeepsLfOnlyLinesAndAFinalLineWithoutEnd) {
  Put("[roviva]\nA=1\nB=2");
  ASSERT_TRUE(file_.Write({{U"", U"A", U"9"}, {U"", U"C", U"3"}}));
  EXPECT_EQ(Bytes(), "[roviva]\nA=9\nB=2\nC=3\n");
  EXPECT_EQ(file_.Read(U"", U"B"), U"2");
}

TEST_F(SettingsFile, ABatchGivesTheSameFileAsOneWriteAfterAnother) {
  const std::vector<SettingWrite> writes{{U"A", U"K1", U"1"}, {U"", U"G", U"x"},     {U"A", U"K2", U"2"},
                                         {U"a", U"k1", U"3"}, {U"B", U"K", T("値")}, {U"", U"G", U"y"}};
  Put("[A]\r\nK0=0\r\n");
  for (const SettingWrite& w : writes) ASSERT_TRUE(file_.Write(w.section, w.key, w.value));
  const std::string oneByOne = Bytes();
  Put("[A]\r\nK0=0\r\n");
  ASSERT_TRUE(file_.Write(writes));
  EXPECT_EQ(Bytes(), oneByOne);
  EXPECT_EQ(file_.Read(U"A", U"K1"), U"3");
}

TEST_F(SettingsFile, ALineBreakInAValueCannotOpenASection) {
  ASSERT_TRUE(file_.Write(U"RVPOST", U"NAME1", U"a\r\n[RVPOST_CARD]\nZIP_X=0"));
  EXPECT_EQ(file_.Read(U"RVPOST_CARD", U"ZIP_X"), U"");
  EXPECT_EQ(file_.Read(U"RVPOST", U"NAME1"), U"a  [RVPOST_CARD] ZIP_X=0");
}

TEST_F(SettingsFile, ReplacesTheFileByRenameAndLeavesNoTemporaryFile) {
  Put("[roviva]\r\nA=1\r\n");
  const std::string link = (dir_ / "old").string();
  ASSERT_EQ(::link(path_.c_str(), link.c_str()), 0);
  ASSERT_TRUE(file_.Write(U"", U"A", U"2"));
  std::ifstream old(link, std::ios::binary);
  std::string oldBytes((std::istreambuf_iterator<char>(old)), {});
  EXPECT_EQ(oldBytes, "[roviva]\r\nA=1\r\n");  // the old file was never written into
  EXPECT_EQ(Bytes(), "[roviva]\r\nA=2\r\n");
  EXPECT_EQ(FilesInDir(), 3u);  // the file, the link to the old one and the write's lock file
  EXPECT_TRUE(fs::exists(path_ + ".lock"));
}

TEST_F(SettingsFile, GarbageBytesReadAsEmptyAndSurviveAWrite) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
  Put(garbage);
  EXPECT_EQ(file_.Read(U"", U"VERSION"), U"");
  ASSERT_TRUE(file_.Write(U"", U"VERSION", U"1.01.00"));
  const std::string after = Bytes();
  ASSERT_GE(after.size(), garbage.size());
  EXPECT_EQ(after.substr(0, garbage.size()), garbage);
  EXPECT_EQ(file_.Read(U"", U"VERSION"), U"1.01.00");
}

TEST_F(SettingsFile, AUtf16FileCutAfterAnOddByteTakesAWrite) {
  for (const std::string& bom : {std::string("\xFE\xFF"), std::string("\xFF\xFE")}) {
    const std::string cut = bom + std::string("\0[\0A\0]\0\r\0\nX", 11);
    Put(cut);
    ASSERT_TRUE(file_.Write(U"RVPOST", U"SASIDASI", U"1"));
    EXPECT_EQ(Bytes().substr(0, cut.size()), cut);
    EXPECT_EQ(file_.Read(U"RVPOST", U"SASIDASI"), U"1");
  }
}

TEST_F(SettingsFile, ATenMegabyteFileTakesABatchOfWrites) {
  std::string big;
  big.reserve(10 << 20);
  for (int s = 0; big.size() < (10u << 20); ++s) {
    big += "[S" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 40; ++k) big += "KEY" + std::to_string(k) + "=value " + std::to_string(k) + "\r\n";
  }
  big += "[roviva]\r\nVERSION=0\r\n";
  Put(big);
  std::vector<SettingWrite> writes;
  for (int i = 0; i < 400; ++i) writes.push_back({U"S" + text::FromUtf8(std::to_string(i * 30)), U"KEY3", U"new"});
  writes.push_back({U"", U"VERSION", U"1.01.00"});
  ASSERT_TRUE(file_.Write(writes));
  EXPECT_EQ(file_.Read(U"", U"VERSION"), U"1.01.00");
  EXPECT_EQ(file_.Read(U"S120", U"KEY3"), U"new");
  EXPECT_EQ(file_.Read(U"S120", U"KEY4"), U"value 4");
  EXPECT_EQ(Bytes().size(), big.size() - 400 * 4 + 6);  // "value 3" → "new", "0" → "1.01.00"
}

TEST_F(SettingsFile, FailuresAreReturnedAndLeaveTheFileAsItWas) {
  // A missing folder.
  file_ = Settings((dir_ / "missing" / "roviva.ini").string(), U"roviva");
  EXPECT_FALSE(file_.Write(U"", U"A", U"1"));
  EXPECT_EQ(file_.Read(U"", U"A"), U"");
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  // A folder nobody may write into, root included.
  file_ = Settings("/proc/roviva_settings_test.ini", U"roviva");
  const auto failed = file_.Write(U"", U"A", U"1");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, error::Code::Unwritable);
  EXPECT_EQ(failed.error().message, T("設定ファイル「/proc/roviva_settings_test.ini」に書き込めませんでした。"));
  // A file marked read-only stays untouched, whoever runs the program.
  file_ = Settings(path_, U"roviva");
  Put("[roviva]\r\nA=1\r\n");
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(file_.Write(U"", U"A", U"2"));
  EXPECT_EQ(Bytes(), "[roviva]\r\nA=1\r\n");
  EXPECT_EQ(file_.Read(U"", U"A"), U"1");
  // A folder in place of the file.
  file_ = Settings(dir_.string(), U"roviva");
  EXPECT_FALSE(file_.Write(U"", U"A", U"1"));
  EXPECT_EQ(file_.Read(U"", U"A"), U"");
}

TEST_F(SettingsFile, AReadOnlyFolderLeavesTheFileAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Put("[roviva]\r\nA=1\r\n");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(file_.Write(U"", U"A", U"2"));
  EXPECT_EQ(Bytes(), "[roviva]\r\nA=1\r\n");
}

TEST(NumberValue, TakesTheLongestLeadingNumber) {
  struct Case {
    const char32_t* text;
    double value;
  } cases[] = {
      {U"", 0},         {U"abc", 0},      {U"12abc", 12},          {U" -3", -3},           {U"6.2", 6.2},
      {U" 44.5", 44.5}, {U"1E-07", 1e-7}, {U"&HEEEEEE", 15658734}, {U"&H666666", 6710886}, {U"-.5x", -0.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << text::ToUtf8(c.text);
}

TEST_F(SettingsFile, AFileIsAValueWithItsOwnGeneralSection) {
  // Two files side by side: neither is the program's, and each names its general section itself.
  const settings::SettingsFile a((dir_ / "a.ini").string(), U"one");
  const settings::SettingsFile b((dir_ / "b.ini").string(), U"two");
  EXPECT_TRUE(a.Write(U"", U"K", U"1"));
  EXPECT_TRUE(b.Write({{U"", U"K", U"2"}, {U"S", U"L", U"3"}}));
  EXPECT_EQ(a.Read(U"ONE", U"k"), U"1");
  EXPECT_EQ(b.Read(U"", U"K"), U"2");
  EXPECT_EQ(b.Read(U"s", std::vector<Text>{U"L", U"K"}), (std::vector<Text>{U"3", U""}));
  EXPECT_EQ(a.Read(U"two", U"K"), U"");
  std::ifstream in((dir_ / "b.ini").string(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "[two]\r\nK=2\r\n[S]\r\nL=3\r\n");
  EXPECT_FALSE(fs::exists(path_));  // the program's file was never touched
}

TEST(NumberText, WritesSevenSignificantDigitsWithALeadingBlank) {
  struct Case {
    double value;
    const char32_t* text;
  } cases[] = {
      {0, U" 0"},
      {-0.0, U" 0"},
      {46, U" 46"},
      {-3, U"-3"},
      {38.610038610, U" 38.61004"},
      {-0.5, U"-0.5"},
      {1e-7, U" 1E-07"},
      {123456789, U" 1.234568E+08"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  EXPECT_DOUBLE_EQ(NumberValue(NumberText(41.61004)), 41.61004);
}

}  // namespace

namespace {

// 山田 in code page 932 is not valid UTF-8; ﾒｲﾘｵ (D2 B2 D8 B5) alone is.
constexpr char kYamada932[] = "\x8E\x52\x93\x63";
constexpr char kMeiryo932[] = "\xD2\xB2\xD8\xB5";

TEST_F(SettingsFile, AWriteNeverChangesHowAnUntouchedLineReads) {
  const std::string meiryoUtf8 = "\xEF\xBE\x92\xEF\xBD\xB2\xEF\xBE\x98\xEF\xBD\xB5";
  const std::string both = std::string("[RVPOST]\r\nNAME1=") + kYamada932 + "\r\nFONT=" + kMeiryo932 + "\r\n";
  struct Case {
    std::string name;
    std::string file;
    SettingWrite write;
    std::string after;  // the file written
  } cases[] = {
      {"the write removes the last bytes that are not UTF-8",
       both,
       {U"RVPOST", U"NAME1", U"Taro"},
       "\xEF\xBB\xBF[RVPOST]\r\nNAME1=Taro\r\nFONT=" + meiryoUtf8 + "\r\n"},
      {"a value whose code page 932 bytes alone read as UTF-8",
       "[RVPOST]\r\nNAME1=Taro\r\n",
       {U"RVPOST", U"FONT", T("ﾒｲﾘｵ")},
       "\xEF\xBB\xBF[RVPOST]\r\nNAME1=Taro\r\nFONT=" + meiryoUtf8 + "\r\n"},
      {"bytes that are not UTF-8 remain: the lines keep their bytes",
       both,
       {U"RVPOST", U"ZIP", U"1234567"},
       both + "ZIP=1234567\r\n"},
      {"a UTF-8 file stays UTF-8",
       "[RVPOST]\r\nNAME1=\xE5\xB1\xB1\xE7\x94\xB0\r\n",
       {U"RVPOST", U"FONT", T("ﾒｲﾘｵ")},
       "[RVPOST]\r\nNAME1=\xE5\xB1\xB1\xE7\x94\xB0\r\nFONT=" + meiryoUtf8 + "\r\n"},
  };
  const std::vector<Text> keys{U"NAME1", U"FONT", U"ZIP"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.file);
    std::vector<Text> want = file_.Read(U"RVPOST", keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == c.write.key) want[i] = c.write.value;
    ASSERT_TRUE(file_.Write({c.write}));
    EXPECT_EQ(file_.Read(U"RVPOST", keys), want);
    EXPECT_EQ(Bytes(), c.after);
    // Written once more, nothing moves again.
    ASSERT_TRUE(file_.Write({c.write}));
    EXPECT_EQ(Bytes(), c.after);
  }
}

TEST_F(SettingsFile, ALinkedSettingsFileIsWrittenThroughItsLink) {
  fs::create_directories(dir_ / "dotfiles");
  const std::string real = (dir_ / "dotfiles" / "roviva.ini").string();
  std::ofstream(real, std::ios::binary) << "[roviva]\r\nA=1\r\n";
  fs::remove(path_);
  fs::create_symlink("dotfiles/roviva.ini", path_);
  ASSERT_TRUE(file_.Write(U"", U"A", U"2"));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(Settings(real, U"roviva").Read(U"", U"A"), U"2");
}

TEST_F(SettingsFile, TwoProcessesWritingAtOnceLoseNoChange) {
  Put("[roviva]\r\nVERSION=1.01.00\r\n");
  constexpr int kWrites = 60;
  auto writeAll = [&](const char* who) {
    for (int i = 0; i < kWrites; ++i)
      if (!file_.Write(U"", text::FromUtf8(who + std::to_string(i)), U"1")) return false;
    return true;
  };
  const pid_t child = ::fork();
  if (child == 0) ::_exit(writeAll("CHILD") ? 0 : 1);
  const bool parent = writeAll("PARENT");
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(parent);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  int missing = 0;
  for (int i = 0; i < kWrites; ++i)
    for (const char* who : {"CHILD", "PARENT"})
      missing += file_.Read(U"", text::FromUtf8(who + std::to_string(i))) != U"1";
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(file_.Read(U"", U"VERSION"), U"1.01.00");
}

}  // namespace
}  // namespace roviva::settings
