// Japan Post's own files, the ways addresses are written (Kyoto streets, 大字, variants, 地割, no
// prefecture), the order of sources, and the index and dictionary files that are not what they seem.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/postcode/dictionary.h"
#include "core/postcode/japan_post.h"
#include "core/postcode/normalise.h"
#include "core/postcode/shared_dictionary.h"
#include "core/text/file_io.h"
#include "core/text/file_text.h"
#include "core/text/kanji_variants.h"
#include "core/text/text.h"

namespace roviva::postcode {
namespace {

const std::string kData = ROVIVA_TEST_DATA;
const std::string kPost = kData + "/japan_post";

std::string Bytes(const std::string& path) {
  error::Result<std::string> b = text::ReadFileBytes(path);
  EXPECT_TRUE(b) << path;
  return b ? *b : std::string();
}

std::vector<std::uint32_t> Codes(const std::vector<Candidate>& cs) {
  std::vector<std::uint32_t> out;
  for (const Candidate& c : cs) out.push_back(c.code);
  return out;
}

std::vector<std::string> Addresses(const std::vector<Candidate>& cs) {
  std::vector<std::string> out;
  for (const Candidate& c : cs) out.push_back(c.address);
  return out;
}

// Builds a dictionary of sources given as (name, bytes), in that order.
Dictionary Of(const std::vector<std::pair<std::string, std::string>>& sources, LoadReport* report = nullptr) {
  Dictionary d;
  for (const auto& [name, bytes] : sources) d.AddBytes(bytes, name, report);
  d.Finish();
  return d;
}

const Dictionary& Post() {
  static const Dictionary d = Dictionary::Load({kPost + "/ken_all.zip", kPost + "/jigyosyo.zip"});
  return d;
}

const Dictionary& Kyoto() {
  static const Dictionary d = Dictionary::Load({kData + "/kyoto.zipcode"});
  return d;
}

TEST(KanjiVariantTest, FoldsBothWays) {
  struct Case {
    char32_t variant, common;
  } const kCases[] = {
      {U'髙', U'高'}, {U'﨑', U'崎'}, {U'舘', U'館'}, {U'澤', U'沢'}, {U'濱', U'浜'}, {U'嶋', U'島'},
      {U'檜', U'桧'}, {U'龍', U'竜'}, {U'邊', U'辺'}, {U'齋', U'斎'}, {U'高', U'高'}, {U'a', U'a'},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(text::FoldKanjiVariant(c.variant), c.common) << static_cast<unsigned>(c.variant);
  EXPECT_EQ(text::FoldKanjiVariants(U"髙﨑の澤"), U"高崎の沢");
  EXPECT_EQ(NormaliseAddress("東京都千代田区﨑町"), NormaliseAddress("東京都千代田区崎町"));
}

TEST(JapanPostTest, EachFileIsToldByItsContent) {
  struct Case {
    std::string path;
    SourceKind kind;
  } const kCases[] = {
      {kPost + "/KEN_ALL.CSV", SourceKind::Towns},    {kPost + "/utf_ken_all.csv", SourceKind::Towns},
      {kPost + "/DEL_2401.CSV", SourceKind::Towns},   {kPost + "/JIGYOSYO.CSV", SourceKind::Offices},
      {kPost + "/JDEL2401.CSV", SourceKind::Offices}, {kPost + "/ken_all.zip", SourceKind::Archive},
      {kData + "/towns.zipcode", SourceKind::Skk},    {kData + "/utf8.zipcode", SourceKind::Skk},
  };
  for (const Case& c : kCases) EXPECT_EQ(Recognise(Bytes(c.path)), c.kind) << c.path;
  EXPECT_EQ(Recognise("name,address\n"), SourceKind::Unknown);
  EXPECT_EQ(Recognise(""), SourceKind::Unknown);
  EXPECT_EQ(MonthOfName("/x/add_2408.zip"), "2024-08");
  EXPECT_EQ(MonthOfName("JDEL2401.CSV"), "2024-01");
  EXPECT_EQ(MonthOfName("ken_all.zip"), "");
  EXPECT_EQ(MonthOfName("add_2413.zip"), "");
}

TEST(JapanPostTest, TownRecordsAsTheyAreMeant) {
  const PostRead read = ReadTownRecords(Bytes(kPost + "/KEN_ALL.CSV"));
  EXPECT_EQ(read.badLines, 0u);
  struct Case {
    std::uint32_t code;
    std::vector<std::string> addresses;
    bool catchAll;
  } const kCases[] = {
      {600000, {"北海道札幌市中央区"}, true},         // 以下に掲載がない場合
      {600042, {"北海道札幌市中央区大通西"}, false},  // a range of 丁目
      {660005, {"北海道千歳市協和"}, false},          // continued over three records
      {691182, {"北海道千歳市協和"}, false},          // （その他）
      {610200, {"北海道石狩郡当別町"}, true},         // …の次に番地がくる場合
      {295523,
       {"岩手県和賀郡西和賀町越中畑６４地割", "岩手県和賀郡西和賀町越中畑６５地割",
        "岩手県和賀郡西和賀町越中畑６６地割"},
       false},
      {1500013, {"東京都渋谷区恵比寿"}, false},                        // 次のビルを除く
      {1506090, {"東京都渋谷区恵比寿恵比寿ガーデンプレイス"}, false},  // 地階・階層不明
      {1506001, {"東京都渋谷区恵比寿恵比寿ガーデンプレイス１階"}, false},
      {4506201, {"愛知県名古屋市中村区名駅ミッドランドスクエア１階"}, false},
      {4530002, {"愛知県名古屋市中村区名駅"}, false},
      {6020033, {"京都府京都市上京区今出川町"}, false},
      {9995300, {"山形県最上郡真室川町大字及位"}, false},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> got;
    bool catchAll = false;
    for (const PostRecord& r : read.records)
      if (r.code == c.code) {
        got.push_back(r.address);
        catchAll = r.catchAll;
        EXPECT_FALSE(r.removal);
      }
    EXPECT_EQ(got, c.addresses) << c.code;
    EXPECT_EQ(catchAll, c.catchAll) << c.code;
  }
  // The Kyoto town keeps its four streets as other ways of writing it.
  const auto kyoto =
      std::find_if(read.records.begin(), read.records.end(), [](const PostRecord& r) { return r.code == 6020033; });
  ASSERT_NE(kyoto, read.records.end());
  EXPECT_EQ(kyoto->aliases,
            (std::vector<std::string>{
                "京都府京都市上京区烏丸通今出川上る今出川町", "京都府京都市上京区烏丸通今出川下る今出川町",
                "京都府京都市上京区今出川通烏丸西入今出川町", "京都府京都市上京区今出川通室町東入今出川町"}));
  // The UTF-8 file of one record a line reads the same.
  const PostRead utf = ReadTownRecords(Bytes(kPost + "/utf_ken_all.csv"));
  ASSERT_EQ(utf.records.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(utf.records[k].address, read.records[k].address);
  // Removals of the monthly file.
  const PostRead removed = ReadTownRecords(Bytes(kPost + "/DEL_2401.CSV"));
  ASSERT_EQ(removed.records.size(), 1u);
  EXPECT_TRUE(removed.records[0].removal);
}

TEST(JapanPostTest, BusinessRecords) {
  const PostRead read = ReadOfficeRecords(Bytes(kPost + "/JIGYOSYO.CSV"));
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0].code, 608621u);
  EXPECT_EQ(read.records[0].office, "株式会社　日本経済新聞社　札幌支社");
  EXPECT_EQ(read.records[0].address, "北海道札幌市中央区北一条西６丁目１－２アーバンネット札幌ビル２Ｆ");
  EXPECT_TRUE(ReadOfficeRecords(Bytes(kPost + "/JDEL2401.CSV")).records.at(0).removal);
}

TEST(JapanPostTest, BadRecordsAndArchivesAreTold) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t records, badLines;
  } const kCases[] = {
      {"short record", "01101,\"060  \",\"0600000\",\"ﾎｯｶｲﾄﾞｳ\"\r\n", 0, 1},
      {"no code", "01101,\"060  \",\"06000\",\"a\",\"b\",\"c\",\"北海道\",\"札幌市\",\"x\",0,0,0,0,0,0\r\n", 0, 1},
      {"no end of line",
       "01101,\"060  \",\"0600000\",\"a\",\"b\",\"c\",\"北海道\",\"札幌市中央区\",\"旭ケ丘\",0,0,0,0,0,0", 1, 0},
      {"undecodable line", "01101,\"060  \",\"0600000\",\"a\",\"b\",\"c\",\"\x82\",\"\x82\xff\",\"x\",0,0,0,0,0,0\r\n",
       0, 1},
  };
  for (const Case& c : kCases) {
    const PostRead r = ReadTownRecords(c.bytes);
    EXPECT_EQ(r.records.size(), c.records) << c.what;
    EXPECT_EQ(r.badLines, c.badLines) << c.what;
  }
  const auto cut = ReadArchive(Bytes(kPost + "/cut.zip"));
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().code, error::Code::Unreadable);
  EXPECT_FALSE(cut.error().why.empty());
  const auto members = ReadArchive(Bytes(kPost + "/ken_all.zip"));
  ASSERT_TRUE(members);
  ASSERT_EQ(members->size(), 1u);
  EXPECT_EQ((*members)[0].name, "KEN_ALL.CSV");
  EXPECT_EQ((*members)[0].bytes, Bytes(kPost + "/KEN_ALL.CSV"));
  LoadReport report;
  const Dictionary d = Dictionary::Load({kPost + "/cut.zip", kPost + "/jigyosyo.zip"}, &report);
  EXPECT_EQ(d.size(), 2u);
  ASSERT_EQ(report.messages.size(), 1u);
  EXPECT_NE(text::ToUtf8(report.messages[0]).find("cut.zip"), std::string::npos);
}

TEST(JapanPostTest, LookupsOverJapanPostData) {
  struct Case {
    const char* address;
    const char* company;
    std::vector<std::uint32_t> codes;
  } const kCases[] = {
      {"京都府京都市上京区今出川町", "", {6020033}},
      {"京都府京都市上京区烏丸通今出川下る今出川町", "", {6020033}},
      {"京都府京都市上京区河原町通今出川下る今出川町", "", {6020033}},  // a street the data does not write
      {"京都府京都市上京区", "", {6020000}},
      {"京都府京都市下京区烏丸通七条下る東塩小路町", "", {6008216}},
      {"山形県最上郡真室川町及位", "", {9995300}},
      {"山形県最上郡真室川町大字及位１２３", "", {9995300}},
      {"岩手県和賀郡西和賀町越中畑６５地割５", "", {295523}},
      {"東京都渋谷区恵比寿恵比寿ガーデンプレイス１階", "", {1506001}},
      {"東京都渋谷区恵比寿1-2-3", "", {1500013}},
      {"北海道札幌市中央区大通西5丁目", "", {600042}},
      {"北海道札幌市中央区北一条西6-1-2", "日本経済新聞社札幌支社", {608621, 600000}},
      {"札幌市中央区旭ケ丘3", "", {640941}},  // no prefecture
  };
  for (const Case& c : kCases) EXPECT_EQ(Codes(Post().ByAddress(c.address, c.company)), c.codes) << c.address;
  EXPECT_EQ(Addresses(Post().ByCode(std::uint32_t{6020033})), std::vector<std::string>{"京都府京都市上京区今出川町"});
}

TEST(KyotoTest, StreetsWrittenOrLeftOut) {
  struct Case {
    const char* address;
    std::vector<std::uint32_t> codes;
  } const kCases[] = {
      {"京都府京都市上京区今出川町", {6020033, 6028454}},  // two towns of the name: the chooser
      {"京都府京都市上京区烏丸通今出川上る今出川町", {6020033}},
      {"京都府京都市上京区浄福寺通元誓願寺上る今出川町１２", {6028454}},
      {"京都府京都市上京区河原町通今出川下る今出川町", {6020033, 6028454}},
      {"京都府京都市下京区烏丸通七条下る東塩小路町", {6008216}},
      {"京都府京都市下京区烏丸通七条下ル東塩小路町７２１", {6008216}},
      {"京都府京都市下京区四条通烏丸東入長刀鉾町", {6008008}},
      {"京都府京都市下京区四条通烏丸東入る２丁目長刀鉾町", {6008008}},
      {"京都府京都市下京区", {6000000}},
      {"京都府京都市下京区烏丸通七条下る", {6000000}},  // a street and no town: the ward
      {"京都市下京区東塩小路町", {6008216}},
      {"新潟県新潟市東区大字石山１２３", {9500852}},
      {"新潟県新潟市東区字石山", {9500852}},
      {"新潟市東区石山団地", {9500834}},
      {"岩手県和賀郡西和賀町槻沢第25地割", {295504}},
      {"岩手県和賀郡西和賀町槻沢第二十五地割", {295504}},
      {"青森県東津軽郡外ヶ浜町三厩釜野沢", {301724}},
  };
  for (const Case& c : kCases) EXPECT_EQ(Codes(Kyoto().ByAddress(c.address)), c.codes) << c.address;
}

TEST(KyotoTest, CheckNeverMarksACodeThatFits) {
  struct Case {
    const char* zip;
    const char* address;
    CheckStatus status;
    std::vector<std::uint32_t> suggestions;
  } const kCases[] = {
      {"600-8216", "京都府京都市下京区烏丸通七条下る東塩小路町", CheckStatus::Fits, {}},
      {"602-0033", "京都府京都市上京区今出川町", CheckStatus::Fits, {}},
      {"602-8454", "京都府京都市上京区浄福寺通元誓願寺下る今出川町", CheckStatus::Fits, {}},
      {"602-0000", "京都府京都市上京区今出川町", CheckStatus::Mismatch, {6020033, 6028454}},
      {"600-0000", "京都府京都市下京区烏丸通七条下る東塩小路町", CheckStatus::Mismatch, {6008216}},
      {"600-0000", "京都府京都市下京区東洞院通七条下る", CheckStatus::Fits, {}},  // no town: the ward's own
      {"950-0852", "新潟県新潟市東区大字石山", CheckStatus::Fits, {}},
      {"030-1724", "青森県東津軽郡外ヶ浜町三厩釜野沢", CheckStatus::Fits, {}},
  };
  for (const Case& c : kCases) {
    const CheckResult r = Kyoto().Check(c.zip, c.address);
    EXPECT_EQ(r.status, c.status) << c.zip << " " << c.address;
    EXPECT_EQ(Codes(r.suggestions), c.suggestions) << c.zip << " " << c.address;
  }
}

TEST(SourcesTest, JapanPostWinsAndLaterOverEarlier) {
  const std::string skk =
      ";; -*- coding: utf-8 -*-\n4300946 /静岡県浜松市中区元城町/\n1000001 /東京都千代田区千代田/\n"
      "0600000 /北海道札幌市中央区/\n0608614 /札幌市交通事業振興公社 @ 北海道札幌市中央区大通西５丁目/\n";
  struct Case {
    const char* what;
    std::vector<std::string> files;  // of the Japan Post fixture, after the dictionary of lines
    std::uint32_t code;
    std::vector<std::string> addresses;
  } const kCases[] = {
      {"a code only the dictionary holds", {"KEN_ALL.CSV"}, 1000001, {"東京都千代田区千代田"}},
      {"the base data", {"KEN_ALL.CSV"}, 4300946, {"静岡県浜松市中区元城町"}},
      {"removal and addition of a month",
       {"KEN_ALL.CSV", "DEL_2401.CSV", "ADD_2401.CSV"},
       4300946,
       {"静岡県浜松市中央区元城町"}},
      {"monthly files given first",
       {"ADD_2401.CSV", "DEL_2401.CSV", "KEN_ALL.CSV"},
       4300946,
       {"静岡県浜松市中央区元城町"}},
      {"the month's files alone", {"DEL_2401.CSV", "ADD_2401.CSV"}, 4300946, {"静岡県浜松市中央区元城町"}},
      {"a business removed", {"JIGYOSYO.CSV", "JDEL2401.CSV"}, 608614, {}},
      {"a business replaced", {"JIGYOSYO.CSV"}, 608614, {"北海道札幌市中央区大通西５丁目地下鉄大通駅西側コンコース内"}},
  };
  for (const Case& c : kCases) {
    std::vector<std::pair<std::string, std::string>> sources = {{"skk", skk}};
    for (const std::string& f : c.files) sources.emplace_back(f, Bytes(kPost + "/" + f));
    // The base files are older than the month's: the test stands for them being downloaded earlier.
    const Dictionary d = Of(sources);
    EXPECT_EQ(Addresses(d.ByCode(c.code)), c.addresses) << c.what;
  }
}

TEST(CompanyTest, TheExactNameWinsOverALongerOne) {
  const Dictionary d = Of({{"offices",
                            ";; -*- coding: utf-8 -*-\n"
                            "1000004 /東京都千代田区大手町/\n"
                            "1008111 /見本工業株式会社 @ 東京都千代田区大手町１丁目１番１号/\n"
                            "1008112 /株式会社見本 @ 東京都千代田区大手町１丁目１番１号/\n"}});
  EXPECT_EQ(Codes(d.ByAddress("東京都千代田区大手町1-1-1", "見本")),
            (std::vector<std::uint32_t>{1008112, 1008111, 1000004}));
  EXPECT_EQ(Codes(d.ByAddress("東京都千代田区大手町1-1-1", "見本工業")),
            (std::vector<std::uint32_t>{1008111, 1008112, 1000004}));
}

// A folder of the test's own for files that are not what they seem.
class OddFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("roviva_odd_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    files_ = {kData + "/towns.zipcode"};
    index_ = (dir_ / "roviva.postcode-index").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::vector<std::string> files_;
  std::string index_;
};

TEST_F(OddFilesTest, AnIndexThatIsNoRegularFileIsLeftAlone) {
  struct Case {
    const char* what;
    void (*make)(const std::string&);
    bool (*still)(const struct stat&);
  } const kCases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
       [](const struct stat& st) { return S_ISDIR(st.st_mode); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(index_);
    c.make(index_);
    const Dictionary d = Dictionary::LoadIndexed(files_, index_);  // neither hangs nor replaces it
    EXPECT_EQ(Codes(d.ByCode(std::string_view("1500002"))), std::vector<std::uint32_t>{1500002});
    struct stat st {};
    ASSERT_EQ(::stat(index_.c_str(), &st), 0);
    EXPECT_TRUE(c.still(st));
  }
}

TEST_F(OddFilesTest, AHugeIndexIsMadeAgainWithoutBeingRead) {
  { std::ofstream(index_) << "roviva postcode index 2"; }
  std::filesystem::resize_file(index_, std::uintmax_t{4} << 30);  // sparse: no disk, 4 GB to read
  const Dictionary d = Dictionary::LoadIndexed(files_, index_);
  EXPECT_EQ(Codes(d.ByCode(std::string_view("1500002"))), std::vector<std::uint32_t>{1500002});
  EXPECT_LT(std::filesystem::file_size(index_), std::uintmax_t{1} << 20);
  EXPECT_EQ(Codes(Dictionary::LoadIndexed(files_, index_).ByCode(std::string_view("1500002"))),
            std::vector<std::uint32_t>{1500002});
}

TEST_F(OddFilesTest, DictionaryFilesThatCannotBeReadAreTold) {
  const std::string fifo = (dir_ / "fifo.zipcode").string(), huge = (dir_ / "huge.zipcode").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  { std::ofstream(huge) << "1000001 /東京都千代田区千代田/\n"; }
  std::filesystem::resize_file(huge, std::uintmax_t{2} << 30);
  LoadReport report;
  const Dictionary d = Dictionary::Load({fifo, huge, kData + "/towns.zipcode"}, &report);
  EXPECT_FALSE(d.empty());
  ASSERT_EQ(report.messages.size(), 2u);
  EXPECT_NE(text::ToUtf8(report.messages[0]).find("fifo.zipcode"), std::string::npos);
  EXPECT_NE(text::ToUtf8(report.messages[1]).find("128 MB"), std::string::npos);
}

TEST_F(OddFilesTest, BringingInChecksEachFile) {
  const std::string settings = (dir_ / "roviva.ini").string();
  const std::vector<BroughtIn> got =
      BringInPostData({kPost + "/ken_all.zip", kPost + "/cut.zip", kData + "/towns.zipcode",
                       (dir_ / "missing.zip").string(), kPost + "/ADD_2401.CSV"},
                      settings);
  ASSERT_EQ(got.size(), 5u);
  const bool expected[] = {true, false, false, false, true};
  for (std::size_t k = 0; k < got.size(); ++k) {
    const std::string message = text::ToUtf8(BroughtInMessage(got[k]));
    EXPECT_EQ(got[k].data.ok(), expected[k]) << got[k].file << ": " << message;
    EXPECT_NE(message.find(got[k].file), std::string::npos) << message;
  }
  ASSERT_TRUE(got[0].data && got[4].data);
  EXPECT_EQ(got[0].data->records, 23u);
  EXPECT_EQ(got[0].data->date, "2024-08-30");
  EXPECT_EQ(text::ToUtf8(BroughtInMessage(got[0])), "「" + got[0].file + "」を取り込みました（23 件、2024-08-30）。");
  EXPECT_EQ(got[4].data->date, "2024-01");
  EXPECT_EQ(text::ToUtf8(BroughtInMessage(got[3])), "「" + got[3].file + "」は取り込みません: 見つかりません。");
  const std::string folder = PostDataFolderFor(settings);
  EXPECT_EQ(PostDataFiles(settings), (std::vector<std::string>{folder + "ADD_2401.CSV", folder + "ken_all.zip"}));
  const std::vector<std::string> files = DictionaryFilesFromSettings(settings::SettingsFile(settings, U"roviva"));
  EXPECT_EQ(std::vector<std::string>(files.end() - 2, files.end()), PostDataFiles(settings));
}

}  // namespace
}  // namespace roviva::postcode
