/*
 * Turns free text about people into address book rows and checks them from a single block up to
 * whole files. Blank lines divide the text into people, each person becomes a row of 26 fields,
 * and ConvertTextFile puts the heading and the rows into a work file while a RecordingUser keeps
 * the counts and messages. The ConvertFiles tests begin with a work file of known content, so that
 * a failed run can be seen to leave it alone. The last tests send overlong people on through the
 * import and let two WorkFileWriters compete for one path.
 */
#include "core/addressbook/text_converter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/addressbook/csv_import.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"
#include "core/text/lines.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::Bytes;
using testing::FieldsOf;
using testing::Fixture;
using testing::LinesOf;
using testing::RecordingUser;
using testing::ScratchDir;
using testing::U8;
using text::T;

// Counts commas inside quoted values as well, so 25 stands for 26 fields only in rows whose values
// hold no comma.
std::size_t Commas(TextView line) {
  return static_cast<std::size_t>(std::count(line.begin(), line.end(), U','));
}

TEST(Converter, ARowHoldsTheAnalysedFieldsInPlace) {
  const Text row = TextBlockToCsvRow(
      U"山田商事\r\n山田太郎\r\n〒123-4567\r\n東京都新宿区西新宿１－２－３\r\nTEL 03-1111-2222\r\nFAX "
      U"03-1111-3333\r\ntaro@example.jp\r\n");
  EXPECT_EQ(Commas(row), 25u);
  const std::vector<std::string> f = FieldsOf(row);
  ASSERT_EQ(f.size(), 26u);
  // The expected values come from analysing the same text again. The test thus fixes which field
  // each value goes to, and leaves the quality of the analysis to others.
  const analyser::Analysis a = analyser::AnalyzeAll(
      U"山田商事\r\n山田太郎\r\n〒123-4567\r\n東京都新宿区西新宿１－２－３\r\nTEL 03-1111-2222\r\nFAX "
      U"03-1111-3333\r\ntaro@example.jp\r\n");
  EXPECT_EQ(f[2], U8(a.Get(U"NAME")));
  EXPECT_EQ(f[4], U8(a.Get(U"TEL")));
  EXPECT_EQ(f[6], "0|0|0|0|0|0|0|");
  EXPECT_EQ(f[7], U8(a.Get(U"OFFICE")));
  EXPECT_EQ(f[9], U8(a.Get(U"ZIP")));
  EXPECT_EQ(f[10], U8(a.Get(U"ADDRESS1")));
  EXPECT_EQ(f[12], "taro@example.jp");
  EXPECT_EQ(f[15], U8(a.Get(U"FAX")));
  EXPECT_EQ(f[18], U8(a.Get(U"")));
  EXPECT_EQ(f[20], U8(a.Get(U"POST")));
  // Guards the comparisons above, which would also hold if both sides were empty.
  EXPECT_FALSE(f[2].empty());
  EXPECT_FALSE(f[9].empty());
  // Fields that must stay empty. Together with the ones compared above this covers the row except
  // 11 and 19, which are not checked.
  for (std::size_t i : {0, 1, 3, 5, 8, 13, 14, 16, 17, 21, 22, 23, 24, 25}) EXPECT_EQ(f[i], "") << i;
}

TEST(Converter, AValueWithAQuoteOrASeparatorReadsBackExactly) {
  // Quotes at the start, a tab, and doubled quotes at the end: each must be escaped so that the
  // row still splits into 26 fields and the remainder comes back unchanged in field 18.
  for (const char* odd : {"\"特選\"品のご案内", "a\tb", "say \"\""}) {
    const Text block = T(std::string("山田太郎\r\n") + odd + "\r\n");
    const Text remainder = analyser::AnalyzeAll(block).Get(U"");
    const Text row = TextBlockToCsvRow(block);
    const std::vector<std::string> f = FieldsOf(row);
    ASSERT_EQ(f.size(), 26u) << odd;
    EXPECT_EQ(f[18], U8(remainder)) << odd;
  }
}

TEST(Converter, TheShippedSampleGivesTheHeadingAndTwoRows) {
  int pauses = 0;
  const Text out = ConvertSampleText(kConverterSample, [&] { ++pauses; });
  const std::vector<Text> lines = text::SplitText(out);
  ASSERT_EQ(lines.size(), 5u);  // element 0, heading, two rows, the empty piece after the last CR LF
  EXPECT_EQ(U8(lines[1]), U8(AddressBookHeading));
  EXPECT_EQ(Commas(lines[2]), 25u);
  EXPECT_EQ(Commas(lines[3]), 25u);
  // The second person's lines are written out here and analysed alone, which shows that nothing of
  // the first person leaked into the second row.
  EXPECT_EQ(FieldsOf(lines[3])[2],
            U8(analyser::AnalyzeAll(U"〒111-2222\r\n川崎市多摩区向ケ丘遊園２－３－４\r\nコーポ桜２０２号"
                                    U"\r\nTEL 03-1111-2222\r\nすずき産業\r\n鈴木はなこ\r\n")
                   .Get(U"NAME")));
  EXPECT_EQ(lines[4], U"");
  EXPECT_EQ(pauses, 14);
}

// A line of blanks divides people just as an empty one does, and several in a row divide only
// once. Indented lines stay with their person, so "  a  \r\n b\r\n\r\nc" is two people, the last
// without a line end.
TEST(Converter, BlocksAreSplitAtBlankLines) {
  struct Case {
    const char* text;
    std::size_t rows;
  } cases[] = {
      {"", 0}, {"   \r\n\r\n", 0}, {"a", 1}, {"a\r\n\r\n\r\n  \r\nb\r\n", 2}, {"  a  \r\n b\r\n\r\nc", 2},
  };
  for (const Case& c : cases) {
    const std::vector<Text> lines = text::SplitText(ConvertSampleText(T(c.text)));
    // Beside the rows there are three more pieces: element 0, the heading and the empty piece
    // after the last line end. Two people therefore give 5.
    EXPECT_EQ(lines.size(), c.rows + 3) << c.text;
  }
}

TEST(Converter, PersonCountAndCompletion) {
  EXPECT_EQ(U8(PersonCountCaption(12)), "変換人数：12人");
  EXPECT_EQ(U8(ConversionDoneMessage(U"roviva.csv")), "ＣＳＶファイル「roviva.csv」書き出し完了");
}

// dir has to be declared before work, whose path is made from it. SetUp writes the old content
// before each test, and the failure tests compare with it.
class ConvertFiles : public ::testing::Test {
 protected:
  ScratchDir dir{"convert"};
  RecordingUser user;
  std::string work = dir.Path("roviva.csv");
  const std::string old = "old work file\r\n";
  void SetUp() override { dir.Write("roviva.csv", old); }
};

TEST_F(ConvertFiles, ConvertsACodePage932TextWithoutATrailingBlankLine) {
  const ConvertResult r = ConvertTextFile(Fixture("people_cp932.txt"), work, user);
  EXPECT_TRUE(r);
  EXPECT_EQ(r->people, 2u);
  // The user is given the running count after each person, not a single total at the end.
  EXPECT_EQ(user.counts, (std::vector<std::size_t>{1, 2}));
  EXPECT_TRUE(user.told.empty());
  const std::vector<Text> lines = LinesOf(work);
  // LinesOf has neither the element 0 nor the empty last piece that SplitText gives, so the
  // heading is at 0 and two people make 3 lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(U8(lines[0]), U8(AddressBookHeading));
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(Commas(lines[i]), 25u);
  EXPECT_EQ(FieldsOf(lines[2])[9], "111-2222");
  const std::string bytes = Bytes(work);
  EXPECT_EQ(text::DetectEncoding(bytes), text::Encoding::Cp932);
  EXPECT_TRUE(bytes.ends_with("\r\n"));
}

TEST_F(ConvertFiles, ASourceWithoutPeopleGivesTheHeadingOnly) {
  const ConvertResult r = ConvertTextFile(dir.Write("blank.txt", "\n  \n\r\n"), work, user);
  EXPECT_TRUE(r);
  EXPECT_EQ(r->people, 0u);
  EXPECT_EQ(Bytes(work), *text::EncodeCp932(AddressBookHeading) + "\r\n");
}

TEST_F(ConvertFiles, BadSourcesLeaveTheWorkFileAsItWas) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"missing", "", "が見つかりません"},
      {"nul.txt", std::string("山田\n\0\0\0", 10), "NUL文字"},
      {"bad.txt", "山田太郎\n\xFD\xFD\n", "文字コードが"},
  };
  for (const Case& c : cases) {
    // One user serves all the cases, so the messages of the last one must go before the new one is
    // counted.
    user.told.clear();
    // The missing file is never written; its path alone is handed over.
    const std::string src = c.name == "missing" ? dir.Path(c.name) : dir.Write(c.name, c.bytes);
    EXPECT_FALSE(ConvertTextFile(src, work, user)) << c.name;
    ASSERT_EQ(user.told.size(), 1u) << c.name;
    EXPECT_NE(user.told[0].first.find(c.message), std::string::npos) << user.told[0].first;
    EXPECT_EQ(Bytes(work), old);
  }
}

TEST_F(ConvertFiles, APersonOutsideCodePage932IsWrittenInUtf8) {
  // 𠮷 has no place in code page 932, so the whole work file turns to UTF-8 with a byte-order mark.
  // The run succeeds, but the user is told once.
  const ConvertResult r = ConvertTextFile(dir.Write("p.txt", "𠮷野家\n東京都千代田区1-1\n"), work, user);
  EXPECT_TRUE(r);
  EXPECT_TRUE(r->utf8);
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_TRUE(Bytes(work).starts_with("\xEF\xBB\xBF"));
  EXPECT_NE(U8(LinesOf(work)[1]).find("𠮷野家"), std::string::npos);
}

// Many people, more than the workers take at once: written and counted in the order read, the same
// from a code page 932 file (worked on as bytes) as from UTF-8; a failure is told after the counts of
// the people before it.
TEST_F(ConvertFiles, ManyPeopleKeepTheirOrderAndAFailureComesAfterTheirCounts) {
  // Each person ends in a line of two blanks, which is what divides the 2000 of them. The quoted
  // and comma-bearing line makes escaping part of the comparison.
  std::string people;
  for (int i = 0; i < 2000; ++i)
    people += "株式会社テスト" + std::to_string(i) + "\r\n山田" + std::to_string(i) + "\r\n〒123-4567\r\n東京都新宿区" +
              std::to_string(i) + "\r\nTEL 03-1111-" + std::to_string(i) + "\r\n\"p\",x@example.jp\r\n  \r\n";
  const std::string fromText = dir.Path("text.csv"), fromBytes = dir.Path("bytes.csv");
  ASSERT_TRUE(ConvertTextFile(dir.Write("u8.txt", people), fromText, user));
  ASSERT_TRUE(ConvertTextFile(dir.Write("sj.txt", *text::EncodeCp932(text::T(people))), fromBytes, user));
  EXPECT_EQ(Bytes(fromBytes), Bytes(fromText));
  EXPECT_EQ(LinesOf(fromBytes).size(), 2001u);
  EXPECT_NE(U8(LinesOf(fromBytes)[1999]).find("テスト1998"), std::string::npos);

  // Notes how many counts had arrived when a message was told, which the two separate lists of
  // RecordingUser cannot show.
  struct OrderUser : RecordingUser {
    void Tell(TextView message, NoticeIcon icon) override {
      RecordingUser::Tell(message, icon);
      countsBeforeTold.push_back(counts.size());
    }
    std::vector<std::size_t> countsBeforeTold;
  } ordered;
  const ConvertResult r =
      ConvertTextFile(dir.Write("bad.txt", *text::EncodeCp932(text::T(people)) + "\xFD\r\n"), work, ordered);
  EXPECT_FALSE(r);
  // A single element means a single message, and its value means that all 2000 counts came first.
  EXPECT_EQ(ordered.countsBeforeTold, std::vector<std::size_t>{2000});
  EXPECT_EQ(ordered.counts.back(), 2000u);
  EXPECT_EQ(Bytes(work), old);
}

}  // namespace

namespace {

using testing::Bytes;
using testing::RecordingUser;
using testing::ScratchDir;
using testing::U8;

// A text with no blank line is one endless person: it is cut off, with a message naming its first
// line, and every row written is one the import reads.
TEST(ConvertLongPeople, APersonIsCutOffAndItsRowImports) {
  ScratchDir dir("convert_long");
  const std::string line = "東京都新宿区西新宿１－２－３ 山田商事株式会社 TEL 03-1234-5678";
  std::string many, wide;
  // Each line has 40 characters, so 200 of them with their line ends are 8400, well under 20000.
  // This text is cut by the limit on lines, and the wide one below by the limit on characters.
  for (int i = 0; i < 5000; ++i) many += line + "\r\n";
  wide = std::string(300'000, 'x') + "\r\n";  // one line longer than a person may be
  struct Case {
    std::string name;
    std::string bytes;
    std::size_t people;
    bool cp932;
  } cases[] = {
      {"5000 lines without a blank one, code page 932", *text::EncodeCp932(text::T(many) + U"\r\n鈴木はなこ\r\n"), 2,
       true},
      {"5000 lines without a blank one, UTF-8", many + "\r\n山田\r\n", 2, false},
      {"one line of 300,000 characters", wide + "\r\n鈴木はなこ\r\n", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUser user;
    const std::string work = dir.Path("roviva.csv");
    const ConvertResult r = ConvertTextFile(dir.Write("people.txt", c.bytes), work, user);
    ASSERT_TRUE(r);
    // What is cut off is dropped up to the next blank line and does not become further people: the
    // long one and 鈴木はなこ or 山田 make 2.
    EXPECT_EQ(r->people, c.people);
    ASSERT_EQ(user.told.size(), 1u);
    EXPECT_NE(user.told[0].first.find("の1行目「"), std::string::npos) << user.told[0].first;
    EXPECT_NE(user.told[0].first.find("長すぎるため(200行・20000文字まで)"), std::string::npos);
    // Every row is short enough for the import, which reads the work file back person for person.
    text::LineReader rows(work);
    Text row;
    std::size_t longest = 0;
    while (rows.Next(row)) longest = std::max(longest, row.size());
    // Measured in characters of the decoded row, not in bytes of the file.
    EXPECT_LE(longest, 2 * kMaxPersonChars + 200);
    RecordingUser importer;
    const ImportResult back = ImportCsvAddressBook(work, dir.Path("again.csv"), importer);
    EXPECT_TRUE(back) << (importer.told.empty() ? "" : importer.told[0].first);
    EXPECT_EQ(back->rows, c.people);
  }
}

TEST(ConvertLongPeople, ABlockWithinTheLimitsIsKeptWhole) {
  Text block;
  // The lines are numbered from 0, so 行199 is the last of the 200 allowed and 行200 below is the
  // first one too many. The row is piece 2, after element 0 and the heading.
  for (std::size_t i = 0; i < kMaxPersonLines; ++i) block += U"行" + Decimal(i) + U"\r\n";
  const std::vector<Text> rows = text::SplitText(ConvertSampleText(block));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NE(rows[2].find(U"行199"), Text::npos);
  const std::vector<Text> over = text::SplitText(ConvertSampleText(block + U"行200\r\n"));
  EXPECT_EQ(over[2].find(U"行200"), Text::npos);
}

// Of two runs writing one work file at once, the later finds it changed and keeps the newer file.
TEST(WorkFile, AFileWrittenByAnotherRunMeanwhileIsKept) {
  ScratchDir dir("work_changed");
  const std::string work = dir.Write("roviva.csv", "old\r\n");
  WorkFileWriter slow(work);
  // slow must open before quick commits; the change it has to notice falls between its own Open
  // and Commit.
  ASSERT_TRUE(slow.Open());
  ASSERT_TRUE(slow.WriteLine(U"slow"));
  WorkFileWriter quick(work);
  ASSERT_TRUE(quick.Open() && quick.WriteLine(U"quick"));
  ASSERT_TRUE(quick.Commit());
  const error::Result<void> committed = slow.Commit();
  ASSERT_FALSE(committed);
  EXPECT_TRUE(slow.changed());
  EXPECT_EQ(committed.error().code, error::Code::Changed);
  // slow's line is nowhere in the file: its failed Commit replaces nothing.
  EXPECT_EQ(Bytes(work), "quick\r\n");
  EXPECT_NE(U8(committed.error().message).find("新しい方を残しました"), std::string::npos);
}

}  // namespace
}  // namespace roviva::addressbook
