// The address books of today's programs, in the shape they export them, and the rules that read
// them by meaning: name and address parts, the company address, joint names, " ::: " cells.
#include <gtest/gtest.h>

#include <map>

#include "core/addressbook/contact.h"
#include "core/addressbook/csv_import.h"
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

// The fields a row must give: work-file fields 1 to 21, then 30 to 38 for the book's own columns
// (敬称, 連名1, 連名1敬称, 連名2, 連名2敬称, 連名3, 連名3敬称, 印刷, 喪中).
using Expected = std::map<int, std::string>;

constexpr int kHonorific = 30, kJoint1 = 31, kJoint1Honorific = 32, kJoint2 = 33, kJoint2Honorific = 34, kJoint3 = 35,
              kJoint3Honorific = 36, kPrint = 37, kMourning = 38;

std::vector<std::vector<std::string>> ImportRows(const std::string& fixture, std::vector<std::string>* heading,
                                                 RecordingUser& user) {
  ScratchDir dir("exporters");
  const std::string work = dir.Path("roviva.csv");
  const ImportResult r = ImportCsvAddressBook(Fixture("exporters/" + fixture), work, user);
  EXPECT_TRUE(r) << fixture;
  std::vector<std::vector<std::string>> rows;
  const std::vector<Text> lines = LinesOf(work);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 0) {
      if (heading) *heading = FieldsOf(lines[0]);
      continue;
    }
    rows.push_back(FieldsOf(lines[i]));
  }
  return rows;
}

TEST(Exporters, EachPersonLandsInTheFieldsMeant) {
  struct Case {
    const char* fixture;
    std::size_t person;  // from 0
    Expected fields;
  } cases[] = {
      // Outlook (Japanese, 92 columns): full-width e-mail and kana headings, a company-only contact.
      {"outlook_ja.csv",
       0,
       {{1, "ﾀﾅｶ ｹﾝﾀ"},
        {2, "仕事"},
        {3, "田中 健太"},
        {5, "090-1111-2222"},
        {6, "03-1111-2222"},
        {8, "田中工業株式会社 営業部"},
        {9, "03-3333-4444"},
        {10, "150-0001"},
        {11, "東京都渋谷区本町1-2-3"},
        {12, "本町ハイツ101"},
        {13, "kenta@example.jp"},
        {14, "kenta.work@example.jp FAX 03-1111-2223"},  // the home fax leaves 予備 to the birthday
        {16, "03-3333-4445"},
        {17, "1975/04/01"},
        {20, "https://example.jp/kenta"},
        {21, "部長"}}},
      {"outlook_ja.csv",
       1,
       {{1, "ｶﾌﾞｼｷｶﾞｲｼｬｻﾝﾌﾟﾙ"},
        {3, "株式会社サンプル"},
        {8, "株式会社サンプル"},
        {9, "06-1234-5678"},
        {10, "530-0001"},
        {11, "大阪府大阪市北区中央1-1"}}},
      // Thunderbird: 名 before 姓, city, phones, e-mail, company; a note with a quote and a break.
      {"thunderbird_ja.csv",
       0,
       {{3, "佐藤 花子"},
        {5, "080-5555-6666"},
        {6, "045-333-4444"},
        {8, "佐藤商事 経理部"},
        {9, "045-111-2222"},
        {10, "220-0012"},
        {11, "神奈川県横浜市西区みなとみらい2-2-1"},
        {12, "ランドマーク101"},
        {13, "hanako@example.jp"},
        {14, "h.sato@example.com"},
        {15, "メモ \"引用\" 改行のあと"},
        {16, "045-111-2223"},
        {20, "https://example.jp/hanako"},
        {21, "課長"}}},
      {"thunderbird_ja.csv",
       1,
       {{3, "北海道物産"}, {9, "011-222-3333"}, {10, "060-0001"}, {11, "北海道札幌市中央区北一条西2"}}},
      // Windows Contacts: the name in family-given order, "携帯電話 " with its blank, "自宅電話番号 :".
      {"windows_contacts_ja.csv",
       0,
       {{3, "田中 健太"},
        {5, "090-2222-3333"},
        {6, "052-111-2222"},
        {8, "田中工業"},
        {10, "460-0008"},
        {11, "愛知県名古屋市中区栄3-4-5"},
        {13, "kenta@example.jp"},
        {15, "行1 行2"},
        {21, "係長"}}},
      {"windows_contacts_ja.csv", 1, {{3, "名古屋商会"}, {10, "460-0003"}, {11, "愛知県名古屋市中区錦1-1"}}},
      // Google Contacts: English headings, " ::: " cells, the parts of the address over the formatted one.
      {"google_contacts.csv",
       0,
       {{1, "ｽｽﾞｷ ｲﾁﾛｳ"},
        {2, "私用"},
        {3, "鈴木 一郎"},
        {5, "090-3333-4444"},
        {6, "092-111-2222"},
        {8, "鈴木製作所 本社"},
        {10, "812-0011"},
        {11, "福岡県福岡市博多区博多駅前1-1"},
        {12, "博多ビル5F"},
        {13, "ichiro@example.jp"},
        {14, "会った日 2020年"},
        {17, "1960/05/05"},
        {20, "https://example.jp/ichiro"},
        {21, "社長"}}},
      // Its telephone's label is Work.
      {"google_contacts.csv",
       1,
       {{3, "福岡運送"}, {5, ""}, {9, "092-333-4444"}, {11, "天神2-2 福岡市中央区 福岡県 810-0001"}}},
      // Google's older headings: Name beside its parts, the Yomi columns, Organization 1.
      {"google_contacts_old.csv",
       0,
       {{1, "ﾀｶﾊｼ ﾐｻｷ"},
        {3, "高橋 美咲"},
        {5, "070-1111-2222"},
        {8, "高橋書店"},
        {10, "260-0001"},
        {11, "千葉県千葉市中央区栄町1-2"},
        {13, "misaki@example.jp"},
        {14, "古い形式 二行目"},
        {21, "店長"}}},
      {"google_contacts_old.csv", 1, {{1, "ﾁﾊﾞｺｳｳﾝ"}, {3, "千葉港運"}, {8, "千葉港運"}, {10, "260-0024"}}},
      // はがきデザインキット: a family with joint names and their honorifics.
      {"hagaki_kit.csv",
       0,
       {{1, "ﾔﾏﾓﾄ ﾀﾞｲｽｹ"},
        {3, "山本 大輔"},
        {10, "600-8001"},
        {11, "京都府京都市下京区四条通1-1"},
        {12, "四条マンション302"},
        {15, "陽子   翔太    山本 美咲"},
        {kHonorific, "様"},
        {kJoint1, "陽子"},
        {kJoint1Honorific, "様"},
        {kJoint2, "翔太"},
        {kJoint2Honorific, "くん"},
        {kJoint3, "山本 美咲"},
        {kJoint3Honorific, "ちゃん"},
        {kPrint, ""},
        {kMourning, ""}}},
      {"hagaki_kit.csv", 1, {{3, "京都観光協会 総務課"}, {8, "京都観光協会 総務課"}, {kHonorific, "御中"}}},
      // An address-book suite's 61 columns: joint name, the print and mourning marks, the company only.
      {"suite_61.csv",
       0,
       {{3, "伊藤 次郎"},
        {6, "022-111-2222"},
        {10, "980-0001"},
        {11, "宮城県仙台市青葉区中央1-1"},
        {12, "青葉ハイツ201"},
        {13, "jiro@example.jp"},
        {14, "年賀状 毎年"},
        {15, "由美"},
        {21, "専務"},
        {kHonorific, "様"},
        {kJoint1, "由美"},
        {kJoint1Honorific, "様"},
        {kPrint, "0"},
        {kMourning, "1"}}},
      {"suite_61.csv",
       1,
       {{3, "仙台青果"}, {9, "022-333-4444"}, {10, "980-0002"}, {11, "宮城県仙台市青葉区一番町2-2"}}},
      // Epson style: joint family and given names in columns of their own.
      {"epson_style.csv",
       0,
       {{3, "加藤 翔太"},
        {10, "7300011"},
        {15, "陽子 佐々木 花"},
        {kJoint1, "陽子"},
        {kJoint1Honorific, "様"},
        {kJoint2, "佐々木 花"},
        {kJoint2Honorific, "様"},
        {kPrint, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " person " + std::to_string(c.person));
    RecordingUser user;
    const auto rows = ImportRows(c.fixture, nullptr, user);
    EXPECT_TRUE(user.told.empty()) << (user.told.empty() ? "" : user.told[0].first);
    ASSERT_LT(c.person, rows.size());
    const std::vector<std::string>& row = rows[c.person];
    for (const auto& [f, v] : c.fields) {
      const std::size_t i = static_cast<std::size_t>(f - 1);
      EXPECT_EQ(i < row.size() ? row[i] : "<none>", v) << "field " << f;
    }
    EXPECT_EQ(row[6], "0|0");
  }
}

// The heading names the book's own columns only when a person has one of them.
TEST(Exporters, TheBookColumnsAreWrittenOnlyWhenSomeoneHasOne) {
  struct Case {
    const char* fixture;
    bool book;
  } cases[] = {{"outlook_ja.csv", false},
               {"google_contacts.csv", false},
               {"hagaki_kit.csv", true},
               {"suite_61.csv", true},
               {"epson_style.csv", true}};
  for (const Case& c : cases) {
    RecordingUser user;
    std::vector<std::string> heading;
    const auto rows = ImportRows(c.fixture, &heading, user);
    EXPECT_EQ(heading.size(), c.book ? 38u : 29u) << c.fixture;
    if (c.book) {
      EXPECT_EQ(heading[29], "敬称");
      EXPECT_EQ(heading[37], "喪中");
    }
  }
  // Rows of the book's columns written in UTF-8 (a character outside code page 932) keep their heading.
  {
    ScratchDir dir("bookutf8");
    RecordingUser user;
    const std::string work = dir.Path("roviva.csv");
    std::string src = "氏名,電話,敬称\r\n";
    for (int i = 0; i < 20000; ++i) src += "山田" + std::to_string(i) + ",03,\r\n";  // enough to reach the disk
    src += "𠮷田,04,様\r\n";
    const ImportResult r = ImportCsvAddressBook(dir.Write("s.csv", src), work, user);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->utf8);
    EXPECT_TRUE(Bytes(work).starts_with("\xEF\xBB\xBF"));
    const std::vector<Text> lines = LinesOf(work);
    ASSERT_EQ(lines.size(), 20002u);
    EXPECT_EQ(FieldsOf(lines[0]).size(), 38u);
    EXPECT_EQ(FieldsOf(lines[1])[2], "山田0");
    EXPECT_EQ(FieldsOf(lines[20001])[29], "様");
  }
  // A source with an honorific column that is empty throughout writes the heading of today.
  ScratchDir dir("bookcols");
  RecordingUser user;
  const std::string work = dir.Path("roviva.csv");
  ASSERT_TRUE(ImportCsvAddressBook(dir.Write("s.csv", "氏名,電話,敬称,連名1\r\n山田,03,,\r\n"), work, user));
  EXPECT_EQ(U8(LinesOf(work)[0]), U8(AddressBookHeading));
  EXPECT_EQ(FieldsOf(LinesOf(work)[1]).size(), 21u);
}

TEST(Exporters, AHeadingLineIsKnownByItsHeadings) {
  struct Case {
    const char* line;
    bool heading;
  } cases[] = {
      {"First Name,Last Name,E-mail 1 - Value", true},
      {"氏名(姓),氏名(名),郵便番号(自宅欄)", true},
      {"姓,名,自宅住所1", true},
      {"Last Name,E-mail 1 - Value", false},                       // two synonyms only
      {"会社名,E-mail 1 - Value,自宅住所1", true},                 // none names the person, none is unknown
      {"会社名,E-mail 1 - Value,自宅住所1,謎", false},             // none names the person, one is unknown
      {"E-mail Address,E-mail 2 Address,E-mail 3 Address", true},  // Outlook's e-mail columns alone
      {"山田,太郎,東京都", false},                                 // a data row
      {"#First Name,#Last Name,#Notes", true},                     // with a lead character
  };
  for (const Case& c : cases) EXPECT_EQ(IsHeadingLine(T(c.line)), c.heading) << c.line;
}

// Returns the 21 fields (and any book columns) one data row becomes under a heading line.
std::vector<std::string> Row(const char* heading, const char* row) {
  FieldArray scratch = MakeFieldArray(kImportFieldBound);
  return FieldsOf(ConvertImportRow(AnalyseHeadings(T(heading)), T(row), scratch));
}

TEST(Exporters, MeaningWinsOverColumnOrder) {
  struct Case {
    const char* heading;
    const char* row;
    Expected fields;
  } cases[] = {
      {"First Name,Last Name,Phone 1 - Value", "Kenta,Tanaka,1", {{3, "Tanaka Kenta"}}},
      {"Given Name,Family Name,Given Name Yomi,Family Name Yomi,TEL",
       "健太,田中,ケンタ,タナカ,",
       {{1, "ﾀﾅｶ ｹﾝﾀ"}, {3, "田中 健太"}}},
      // The parts win over a joined name column; with no parts the joined column stands.
      {"表示名,名,姓,電話", "Tanaka Kenta,健太,田中,", {{3, "田中 健太"}}},
      {"表示名,名,姓,電話", "田中商店,,,", {{3, "田中商店"}}},
      {"カナ名,姓フリガナ,名前フリガナ,電話", "ﾀﾅｶｹﾝﾀ,タナカ,ケンタ,", {{1, "ﾀﾅｶ ｹﾝﾀ"}}},
      // Address parts in postal order, the building into 住所２.
      {"番地 (自宅),市区町村 (自宅),都道府県 (自宅),自宅住所(建物名),電話",
       "本町1,渋谷区,東京都,ハイツ1,",
       {{11, "東京都渋谷区本町1"}, {12, "ハイツ1"}}},
      // The company address when the home address is empty, and not when it is there.
      {"氏名,電話,郵便番号 (会社),番地 (会社),市町村 (会社)",
       "a,1,999-9999,中央1,大阪市",
       {{10, "999-9999"}, {11, "大阪市中央1"}}},
      {"氏名,電話,〒,郵便番号 (会社),番地 (会社)", "a,1,111-1111,999-9999,中央1", {{10, "111-1111"}, {11, ""}}},
      // " ::: " joins several values in the cells of Google's headings; elsewhere it is text.
      {"Name,E-mail 1 - Value,Phone 1 - Value", "a,x@a.jp ::: y@a.jp,1 ::: 2", {{13, "x@a.jp"}, {5, "1"}}},
      {"氏名,電話,備考", "a,1,前 ::: 後", {{14, "前 ::: 後"}}},
      // Google's telephone labels tell the field; without a kind the number's column decides.
      {"Name,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,Phone 3 - Value",
       "a,* Home,03,Work Fax ::: Mobile,04 ::: 05,06",
       {{5, ""}, {6, "03"}, {9, "06"}, {16, "04"}}},
      {"Name,Phone 1 - Label,Phone 1 - Value", "a,Main,07", {{5, "07"}}},
      // Mend: a flags column that is present but blank gives the default.
      {"氏名,各種フラグ,電話", "a,  ,1", {{7, "0|0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.heading) + " / " + c.row);
    const std::vector<std::string> got = Row(c.heading, c.row);
    for (const auto& [f, v] : c.fields) {
      const std::size_t i = static_cast<std::size_t>(f - 1);
      EXPECT_EQ(i < got.size() ? got[i] : "<none>", v) << "field " << f;
    }
  }
}

// The exporters' English headings and Google's older Type/Value columns read by meaning; dates,
// faxes and addresses each where they belong.
TEST(Exporters, EnglishHeadingsAndFieldsByMeaning) {
  using enum Column;
  struct Case {
    const char* what;
    const char* heading;
    const char* row;
    std::map<Column, std::string> fields;
  } cases[] = {
      {"Thunderbird",
       "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,Home Phone,"
       "Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
       "Home Country,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,"
       "Department,Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,"
       "Custom 4,Notes",
       "太郎,山田,山田 太郎,たろ,t@a.jp,t2@a.jp,taro,03-1,03-2,03-3,0201,090-1,西新宿2-8-1,ハイツ101,新宿区,東京都,"
       "160-0023,,,,,,,,課長,営業部,山田商事,https://a.jp,https://b.jp,1970,1,2,c1,,,,メモ",
       {{Name, "山田 太郎"},
        {Nickname, "たろ"},
        {Mail, "t@a.jp"},
        {Note, "t2@a.jp メモ"},
        {OfficeTel, "03-1"},
        {HomeTel, "03-2"},
        {OfficeFax, "03-3"},
        {Number, "0201"},
        {Tel, "090-1"},
        {Zip, "160-0023"},
        {Address1, "東京都新宿区西新宿2-8-1"},
        {Address2, "ハイツ101"},
        {Title, "課長"},
        {Office, "山田商事 営業部"},
        {Url, "https://a.jp"},
        {Spare, "1970/01/02"},
        {Note2, "c1"},
        {Note3, "taro https://b.jp"}}},
      {"Thunderbird's Japanese birthday columns: 誕生日 beside 誕生月 is the day",
       "名,姓,誕生年,誕生月,誕生日,電話",
       "花子,佐藤,1980,3,15,",
       {{Spare, "1980/03/15"}}},
      {"Outlook: English headings, its empty date 0/0/00",
       "First Name,Last Name,Company,Department,Job Title,Business Street,Business City,Business State,"
       "Business Postal Code,Home Street,Home Street 2,Home City,Home State,Home Postal Code,Business Fax,"
       "Business Phone,Home Fax,Home Phone,Mobile Phone,Pager,Birthday,Anniversary,E-mail Address,E-mail 2 Address,"
       "Notes,Web Page,Gender",
       "健太,田中,田中工業,営業部,部長,丸の内1-1,千代田区,東京都,100-0005,本町1-2-3,ハイツ1,渋谷区,東京都,150-0001,"
       "03-4,03-5,03-6,03-7,090-2,0202,0/0/00,0/0/00,k@a.jp,k2@a.jp,メモ,https://k.jp,Male",
       {{Name, "田中 健太"},
        {Office, "田中工業 営業部"},
        {Title, "部長"},
        {Zip, "150-0001"},
        {Address1, "東京都渋谷区本町1-2-3"},
        {Address2, "ハイツ1"},
        {OfficeFax, "03-4"},
        {OfficeTel, "03-5"},
        {Spare, "03-6"},
        {HomeTel, "03-7"},
        {Tel, "090-2"},
        {Number, "0202"},
        {Mail, "k@a.jp"},
        {Note, "k2@a.jp メモ"},
        {Note2, ""},
        {Url, "https://k.jp"}}},
      {"Google's older layout: numbers by their types, a number of no kind into what is left, the rest to 備考3",
       "Name,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,E-mail 3 - Type,E-mail 3 - Value,"
       "E-mail 4 - Type,E-mail 4 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
       "Phone 3 - Type,Phone 3 - Value,Phone 4 - Type,Phone 4 - Value,Phone 5 - Type,Phone 5 - Value,"
       "Phone 6 - Type,Phone 6 - Value,Phone 7 - Type,Phone 7 - Value,Birthday",
       "a,* Home,h@a.pl,Work,w@a.pl,,u@a.pl,Other,o@a.pl,Pager,p1,Main,m1,Home,h1,Home Fax,hf1,Mobile,c1,Work,w1,"
       "Work Fax,wf1,1975-12-12",
       {{Mail, "h@a.pl"},
        {Note3, "w@a.pl u@a.pl o@a.pl m1"},
        {Number, "p1"},
        {Tel, "c1"},
        {HomeTel, "h1"},
        {OfficeTel, "w1"},
        {OfficeFax, "wf1"},
        {Spare, "1975/12/12"},
        {Note, "FAX hf1"}}},
      {"a number of no kind goes to 備考3 once 電話 and 自宅電話 are taken",
       "Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,Phone 3 - Value",
       "a,Main,m1,Other,o1,Mobile,c1",
       {{Tel, "c1"}, {HomeTel, "m1"}, {Note3, "o1"}}},
      {"Google's addresses go by their labels: a work address first, a home one second",
       "Name,Address 1 - Type,Address 1 - Street,Address 1 - City,Address 1 - Postal Code,Address 2 - Type,"
       "Address 2 - Street,Address 2 - City,Address 2 - Postal Code",
       "a,Work,丸の内1-1,千代田区,100-0005,Home,本町1,渋谷区,150-0001",
       {{Zip, "150-0001"}, {Address1, "渋谷区本町1"}}},
      {"the formatted address is taken when the parts lack the street",
       "Name,Address 1 - Formatted,Address 1 - Street,Address 1 - Region,Address 1 - Postal Code",
       "a,東京都港区芝公園4-2-8,,東京都,105-0011",
       {{Zip, "105-0011"}, {Address1, "東京都港区芝公園4-2-8"}}},
      {"the parts win when they hold the street",
       "Name,Address 1 - Formatted,Address 1 - Street,Address 1 - Region",
       "a,東京都港区芝公園4-2-8,芝公園4-2-8,東京都",
       {{Address1, "東京都芝公園4-2-8"}}},
      {"a column of the whole address comes before the parts that follow it",
       "氏名,電話,住所1,CITY",
       "a,1,大阪府大阪市,梅田",
       {{Address1, "大阪府大阪市 梅田"}}},
      {"the birthday keeps 予備 beside a home fax, which goes to 備考",
       "氏名,電話,自宅FAX,誕生日,備考",
       "a,1,03-8,1970/1/2,メモ",
       {{Spare, "1970/01/02"}, {Note, "メモ FAX 03-8"}}},
      {"a home fax alone keeps 予備, its digits as they are",
       "氏名,電話,自宅FAX",
       "a,1,03123456",
       {{Spare, "03123456"}}},
      {"Outlook's e-mail columns alone",
       "E-mail Address,E-mail 2 Address,E-mail 3 Address",
       "a@x,b@x,c@x",
       {{Mail, "a@x"}, {Note, "b@x"}, {Note2, "c@x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> got = Row(c.heading, c.row);
    for (const auto& [col, v] : c.fields) {
      const std::size_t i = FieldNumber(col) - 1;
      EXPECT_EQ(i < got.size() ? got[i] : "<none>", v) << U8(ColumnHeading(col));
    }
  }
}

// The parts of an address joined as addresses are written: Japanese parts as one run, a blank kept
// inside a value and between parts in Latin letters, an address of Latin parts in Western order;
// columns that are no parts keep their blank. ADDRESS_PARTS_BLANK puts the blank back everywhere.
TEST(Exporters, AddressPartsAreOneRun) {
  struct Case {
    const char* what;
    const char* heading;
    const char* row;
    const char* address1;
    const char* withBlanks;  // ADDRESS_PARTS_BLANK=1
  } cases[] = {
      {"Google: region, city, street", "Name,Address 1 - Region,Address 1 - City,Address 1 - Street",
       "a,京都府,京都市中京区,上巴町2561番地", "京都府京都市中京区上巴町2561番地",
       "京都府 京都市中京区 上巴町2561番地"},
      {"Outlook: a street of digits", "姓,名,都道府県 (自宅),市町村 (自宅),番地 (自宅)",
       "a,b,兵庫県,神戸市中央区,三宮町3-8-5", "兵庫県神戸市中央区三宮町3-8-5", "兵庫県 神戸市中央区 三宮町3-8-5"},
      {"a blank inside a value stays", "氏名,電話,都道府県 (自宅),番地 (自宅)", "a,1,東京都,港区 芝公園4-2-8",
       "東京都港区 芝公園4-2-8", "東京都 港区 芝公園4-2-8"},
      {"an empty part leaves no blank", "氏名,電話,都道府県 (自宅),市町村 (自宅),番地 (自宅)",
       "a,1,東京都,,芝公園4-2-8", "東京都芝公園4-2-8", "東京都  芝公園4-2-8"},
      {"Latin parts in Western order", "Name,Address 1 - Region,Address 1 - City,Address 1 - Street",
       "a,Tokyo,Minato-ku,1-2-3 Shibakoen", "1-2-3 Shibakoen Minato-ku Tokyo", "Tokyo Minato-ku 1-2-3 Shibakoen"},
      {"a Japanese part beside a Latin one", "氏名,電話,都道府県 (自宅),番地 (自宅)", "a,1,東京都,Shiba Park 4-2-8",
       "東京都Shiba Park 4-2-8", "東京都 Shiba Park 4-2-8"},
      {"columns that are no parts keep the blank", "氏名,電話,住所,住所1", "a,1,大阪府大阪市,北区梅田1-1",
       "大阪府大阪市 北区梅田1-1", "大阪府大阪市 北区梅田1-1"},
      {"a whole-address column before a part", "氏名,電話,住所1,CITY", "a,1,大阪府大阪市,梅田", "大阪府大阪市 梅田",
       "大阪府大阪市 梅田"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadingAnalysis h = AnalyseHeadings(T(c.heading));
    FieldArray scratch = MakeFieldArray(kImportFieldBound);
    EXPECT_EQ(FieldsOf(ConvertImportRow(h, T(c.row), scratch))[10], c.address1);
    h.addressPartsBlank = true;
    EXPECT_EQ(FieldsOf(ConvertImportRow(h, T(c.row), scratch))[10], c.withBlanks);
  }
}

// Values in columns that nothing reads are told, naming the rows and the columns; columns with no
// place in the work file by design (Gender) are not.
TEST(Exporters, ValuesThatLandNowhereAreTold) {
  ScratchDir dir("unread");
  const std::string work = dir.Path("roviva.csv");
  for (const bool cp932 : {false, true}) {
    SCOPED_TRACE(cp932 ? "code page 932" : "UTF-8");
    RecordingUser user;
    const Text src =
        T("Name,E-mail 1 - Value,謎の列,Gender,Address 1 - Type,Address 1 - Street,Address 2 - Type,Address 2 - "
          "Street\r\n"
          "a,a@x,,Male,,,,\r\nb,b@x,値,Female,,,,\r\nc,,値2,,Home,本町1,Home,別の本町2\r\nd,d@x,,,,,,\r\n");
    const std::string bytes = cp932 ? *text::EncodeCp932(src) : U8(src);
    const ImportResult r = ImportCsvAddressBook(dir.Write("unread.csv", bytes), work, user);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows, 4u);
    ASSERT_EQ(user.told.size(), 1u);
    EXPECT_NE(
        user.told[0].first.find(")の3行目、4行目には、作業ファイルのどの項目にも入らない値があり、読み込んでいません："
                                "「謎の列」「Address 2 - Street」。"),
        std::string::npos)
        << user.told[0].first;
    EXPECT_EQ(FieldsOf(LinesOf(work)[3])[10], "本町1");
  }
}

TEST(Exporters, PrintAndMourningValues) {
  struct Case {
    const char* print;
    const char* mourning;
    const char* printMark;  // as written: "0" off, "" on
    const char* mourningMark;
  } cases[] = {
      {"しない", "○", "0", "1"}, {"0", "1", "0", "1"}, {"FALSE", "true", "0", "1"},
      {"する", "", "", ""},      {"○", "0", "", ""},   {"×", "いいえ", "0", ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got =
        Row("氏名,電話,印刷する/しない,喪中", (std::string("a,1,") + c.print + "," + c.mourning).c_str());
    const bool book = std::string(c.printMark) == "0" || std::string(c.mourningMark) == "1";
    ASSERT_EQ(got.size(), book ? 38u : 21u) << c.print << " " << c.mourning;
    if (!book) continue;
    EXPECT_EQ(got[kPrint - 1], c.printMark) << c.print;
    EXPECT_EQ(got[kMourning - 1], c.mourningMark) << c.mourning;
  }
}

// Mend: a quote never closed takes its line alone, with a warning, and the import goes on.
TEST(Exporters, AStrayQuoteIsReadAsItsLineAlone) {
  ScratchDir dir("stray");
  const std::string work = dir.Path("roviva.csv");
  for (const bool cp932 : {false, true}) {
    SCOPED_TRACE(cp932 ? "code page 932" : "UTF-8");
    RecordingUser user;
    const Text src = T("氏名,電話\r\n\"山田,03\r\nb,1\r\n\"c,2\",3\r\n");
    const std::string bytes = cp932 ? *text::EncodeCp932(src) : "\xEF\xBB\xBF" + U8(src);
    const ImportResult r = ImportCsvAddressBook(dir.Write("stray.csv", bytes), work, user);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows, 3u);
    ASSERT_EQ(user.told.size(), 1u);
    EXPECT_NE(user.told[0].first.find("2行目：引用符(\")が閉じていません"), std::string::npos) << user.told[0].first;
    const std::vector<Text> lines = LinesOf(work);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(FieldsOf(lines[1])[2], "山田,03");
    EXPECT_EQ(FieldsOf(lines[2])[2], "b");
    EXPECT_EQ(FieldsOf(lines[3])[2], "c,2");
  }
}

}  // namespace
}  // namespace roviva::addressbook
