#include "core/addressbook/csv_import.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstring>
#include <map>
#include <optional>

#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"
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
using namespace std::string_literals;

// Returns the 21 fields of the work-file line one data row becomes under a heading line.
std::vector<std::string> Row(const char* heading, const char* row) {
  FieldArray scratch = MakeFieldArray(kImportFieldBound);
  // Heading analysis and row conversion are separate calls, as one analysis serves all rows of a
  // file; here it is made anew for one row.
  const Text line = ConvertImportRow(AnalyseHeadings(T(heading)), T(row), scratch);
  return FieldsOf(line);
}

TEST(Import, TheWorkFileHeadingIsTwentyNineNames) {
  EXPECT_EQ(AddressBookHeading.size(), 125u);
  // The 125 characters take 213 bytes, so 88 of them are double-byte. The sizes catch a heading
  // name changed by accident.
  EXPECT_EQ(text::EncodeCp932(AddressBookHeading)->size(), 213u);
  EXPECT_EQ(FieldsOf(AddressBookHeading).size(), 29u);
}

TEST(Import, RecognisesHeadingLines) {
  struct Case {
    const char* line;
    bool heading;
  } cases[] = {
      {"氏名,電話,住所", true},    {"name\ttel", true},      {"氏名,ＴＥＬ", true},
      {"NAME TEL ADDRESS", false}, {"TEL", false},           {"住所録,2026年", false},
      {"氏名,Tel.", true},         {"会社電話\t番地", true}, {"", false},
  };
  // A telephone heading is needed, and a second field beside it: TEL alone fails, and so does NAME
  // TEL ADDRESS, because blanks do not separate fields.
  for (const Case& c : cases) EXPECT_EQ(IsHeadingLine(T(c.line)), c.heading) << c.line;
}

TEST(Import, MapsHeadingsThroughTheSynonyms) {
  struct Case {
    const char* heading;
    std::optional<Column> column;
  } cases[] = {
      {"氏名", Column::Name},
      {" 姓 ", Column::Name},
      {"名", Column::Name},
      {"fax 番号", Column::OfficeFax},
      {"FAX 番号", Column::OfficeFax},
      {"Fax 番号", Column::OfficeFax},
      {"e-mail", Column::Mail},
      {"電子ﾒｰﾙ ｱﾄﾞﾚｽ", Column::Mail},
      {"電子メール アドレス", Column::Mail},  // Outlook's full-width heading, beside the half-width one
      {"ＴＥＬ", Column::Tel},
      {"tel", Column::Tel},
      {"Ｔｅｌ", std::nullopt},
      {"郵便番号 (自宅)", Column::Zip},
      {"郵便番号 (会社)", Column::OfficeZip},
      {"番地 (自宅)", Column::Address1},
      {"番地 (会社)", Column::OfficeAddress1},
      {"住所 2 (会社)", Column::OfficeAddress2},
      {"誕生日", Column::Spare},
      {"category", Column::Category},
      {"勤務先", std::nullopt},
      {"部署", Column::Office},
      {"役職", Column::Title},
      {"", std::nullopt},
      {"会社名1", Column::Office},
  };
  for (const Case& c : cases) EXPECT_EQ(ColumnOfHeading(T(c.heading)), c.column) << c.heading;
}

TEST(Import, AnalysesTheHeadingLine) {
  const HeadingAnalysis plain = AnalyseHeadings(U"氏名,電話,分類,住所,ｶﾃｺﾞﾘ");
  EXPECT_EQ(plain.lead, 0u);
  EXPECT_FALSE(plain.nameOrder);
  EXPECT_EQ(plain.categoryColumn, 5u);  // the last category column wins
  EXPECT_EQ(plain.columnMap[1], Column::Name);
  EXPECT_EQ(plain.columnMap[2], Column::Tel);
  EXPECT_EQ(plain.columnMap[4], Column::Address1);

  const HeadingAnalysis marked = AnalyseHeadings(U"*氏名,*電話,,*住所");
  EXPECT_EQ(marked.lead, U'*');
  EXPECT_EQ(marked.columnMap[1], Column::Name);
  EXPECT_EQ(marked.columnMap[4], Column::Address1);

  EXPECT_TRUE(AnalyseHeadings(U"会社名,姓,電話").nameOrder);  // 名 inside a longer heading counts
  EXPECT_EQ(AnalyseHeadings(U" 氏名, 電話").lead, 0u);        // a space is never the lead character
  EXPECT_EQ(AnalyseHeadings(U",氏名,電話").lead, 0u);         // nor is anything when heading 1 is empty
}

// Each case: heading line, data row, and the work-file fields it must give (others unchecked).
struct RuleCase {
  const char* heading;
  const char* row;
  std::map<int, std::string> fields;
};
const std::vector<RuleCase>& RuleCases() {
  static const std::vector<RuleCase> cases = {
      {"氏名,電話,住所",
       "山田太郎,03-1111-2222,東京都",
       {{1, ""}, {2, "私用"}, {3, "山田太郎"}, {5, "03-1111-2222"}, {7, "0|0"}, {11, "東京都"}, {12, ""}}},
      {"名,姓,電話", "太郎,山田,03", {{3, "山田 太郎"}}},
      {"都道府県 (自宅),市町村 (自宅),番地 (自宅),姓,名,電話",
       "東京都,新宿区,西新宿1,山田,太郎,",
       {{3, "山田 太郎"}, {11, "東京都新宿区西新宿1"}}},  // by meaning, not column order
      {"都道府県 (自宅),市町村 (自宅),番地 (自宅),電話", "東京都,新宿区,西新宿1,", {{11, "東京都新宿区西新宿1"}}},
      {"氏名,会社名,電話", ",山田商事,03", {{3, "山田商事"}, {8, "山田商事"}}},
      {"氏名,電話,〒,会社ＴＥＬ,FAX",
       "a,０３－１２３４－５６７８,１２３ー４５６７,（０３）１１,０３　１",
       {{5, "03-1234-5678"}, {10, "123-4567"}, {9, "(03)11"}, {16, "03 1"}}},
      {"ﾌﾘｶﾞﾅ,電話", "ヤマダ　タロウ,", {{1, "ﾔﾏﾀﾞ ﾀﾛｳ"}}},
      // A reading in hiragana is stored as the katakana カナ名 holds, the voiced and small kana too.
      {"ﾌﾘｶﾞﾅ,電話", "やまだ　たろう,", {{1, "ﾔﾏﾀﾞ ﾀﾛｳ"}}},
      {"ﾌﾘｶﾞﾅ,電話", "ゔぁいおりん・ぱーく ゝゞ,", {{1, "ｳﾞｧｲｵﾘﾝ･ﾊﾟｰｸ ヽヾ"}}},
      {"姓,名,姓かな,名かな,電話", "山田,花子,やまだ,はなこ,", {{1, "ﾔﾏﾀﾞ ﾊﾅｺ"}}},
      {"氏名,各種フラグ,電話", "a,1|0,", {{7, "1|0"}}},
      {"氏名,住所,住所２,電話", "a,川崎市\\n向ケ丘,,", {{11, "川崎市"}, {12, "向ケ丘"}}},
      {"氏名,住所,住所２,電話", "a,川崎市\\n向ケ丘\\n遊園,,", {{11, "川崎市"}, {12, "向ケ丘\\n遊園"}}},
      {"氏名,住所,住所２,電話", "a,川崎市\\n向ケ丘,二丁目,", {{11, "川崎市\\n向ケ丘"}, {12, "二丁目"}}},
      {"#氏名,#電話,#会社名", "#山田,#03,商事#", {{3, "山田"}, {5, "03"}, {8, "商事#"}}},
      {"氏名,電話", "\"山田 \"\"社長\"\"\",1", {{3, "山田 \"社長\""}}},
      {"氏名,電話", "only", {{3, "only"}, {5, ""}}},
      {"氏名,電話", "a,1,surplus,more", {{3, "a"}, {5, "1"}}},
      {"氏名,氏名,電話", " 山田 , 太郎 ,", {{3, "山田   太郎"}}},
      {"氏名,電話,住所,郵便番号 (会社),番地 (会社)", "a,1,自宅,999-9999,会社の住所", {{10, ""}, {11, "自宅"}}},
  };
  return cases;
}

TEST(Import, ConvertsRowsByTheRules) {
  for (const RuleCase& c : RuleCases()) {
    SCOPED_TRACE(std::string(c.heading) + " / " + c.row);
    const std::vector<std::string> got = Row(c.heading, c.row);
    ASSERT_EQ(got.size(), 21u);
    for (const auto& [f, v] : c.fields) EXPECT_EQ(got[static_cast<std::size_t>(f - 1)], v) << "field " << f;
  }
}

TEST(Import, CategoryValues) {
  struct Case {
    const char* value;
    const char* category;
  } cases[] = {
      {"true", "私用"},  {"True", "私用"},  {" TRUE ", "私用"}, {"1", "私用"},
      {"FALSE", "仕事"}, {"false", "仕事"}, {"友人", "友人"},   {"", ""},
  };
  // True and 1 become 私用, false becomes 仕事, in any of these letter cases and with blanks around.
  // Other words are kept. An empty value stays empty, unlike a missing column, which gives 私用.
  for (const Case& c : cases)
    EXPECT_EQ(Row("氏名,電話,分類", (std::string("a,1,") + c.value).c_str())[1], c.category) << c.value;
}

// Dates of 予備 and what they become.
struct DateCase {
  const char* value;
  const char* date;
};
constexpr DateCase kDates[] = {
    {"19990305", "1999/03/05"},
    {"00080315", "1996/03/15"},
    {"00311231", "2019/12/31"},
    {"1999/3/5", "1999/03/05"},
    {"2024-2-29", "2024/02/29"},
    {"2000年1月2日", "2000/01/02"},
    {"2023/2/29", "2023/2/29"},
    {"03-1111-2222", "03-1111-2222"},
    {"誕生日不明", "誕生日不明"},
    {"1234567", "1234567"},
    {"", ""},
    {"1999-3-5", "1999/03/05"},
    // Eight characters that name no day stay as they are: a code, a month 13, letters.
    {"12345678", "12345678"},
    {"20231301", "20231301"},
    {"00991301", "00991301"},
    {"20230229", "20230229"},
    {"ABCDEFGH", "ABCDEFGH"},
    {"1999.3.5", "1999/03/05"},
    {"2000/1-2", "2000/1-2"},
    {"2000年1/2", "2000年1/2"},
    {"19990305 ", "1999/03/05"},
};

TEST(Import, NormalisesDates) {
  for (const DateCase& c : kDates)
    EXPECT_EQ(Row("氏名,電話,誕生日", (std::string("a,1,") + c.value).c_str())[16], c.date) << c.value;
}

TEST(Import, EveryWrittenLineReadsBackFieldForField) {
  const char* values[] = {"\"", "a\"b", "\"\"", "x,y", "tab\there", "  ", "end\""};
  for (const char* v : values) {
    std::string quoted = "\"";
    // Doubles each quote as CSV requires: a"b goes in as "a""b".
    for (const char* p = v; *p; ++p) quoted += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    quoted += "\"";
    const std::vector<std::string> got = Row("氏名,電話,備考", ("a," + quoted + "," + quoted).c_str());
    ASSERT_EQ(got.size(), 21u) << v;
    // The value is tried in the telephone column and in the remarks, as the two are converted by
    // different rules. Blanks at the ends go, so the value of two spaces comes back empty.
    EXPECT_EQ(got[4], U8(text::Trim(T(v)))) << v;
    EXPECT_EQ(got[13], U8(text::Trim(T(v)))) << v;
  }
}

class ImportFiles : public ::testing::Test {
 protected:
  ScratchDir dir{"import"};
  RecordingUser user;
  // Needs dir to be declared first, as the path is made from it.
  std::string work = dir.Path("roviva.csv");
  const std::string old = "old work file\r\n";
  // An old work file stands there before each test, so a failed import can be shown to have left
  // it untouched.
  void SetUp() override { dir.Write("roviva.csv", old); }
  std::vector<std::vector<std::string>> WorkRows() {
    std::vector<std::vector<std::string>> rows;
    const std::vector<Text> lines = LinesOf(work);
    EXPECT_FALSE(lines.empty());
    // EXPECT does not stop the function, so the first line is read only if there is one.
    if (!lines.empty()) {
      // The plain heading of 29 names is expected, so this helper suits imports that bring none of
      // the book's own columns.
      EXPECT_EQ(U8(lines[0]), U8(AddressBookHeading));
    }
    for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(FieldsOf(lines[i]));
    return rows;
  }
};

TEST_F(ImportFiles, ReadsAJapaneseOutlookStyleExportInCodePage932) {
  const ImportResult r = ImportCsvAddressBook(Fixture("outlook_export_cp932.csv"), work, user);
  EXPECT_TRUE(r);
  EXPECT_EQ(r->rows, 3u);
  EXPECT_FALSE(r->utf8);
  // 勤務先 (the company as older Japanese Outlook names it) is no heading the import knows: its values
  // are told, not dropped silently.
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_NE(
      user.told[0].first.find("の2行目、5行目には、作業ファイルのどの項目にも入らない値があり、読み込んでいません："
                              "「勤務先」。"),
      std::string::npos)
      << user.told[0].first;
  const std::string bytes = Bytes(work);
  EXPECT_EQ(text::DetectEncoding(bytes), text::Encoding::Cp932);
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
  const auto rows = WorkRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"ﾔﾏﾀﾞ ﾀﾛｳ",
                                               "仕事",
                                               "山田 太郎",
                                               "",
                                               "090-1111-2222",
                                               "03-1111-2222",
                                               "0|0",
                                               "営業部",
                                               "",
                                               "123-4567",
                                               "東京都新宿区西新宿１－２－３",
                                               "",
                                               "taro@example.jp",
                                               "",
                                               "ゴルフ好き",
                                               "",
                                               "1970/01/02",
                                               "",
                                               "",
                                               "",
                                               "課長"}));
  EXPECT_EQ(rows[1][2], "鈴木 はなこ");
  EXPECT_EQ(rows[1][1], "私用");
  EXPECT_EQ(rows[1][16], "1980/03/15");
  EXPECT_EQ(rows[2][2], "総務");  // no name: the company (department) stands in
  EXPECT_EQ(rows[2][1], "仕事");
}

TEST_F(ImportFiles, ReadsAUtf8ExportWithBomAndATitleLine) {
  const ImportResult r = ImportCsvAddressBook(Fixture("export_utf8_bom.csv"), work, user);
  EXPECT_TRUE(r);
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_EQ(user.told[0].first,
            "「1行目」は、見出し行と違うので読み飛ばします\r\n見出し行には、「電話」の項目が必要です。");
  const auto rows = WorkRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "ｻﾄｳｲﾁﾛｳ");
  EXPECT_EQ(rows[0][7], "佐藤工業, 横浜支店");
  EXPECT_EQ(rows[0][9], "220-0001");
  EXPECT_EQ(rows[0][10], "横浜市西区");
  EXPECT_EQ(rows[0][11], "みなとみらい１－１");
  EXPECT_EQ(rows[0][13], "メモ \"大事\"");
}

TEST_F(ImportFiles, ReadsATabSeparatedFileWithLfLineEnds) {
  EXPECT_EQ(ImportCsvAddressBook(Fixture("tab_lf_utf8.txt"), work, user)->rows, 2u);
  const auto rows = WorkRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], "高橋次郎");
  EXPECT_EQ(rows[0][4], "06-1234-5678");
  EXPECT_EQ(rows[1][2], "伊藤三郎");
  EXPECT_EQ(rows[1][7], "");
}

TEST_F(ImportFiles, WithoutAHeadingLineTellsAndKeepsTheWorkFile) {
  struct Case {
    std::string bytes;
    std::size_t skips;
  } cases[] = {
      {"title\r\nmore\r\nstill\r\n氏名,電話\r\na,1\r\n", 3},
      {"TEL only\r\n", 1},
      {"", 0},
      {"\r\n\r\n", 2},
  };
  for (const Case& c : cases) {
    user.told.clear();
    const std::string src = dir.Write("src.csv", c.bytes);
    EXPECT_EQ(error::FailureOf(ImportCsvAddressBook(src, work, user)), error::Code::NotFound) << c.bytes;
    ASSERT_EQ(user.told.size(), c.skips + 1) << c.bytes;
    EXPECT_EQ(user.told.back().first,
              "このファイル(" + src +
                  ")には、見出し項目が無いようです\r\n見出し付きのＣＳＶファイル形式を読み込ませてください");
    EXPECT_EQ(user.told.back().second, NoticeIcon::Exclamation);
    EXPECT_EQ(Bytes(work), old);
  }
}

// UTF-16 without a byte-order mark, as some address books write their CSV, in either byte order.
TEST_F(ImportFiles, Utf16WithoutAByteOrderMarkIsRead) {
  const Text src = text::T("氏名,電話,住所\r\n山田太郎,03-1111-2222,東京都\r\n");
  for (const text::Encoding e : {text::Encoding::Utf16Be, text::Encoding::Utf16Le}) {
    user.told.clear();
    ASSERT_EQ(ImportCsvAddressBook(dir.Write("wide.csv", *text::EncodeText(src, e)), work, user)->rows, 1u);
    EXPECT_TRUE(user.told.empty());
    EXPECT_EQ(WorkRows()[0][2], "山田太郎");
  }
}

TEST_F(ImportFiles, TheHeadingOnLineThreeIsFound) {
  const std::string src = dir.Write("src.csv", "a\r\nb\r\n氏名,電話\r\nx,1\r\n");
  EXPECT_EQ(ImportCsvAddressBook(src, work, user)->rows, 1u);
  EXPECT_EQ(user.told.size(), 2u);
}

TEST_F(ImportFiles, BadInputLeavesTheWorkFileAsItWas) {
  std::filesystem::create_directory(dir.Path("folder"));
  struct Case {
    std::string name;
    std::string bytes;  // written unless the name is "missing" or "folder"
    std::string message;
  } cases[] = {
      {"missing", "", "が見つかりません"},
      {"folder", "", "はフォルダーです"},
      {"binary.csv", "name,tel\r\n\x89PNG\0\0\x01\x02"s, "2行目：テキストファイルではないようです"},
      {"nul.csv", "name,tel\r\na\0b,1\r\n"s, "NUL文字"},
      {"latin1.csv", "name,tel\r\n\xE9t\xE9\xFD,1\r\n", "2行目：文字コードが"},
      {"euc.csv", "\xBB\xE1\xCC\xBE,\xC5\xC5\xCF\xC3\r\n\xFD\xFE,1\r\n", "文字コードが"},
      {"open.csv", "氏名,電話\r\n\"" + std::string(600000, 'x') + "\r\n" + std::string(600000, 'y') + "\r\n",
       "3行目：2行目で始まる引用符(\")の中が長すぎます"},
      {"long.csv", "氏名,電話\r\n" + std::string(10 << 20, 'x') + "\r\n", "2行目：行が長すぎます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user.told.clear();
    std::string src = dir.Path(c.name);
    if (c.name != "missing" && c.name != "folder") src = dir.Write(c.name, c.bytes);
    EXPECT_EQ(error::FailureOf(ImportCsvAddressBook(src, work, user)), error::Code::Failed);
    ASSERT_FALSE(user.told.empty());
    EXPECT_NE(user.told.back().first.find(c.message), std::string::npos) << user.told.back().first;
    EXPECT_NE(user.told.back().first.find("作業ファイルは変更していません。"), std::string::npos);
    EXPECT_EQ(Bytes(work), old);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 8);  // no temporary left
}

TEST_F(ImportFiles, AQuotedValueMaySpanLines) {
  const std::string src = dir.Write("multi.csv",
                                    "\"氏名\",\"電話\",\"住所\",\"メモ\"\r\n"
                                    "\"山田\",\"03\",\"東京都新宿区\r\n西新宿1-2-3\",\"一行目\n\n\"\"三行目\"\"\"\r\n"
                                    "\"鈴木\",\"04\",\"大阪\",\"\"\r\n");
  const ImportResult r = ImportCsvAddressBook(src, work, user);
  EXPECT_TRUE(r);
  EXPECT_TRUE(user.told.empty());
  const auto rows = WorkRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][10], "東京都新宿区 西新宿1-2-3");
  EXPECT_EQ(rows[0][14], "一行目  \"三行目\"");
  EXPECT_EQ(rows[1][2], "鈴木");
}

TEST_F(ImportFiles, TenThousandColumnsAreCutAtTheBoundWithANotice) {
  std::string heading = "氏名,電話", row = "山田,03";
  for (int i = 0; i < 10000; ++i) heading += ",備考", row += ",x";
  const std::string src = dir.Write("wide.csv", heading + "\r\n" + row + "\r\n");
  const ImportResult r = ImportCsvAddressBook(src, work, user);
  EXPECT_TRUE(r);
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_NE(user.told[0].first.find("200より多い項目"), std::string::npos);
  const auto rows = WorkRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][13].size(), 198 * 2 - 1u);  // 198 remarks columns "x" joined by spaces
}

TEST_F(ImportFiles, TheWorkFileItselfIsLeftAlone) {
  const ImportResult itself = ImportCsvAddressBook(work, work, user);
  ASSERT_TRUE(itself);
  EXPECT_EQ(itself->end, ImportEnd::IsWorkFile);
  EXPECT_TRUE(user.told.empty());
  EXPECT_EQ(Bytes(work), old);
}

TEST_F(ImportFiles, ACharacterOutsideCodePage932TurnsTheWholeFileToUtf8) {
  // Enough rows in code page 932 before the odd one that they have reached the disk.
  std::string src = "氏名,電話\r\n";
  for (int i = 0; i < 20000; ++i) src += "山田" + std::to_string(i) + ",03\r\n";
  src += "𠮷田,04\r\n";
  const ImportResult r = ImportCsvAddressBook(dir.Write("src.csv", src), work, user);
  EXPECT_TRUE(r);
  EXPECT_TRUE(r->utf8);
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_EQ(user.told[0].first,
            "「𠮷田」の「𠮷」(U+20BB7)はShift-JISで書けない文字のため、作業ファイルをUTF-8(BOM付き)で書き出しました。");
  const std::string bytes = Bytes(work);
  EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
  EXPECT_TRUE(text::IsValidUtf8(bytes));
  const auto rows = WorkRows();
  ASSERT_EQ(rows.size(), 20001u);
  EXPECT_EQ(rows[0][2], "山田0");
  EXPECT_EQ(rows[19999][2], "山田19999");
  EXPECT_EQ(rows[20000][2], "𠮷田");
}

TEST_F(ImportFiles, AnUnwritableWorkFileIsReported) {
  const std::string src = dir.Write("src.csv", "氏名,電話\r\na,1\r\n");
  const std::string work = dir.Path("no/such/folder/roviva.csv");
  const ImportResult r = ImportCsvAddressBook(src, work, user);
  EXPECT_EQ(error::FailureOf(r), error::Code::Failed);
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_EQ(user.told[0].first, "作業ファイル(" + work + ")を書き込めません(" + std::strerror(ENOENT) +
                                    ")。\r\n作業ファイルは変更していません。");
}

// A code page 932 source is worked on as bytes; it must come out exactly as the same rows read as
// characters (from UTF-8), whatever rule each row meets.
TEST_F(ImportFiles, ACodePage932SourceGivesWhatItsCharactersGive) {
  const Text rows = text::T(
      "#\"姓\",#\"名\",#\"ﾌﾘｶﾞﾅ\",#\"会社名\",#\"番地 "
      "(自宅)\",#\"住所2\",#\"電話\",#\"郵便番号\",#\"誕生日\",#\"分類\",#\"メモ\"\r\n"
      "#\"山田\",#\"太郎\",#\"ヤマダ　タロウ\",#\" 会社\"\"引用\"\" "
      "\",#\"東京都\\n新宿\",,#\"０３－１１１１\",#\"１２３－４５６７\","
      "#\"19700101\",#\"true\",#\"～－∥―￠￡￢ソ表\"\r\n"
      "\r\n"
      "#\"鈴木\",#\"花子\",#\"ｽｽﾞｷ\",#\"\",#\"大阪府\r\n梅田\",#\"2F\",#\"06\",#\"\",#\"00051231\",#\"FALSE \",#x\r\n"
      "#\"佐藤\",#\"\",#\"ガギ\",#\"佐藤工業\",#\"表\\n\",#\"\",#\"07\",#\"\",#\"1999年1月2日\",#\"仕事\",#\"a,"
      "b\"\r\n"
      "#\"伊藤\",#\"\",#\"いとう　ぢゅん\",,,,#\"08\",,#\"12345678\",,\r\n");
  const std::string fromText = dir.Path("text.csv"), fromBytes = dir.Path("bytes.csv");
  ASSERT_TRUE(ImportCsvAddressBook(dir.Write("u8.csv", U8(rows)), fromText, user));
  ASSERT_TRUE(ImportCsvAddressBook(dir.Write("sj.csv", *text::EncodeCp932(rows)), fromBytes, user));
  EXPECT_TRUE(user.told.empty());
  EXPECT_EQ(Bytes(fromBytes), Bytes(fromText));
  const std::vector<Text> lines = LinesOf(fromBytes);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(FieldsOf(lines[1])[11], "新宿");      // the address break, done on characters
  EXPECT_EQ(FieldsOf(lines[4])[0], "ｲﾄｳ ﾁﾞｭﾝ");   // a reading in hiragana, as katakana
  EXPECT_EQ(FieldsOf(lines[4])[16], "12345678");  // no date
}

// A code page 932 file is converted on its bytes, split into views of them where its fields are plainly
// quoted or not quoted at all: every rule gives the row it gives on characters.
TEST_F(ImportFiles, EveryRuleGivesTheSameRowFromCodePage932Bytes) {
  int tried = 0;
  for (const RuleCase& c : RuleCases()) {
    const std::string file = std::string(c.heading) + "\r\n" + c.row + "\r\n";
    const std::optional<std::string> bytes = text::EncodeCp932(text::T(file));
    if (!bytes) continue;  // a character code page 932 lacks
    SCOPED_TRACE(file);
    const std::string fromText = dir.Path("text.csv"), fromBytes = dir.Path("bytes.csv");
    ASSERT_TRUE(ImportCsvAddressBook(dir.Write("u8.csv", file), fromText, user));
    ASSERT_TRUE(ImportCsvAddressBook(dir.Write("sj.csv", *bytes), fromBytes, user));
    EXPECT_EQ(Bytes(fromBytes), Bytes(fromText));
    ++tried;
  }
  EXPECT_GT(tried, 15);
}

// A code page 932 file is converted on its bytes: its dates come out as those of characters do.
TEST_F(ImportFiles, DatesOfACodePage932FileNormaliseAsCharactersDo) {
  std::string file = "氏名,電話,誕生日\r\n";
  for (const DateCase& c : kDates) file += std::string("a,1,\"") + c.value + "\"\r\n";
  ASSERT_TRUE(ImportCsvAddressBook(dir.Write("dates.csv", *text::EncodeCp932(text::T(file))), work, user));
  const std::vector<Text> lines = LinesOf(work);
  ASSERT_EQ(lines.size(), std::size(kDates) + 1);
  for (std::size_t i = 0; i < std::size(kDates); ++i)
    EXPECT_EQ(FieldsOf(lines[i + 1])[16], kDates[i].date) << kDates[i].value;
}

// The reading is put in its form a character's bytes at a time from a table: every two-byte character of
// code page 932 in a reading, and telephone numbers and codes with and without wide digits, come out
// as they do when the same file is read as characters.
TEST_F(ImportFiles, EveryCharacterOfAReadingNarrowsAsItsCharacterDoes) {
  Text rows = T("氏名,ﾌﾘｶﾞﾅ,電話,郵便番号\r\n");
  Text reading;
  std::size_t person = 0;
  auto row = [&] {
    ++person;
    rows += T("人") + text::FromUtf8(std::to_string(person)) + U",\"" + reading + U"\"," +
            (person % 2 ? T("０３－１２３４") : T("03-1234")) + U"," +
            (person % 3 ? T("１２３４５６７") : T("1234567")) + U"\r\n";
    reading.clear();
  };
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      const char32_t c = text::Cp932Pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (c == text::kCp932Invalid || c == U'"' || !text::IsCp932Encodable(c)) continue;
      reading += c;
      if (reading.size() == 60) row();
    }
  }
  reading = T("ｶﾞ ガ カ゛ ABC ＡＢＣ");
  row();
  const std::string fromText = dir.Path("text.csv"), fromBytes = dir.Path("bytes.csv");
  ASSERT_TRUE(ImportCsvAddressBook(dir.Write("u8.csv", U8(rows)), fromText, user));
  ASSERT_TRUE(ImportCsvAddressBook(dir.Write("sj.csv", *text::EncodeCp932(rows)), fromBytes, user));
  EXPECT_EQ(Bytes(fromBytes), Bytes(fromText));
  EXPECT_EQ(LinesOf(fromBytes).size(), person + 1);
}

// Rows are converted on worker threads a batch at a time: many rows come out in order and equal to
// the rows read as characters, and messages keep their order (too many columns on row 1500, then
// the bad bytes of the last line).
TEST_F(ImportFiles, ManyRowsKeepTheirOrderAndTheirMessages) {
  std::string rows = "氏名,電話,住所\r\n";
  for (int i = 0; i < 3000; ++i) {
    rows += "山田" + std::to_string(i) + ",０３－" + std::to_string(i) + ",\"東京都\r\n新宿区\"";
    if (i == 1500) rows += std::string(300, ',');
    rows += "\r\n";
  }
  const std::string fromText = dir.Path("text.csv"), fromBytes = dir.Path("bytes.csv");
  ASSERT_TRUE(ImportCsvAddressBook(dir.Write("u8.csv", rows), fromText, user));
  ASSERT_TRUE(ImportCsvAddressBook(dir.Write("sj.csv", *text::EncodeCp932(text::T(rows))), fromBytes, user));
  EXPECT_EQ(Bytes(fromBytes), Bytes(fromText));
  EXPECT_EQ(FieldsOf(LinesOf(fromBytes)[2999])[2], "山田2998");

  user.told.clear();
  const std::string bad = dir.Write("bad.csv", *text::EncodeCp932(text::T(rows)) + "\xFD\r\n");
  EXPECT_EQ(error::FailureOf(ImportCsvAddressBook(bad, work, user)), error::Code::Failed);
  ASSERT_EQ(user.told.size(), 2u);
  EXPECT_NE(user.told[0].first.find("3003行目には200より多い項目"), std::string::npos) << user.told[0].first;
  EXPECT_NE(user.told[1].first.find("6002行目：文字コード"), std::string::npos) << user.told[1].first;
  EXPECT_EQ(Bytes(work), old);
}

// Pins the calling thread to the first processor it may run on, so that work it starts runs on it
// alone; the processors it had are given back at the end.
class OnOneProcessor {
 public:
  OnOneProcessor() {
    ::sched_getaffinity(0, sizeof had_, &had_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &had_)) {
        CPU_SET(c, &one);
        break;
      }
    ::sched_setaffinity(0, sizeof one, &one);
  }
  ~OnOneProcessor() { ::sched_setaffinity(0, sizeof had_, &had_); }
  OnOneProcessor(const OnOneProcessor&) = delete;
  OnOneProcessor& operator=(const OnOneProcessor&) = delete;

 private:
  cpu_set_t had_;
};

// The lines of single-line rows are checked on the worker threads: a faulty line anywhere (in the
// first batch, deep in the file, the last line without its end) is told with its number after the
// messages of the rows before it, the first fault alone, whether it was found on a worker or where a
// line was read (a line beyond the byte limit, a record of several lines, a stray quote); nothing
// after it is read, on every processor as on one.
TEST_F(ImportFiles, AFaultyLineIsToldInItsPlaceWhereverItIsChecked) {
  const std::string many(300, ',');
  auto file = [&](const std::map<int, std::string>& lines, bool endLast = true) {
    std::string f = *text::EncodeCp932(T("氏名,電話\r\n"));
    for (int i = 2; i <= 4000; ++i) {
      const auto it = lines.find(i);
      f += it != lines.end() ? it->second : *text::EncodeCp932(T("山田" + std::to_string(i) + ",03-1234"));
      if (i < 4000 || endLast) f += "\r\n";
    }
    return f;
  };
  const std::string bad = "\xFD\xFE,1", nul = "a\0b,1"s, longLine(1'000'001, 'x'), cut(5 << 20, 'y');
  const std::string spaces(1'000'001, ' '), stray = "\"" + *text::EncodeCp932(T("東京都")) + ",1";
  const std::string open = "\"" + *text::EncodeCp932(T("東京都")) + "\r\n\xFD\",1";
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> told;  // the messages, in order, by a part of each
  } cases[] = {
      {"early", file({{3, bad}}), {"3行目：文字コードが"}},
      {"deep", file({{1500, "a" + many}, {3777, bad}}), {"1500行目には200より多い項目", "3777行目：文字コードが"}},
      {"nul", file({{2600, nul}}), {"2600行目：テキストファイルではないようです"}},
      {"long", file({{3100, longLine}}), {"3100行目：行が長すぎます"}},
      {"long and blank", file({{2700, spaces}}), {"2700行目：行が長すぎます"}},
      {"last", file({{4000, bad}}, false), {"4000行目：文字コードが"}},
      {"first of two", file({{2100, bad}, {2200, nul}}), {"2100行目：文字コードが"}},
      {"before a cut line", file({{2000, bad}, {3000, cut}}), {"2000行目：文字コードが"}},
      {"after a cut line", file({{2000, cut}, {3000, bad}}), {"2000行目：行が長すぎます"}},
      {"before a joined record", file({{2500, nul}, {3500, open}}), {"2500行目：テキストファイル"}},
      {"before a stray quote", file({{2500, bad}, {3500, stray}}), {"2500行目：文字コードが"}},
      {"in a joined record",
       file({{1200, "b" + many}, {2500, open}, {3500, nul}}),
       {"1200行目には200より多い項目", "2501行目：文字コードが"}},
  };
  for (const bool one : {false, true}) {
    std::optional<OnOneProcessor> pinned;
    if (one) pinned.emplace();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (one ? " (one processor)" : ""));
      user.told.clear();
      EXPECT_EQ(error::FailureOf(ImportCsvAddressBook(dir.Write("faulty.csv", c.bytes), work, user)),
                error::Code::Failed);
      ASSERT_EQ(user.told.size(), c.told.size());
      for (std::size_t i = 0; i < c.told.size(); ++i)
        EXPECT_NE(user.told[i].first.find(c.told[i]), std::string::npos) << user.told[i].first;
      EXPECT_NE(user.told.back().first.find("作業ファイルは変更していません。"), std::string::npos);
      EXPECT_EQ(Bytes(work), old);
    }
  }
}

}  // namespace
}  // namespace roviva::addressbook
