#include "core/text/file_text.h"
#include "core/text/file_io.h"
#include "core/text/line_reader.h"
#include "core/text/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace roviva::text {
namespace {

namespace fs = std::filesystem;

// Decoding in one pass takes the bytes IsValidUtf8 takes, into the characters FromUtf8 gives them.
TEST(Utf8, OnePassDecodingTakesWhatIsWellFormed) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"abc", true},
      {"山田 ﾀﾛｳ", true},
      {"\xF0\xA0\xAE\xB7野家", true},  // four bytes
      {"a\xC0\xAF", false},            // overlong
      {"\xED\xA0\x80", false},         // a surrogate
      {"\xF4\x90\x80\x80", false},     // beyond U+10FFFF
      {"\xE5\xB1", false},             // cut short
      {"\x82\xA0", false},             // code page 932
      {"ok\x80", false},               // a stray continuation byte at the end
  };
  for (const auto& [bytes, ok] : cases) {
    SCOPED_TRACE(bytes);
    Text out = U"left over";
    EXPECT_EQ(DecodeUtf8Into(bytes, out), ok);
    EXPECT_EQ(IsValidUtf8(bytes), ok);
    if (ok) {
      EXPECT_EQ(out, FromUtf8(bytes));
    }
  }
}

class FileText : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("roviva_text_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::vector<Text> Lines(const std::string& path) {
    LineReader r(path);
    EXPECT_TRUE(r.status());
    std::vector<Text> v;
    Text l;
    while (r.Next(l)) v.push_back(l);
    return v;
  }
  fs::path dir_;
};

TEST_F(FileText, DetectsTheEncodingByTheRule) {
  struct Case {
    std::string bytes;
    Encoding e;
    Text text;
  } cases[] = {
      {"\xEF\xBB\xBF\xE3\x81\x82", Encoding::Utf8Bom, U"あ"},
      {"\xE3\x81\x82", Encoding::Utf8, U"あ"},
      {"\x82\xA0", Encoding::Cp932, U"あ"},
      {"abc", Encoding::Cp932, U"abc"},
      {"\xFF\xFE\x42\x30", Encoding::Utf16LeBom, U"あ"},
      {"\xFE\xFF\x30\x42\xD8\x42\xDF\xB7", Encoding::Utf16BeBom, U"あ𠮷"},
      {"\xE3\x80\x9C", Encoding::Utf8, U"～"},  // 〜 arrives as its neighbour
  };
  for (const Case& c : cases) {
    DecodedFile d = DecodeFileBytes(c.bytes);
    EXPECT_EQ(d.encoding, c.e);
    EXPECT_EQ(d.text, c.text);
    EXPECT_TRUE(d.ok);
  }
}

TEST_F(FileText, EncodeForFileFallsBackToUtf8WithBom) {
  bool utf8 = true;
  EXPECT_EQ(EncodeForFile(U"あ\r\n", &utf8), "\x82\xA0\r\n");
  EXPECT_FALSE(utf8);
  EXPECT_EQ(EncodeForFile(U"𠮷", &utf8), "\xEF\xBB\xBF\xF0\xA0\xAE\xB7");
  EXPECT_TRUE(utf8);
}

TEST_F(FileText, LineReaderSplitsEveryLineEndAcrossChunks) {
  // Line ends straddle the reader's 64 KiB chunks; a long line is kept whole.
  std::string big(70000, 'x');
  std::string bytes = "a\r\nb\nc\rd";
  bytes += std::string(65536 - bytes.size() - 1, 'y') + "\r\n" + big + "\n\x82\xA0";
  auto lines = Lines(Write("mixed.txt", bytes));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], U"a");
  EXPECT_EQ(lines[1], U"b");
  EXPECT_EQ(lines[2], U"c");
  EXPECT_EQ(lines[4].size(), 70000u);
  EXPECT_EQ(lines[5], U"あ");
  EXPECT_EQ(lines[3].front(), U'd');
}

TEST_F(FileText, LineReaderHandlesUtf16AndBadFiles) {
  auto lines = Lines(Write("u16.txt", std::string("\xFF\xFE"
                                                  "a\0\r\0\n\0"
                                                  "B0",
                                                  10)));
  EXPECT_EQ(lines, (std::vector<Text>{U"a", U"あ"}));

  LineReader dir(dir_.string());
  EXPECT_FALSE(dir.status());
  LineReader missing((dir_ / "none").string());
  EXPECT_FALSE(missing.status());
  LineReader bad(Write("bad.txt", "\x82\r\nok\n"));
  Text l;
  ASSERT_TRUE(bad.Next(l));
  EXPECT_EQ(l, U"\uFFFD");
  EXPECT_FALSE(bad.clean());
  EXPECT_TRUE(Lines(Write("empty.txt", "")).empty());
}

// UTF-16 without a byte-order mark is known by its NUL bytes; text with a stray NUL, UTF-32 and text
// without NULs are not taken for it.
TEST_F(FileText, Utf16WithoutAByteOrderMarkIsKnownByItsNuls) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<Encoding> wide;
    std::vector<Text> lines;
  } cases[] = {
      {"big-endian", std::string("\0a\0\r\0\n\x30\x42\0\r", 10), Encoding::Utf16Be, {U"a", U"あ"}},
      {"little-endian, lone CR", std::string("a\0\r\0B0\r\0", 8), Encoding::Utf16Le, {U"a", U"あ"}},
      {"kanji with a line end in four units",
       std::string("\x5C\x71\x75\x30\x59\x2A\0\n", 8),
       Encoding::Utf16Be,
       {U"山田太"}},
      {"a stray NUL in a CSV line", std::string("name,tel\r\na\0b,1\r\n", 18), std::nullopt, {}},
      {"UTF-32", std::string("B\0\0\0E\0\0\0", 8), std::nullopt, {}},
      {"plain ASCII", "BEGIN:VCARD\r\n", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf16ByNuls(c.bytes), c.wide);
    if (!c.wide) continue;
    LineReader r(Write("wide.txt", c.bytes));
    EXPECT_EQ(r.encoding(), *c.wide);
    EXPECT_EQ(Lines(Write("wide.txt", c.bytes)), c.lines);
  }
}

TEST_F(FileText, AtomicWriterLeavesTheOldFileUntilCommit) {
  const std::string p = Write("work.csv", "old");
  {
    AtomicFileWriter w(p);
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(w.Write("new"));
    EXPECT_EQ(*ReadFileBytes(p), "old");
  }  // abandoned
  EXPECT_EQ(*ReadFileBytes(p), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_TRUE(WriteFileAtomically(p, "new"));
  EXPECT_EQ(*ReadFileBytes(p), "new");
  EXPECT_FALSE(WriteFileAtomically((dir_ / "no" / "such").string(), "x"));
}

// A file of several megabytes starts going to the disk while it is written: it still replaces the old
// one only on Commit, every byte in place, and an abandoned one leaves nothing behind.
TEST_F(FileText, AtomicWriterOfALargeFileReplacesTheOldOneWhole) {
  const std::string p = Write("work.csv", "old");
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < (5u << 20); ++i) bytes += std::to_string(i * 7919) + ",\r\n";
  for (const bool commit : {false, true}) {
    AtomicFileWriter w(p);
    ASSERT_TRUE(w.Open());
    for (std::size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 % 200'003 + 1)
      ASSERT_TRUE(w.Write(std::string_view(bytes).substr(at, step)));
    EXPECT_EQ(*ReadFileBytes(p), "old");
    if (commit) {
      ASSERT_TRUE(w.Commit());
    }
  }
  EXPECT_EQ(*ReadFileBytes(p), bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace roviva::text
