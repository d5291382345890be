#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/postcode/dictionary.h"
#include "core/postcode/normalise.h"
#include "core/postcode/shared_dictionary.h"
#include "core/text/file_io.h"
#include "core/text/text.h"

namespace roviva::postcode {
namespace {

const std::string kData = ROVIVA_TEST_DATA;

const Dictionary& Fixture() {
  static const Dictionary d = Dictionary::Load({kData + "/towns.zipcode", kData + "/offices.zipcode"});
  return d;
}

std::vector<std::uint32_t> Codes(const std::vector<Candidate>& cs) {
  std::vector<std::uint32_t> out;
  for (const Candidate& c : cs) out.push_back(c.code);
  return out;
}

TEST(NormaliseTest, SpellingVariantsMeet) {
  struct Case {
    const char* typed;
    const char* normal;
  } const kCases[] = {
      {"東京都千代田区丸の内1-2-3", "東京都千代田区丸の内1-2-3"},
      {"東京都千代田区丸ノ内１－２－３", "東京都千代田区丸の内1-2-3"},
      {"東京都 千代田区　丸之内一丁目二番三号", "東京都千代田区丸の内1-2-3"},
      {"〒東京都渋谷区渋谷", "東京都渋谷区渋谷"},
      {"霞ヶ関", "霞ケ関"},
      {"霞が関", "霞ケ関"},
      {"北十条西二丁目", "北10条西2"},
      {"二十三番地の四", "23-4"},
      {"１２番地３", "12-3"},
      {"百二十番地", "120"},
      {"一〇番", "10"},
      {"象潟町２丁目塩越", "象潟町2塩越"},
      {"1‐2−3ー4―5–6", "1-2-3-4-5-6"},
      {"ａｂｃＸＹＺ ビル", "ABCXYZビル"},
      {"センター", "センタ"},                // the long vowel mark is a hyphen on the other side
      {"千代田区十日町", "千代田区十日町"},  // kanji numerals that are no block number stay
      {"三ノ輪", "三の輪"},
      {"第八地割", "8地割"},
      {"槻沢第25地割", "槻沢25地割"},
      {"髙﨑市濱町", "高崎市浜町"},
      {"0の-1", "0-1"},
  };
  for (const Case& c : kCases) EXPECT_EQ(NormaliseAddress(c.typed), c.normal) << c.typed;
}

TEST(NormaliseTest, CompanyLegalFormsGo) {
  struct Case {
    const char* typed;
    const char* normal;
  } const kCases[] = {
      {"テスト商事　株式会社", "テスト商事"},
      {"株式会社テスト商事", "テスト商事"},
      {"（株）見本工業", "見本工業"},
      {"㈱見本工業", "見本工業"},
      {"有限会社　見本", "見本"},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(NormaliseCompany(c.typed), c.normal) << c.typed;
}

TEST(NormaliseTest, CodesAsTyped) {
  struct Case {
    const char* typed;
    std::optional<std::uint32_t> code;
  } const kCases[] = {
      {"1000001", 1000001},
      {"100-0001", 1000001},
      {"１００－０００１", 1000001},
      {"〒100ー0001", 1000001},
      {" 100 0001 ", 1000001},
      {"100‐0001", 1000001},
      {"100−0001", 1000001},
      {"〒 0600000", 600000},
      {"10000012", {}},
      {"100-000", {}},
      {"abc", {}},
      {"", {}},
      {"1OO-0001", {}},
      {"100-0001東京", {}},
  };
  for (const Case& c : kCases) EXPECT_EQ(ParseCode(c.typed), c.code) << c.typed;
  EXPECT_EQ(FormatCode(600000), "060-0000");
  EXPECT_TRUE(LooksLikeCode("〒１００"));
  EXPECT_FALSE(LooksLikeCode("東京都"));
  EXPECT_FALSE(LooksLikeCode("-"));
}

TEST(DictionaryTest, CodeToAddress) {
  struct Case {
    const char* typed;
    std::vector<Candidate> found;
  } const kCases[] = {
      {"1500002", {{1500002, "東京都渋谷区渋谷", ""}}},
      {"〒１５０－０００２", {{1500002, "東京都渋谷区渋谷", ""}}},
      {"060-0000", {{600000, "北海道札幌市中央区", ""}}},
      {"4520961",
       {{4520961, "愛知県清須市春日明河原", ""},
        {4520961, "愛知県清須市春日一番割", ""},
        {4520961, "愛知県清須市春日須ケ田", ""}}},
      {"1008132",
       {{1008132, "東京都千代田区大手町１丁目１番１号テストビル", "テスト商事　株式会社"},
        {1008132, "東京都千代田区大手町１丁目１番１号テストビル", "見本銀行　東京支店"}}},
      {"1508510", {{1508510, "東京都渋谷区渋谷２丁目２１−１", "（株）見本工業"}}},
      {"4090142", {{4090142, "山梨県北都留郡小菅村", ""}}},
      {"9999900", {{9999900, "架空県架空市", ""}}},
      {"1029999", {{1029999, "東京都千代田区﨑町", ""}}},  // a character of JIS X 0213 only
      {"0000000", {}},
      {"東京都", {}},
  };
  for (const Case& c : kCases) EXPECT_EQ(Fixture().ByCode(std::string_view(c.typed)), c.found) << c.typed;
}

TEST(DictionaryTest, AddressToCode) {
  struct Case {
    const char* address;
    const char* company;
    std::vector<std::uint32_t> codes;
  } const kCases[] = {
      {"東京都千代田区丸の内1-2-3", "", {1000005}},
      {"東京都千代田区丸ノ内一丁目２番３号", "", {1000005}},
      {"東京都千代田区霞ヶ関3-2-5", "", {1000013}},
      {"東京都千代田区永田町1-7-1", "", {1000000}},  // the city's own code
      {"北海道札幌市北区北10条西2丁目", "", {10010}},
      {"北海道札幌市清田区里塚緑が丘1", "", {40805}},
      {"愛知県清須市春日須ヶ田100", "", {4520961, 4520962}},
      {"秋田県にかほ市象潟町３丁目５", "", {180199}},
      {"秋田県にかほ市象潟町33丁目", "", {}},  // 3 is not the beginning of 33
      {"秋田県にかほ市象潟町一丁目塩越", "", {180126}},
      {"山梨県北都留郡小菅村123", "", {4090142}},
      {"東京都千代田区大手町1-1-1 テストビル", "", {1000004}},
      {"東京都千代田区大手町1-1-1 テストビル", "テスト商事株式会社", {1008132, 1008131, 1000004}},
      {"東京都千代田区大手町1-1-1", "見本銀行", {1008132, 1000004}},
      {"東京都千代田区大手町1-1-1", "別の会社", {1000004}},
      {"東京都渋谷区渋谷2-21-1", "株式会社見本工業", {1508510, 1500002}},
      {"東京都渋谷区渋谷2-21-1", "テスト商事", {1500002}},  // its offices lie in another town
      {"大阪府大阪市北区梅田", "", {}},
      {"", "", {}},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Codes(Fixture().ByAddress(c.address, c.company)), c.codes) << c.address << " / " << c.company;
}

TEST(DictionaryTest, CheckOfCodeAndAddress) {
  struct Case {
    const char* zip;
    const char* address;
    CheckStatus status;
    std::vector<std::uint32_t> suggestions;
  } const kCases[] = {
      {"100-0005", "東京都千代田区丸の内1-2-3", CheckStatus::Fits, {}},
      {"１００－０００５", "東京都千代田区丸ノ内一丁目2番3号", CheckStatus::Fits, {}},
      {"100-0001", "東京都千代田区丸の内1-2-3", CheckStatus::Mismatch, {1000005}},
      {"123-4567", "東京都千代田区丸の内", CheckStatus::UnknownCode, {1000005}},
      {"", "東京都渋谷区渋谷", CheckStatus::NoCode, {1500002}},
      {"12-34", "東京都渋谷区渋谷", CheckStatus::NoCode, {1500002}},
      {"452-0961", "愛知県清須市春日一番割5", CheckStatus::Fits, {}},
      {"1008132", "東京都千代田区大手町1-1-1", CheckStatus::Fits, {}},
      {"1008132", "東京都渋谷区渋谷1", CheckStatus::Mismatch, {1500002}},
      {"1500002", "", CheckStatus::Fits, {}},
      {"0180199", "秋田県にかほ市象潟町33丁目", CheckStatus::Mismatch, {}},
  };
  for (const Case& c : kCases) {
    const CheckResult r = Fixture().Check(c.zip, c.address);
    EXPECT_EQ(r.status, c.status) << c.zip << " " << c.address;
    EXPECT_EQ(Codes(r.suggestions), c.suggestions) << c.zip << " " << c.address;
  }
  EXPECT_EQ(CheckPostcode(Fixture(), U"100-0001", U"東京都千代田区丸の内").status, CheckStatus::Mismatch);
}

TEST(DictionaryTest, DamagedFileIsReadAsFarAsSound) {
  LoadReport report;
  const Dictionary d = Dictionary::Load({kData + "/damaged.zipcode"}, &report);
  EXPECT_EQ(report.entries, 3u);
  EXPECT_EQ(report.badLines, 7u);
  ASSERT_EQ(report.messages.size(), 1u);
  EXPECT_NE(text::ToUtf8(report.messages[0]).find("7 行"), std::string::npos);
  EXPECT_EQ(Codes(d.ByCode(std::string_view("1000005"))), std::vector<std::uint32_t>{1000005});
  EXPECT_EQ(Codes(d.ByCode(std::string_view("1500002"))), std::vector<std::uint32_t>{1500002});
  EXPECT_TRUE(d.ByCode(std::string_view("1500003")).empty());
}

TEST(DictionaryTest, MissingAndUnreadableFilesAreTold) {
  LoadReport report;
  const Dictionary d = Dictionary::Load({kData + "/no-such.zipcode", kData, kData + "/towns.zipcode"}, &report);
  EXPECT_FALSE(d.empty());
  ASSERT_EQ(report.messages.size(), 2u);
  const std::string missing = text::ToUtf8(report.messages[0]);
  EXPECT_NE(missing.find("no-such.zipcode"), std::string::npos);
  EXPECT_NE(missing.find("sudo apt install skkdic-extra"), std::string::npos);
  EXPECT_NE(text::ToUtf8(report.messages[1]).find("を読めません"), std::string::npos);
}

TEST(DictionaryTest, EveryCutOfAFileKeepsTheLinesBeforeIt) {
  const error::Result<std::string> bytes = text::ReadFileBytes(kData + "/towns.zipcode");
  ASSERT_TRUE(bytes);
  const std::size_t firstLineEnd = bytes->find("\n0040805") + 1;  // after the line of 0010010
  for (std::size_t cut = 0; cut <= bytes->size(); ++cut) {
    Dictionary d;
    LoadReport report;
    d.AddBytes(bytes->substr(0, cut), "cut", &report);
    d.Finish();
    EXPECT_LE(d.size(), Fixture().size());
    EXPECT_LE(report.badLines, 1u) << cut;
    if (cut >= firstLineEnd) {
      EXPECT_EQ(d.ByCode(std::uint32_t{10010}).size(), 1u) << cut;
    }
  }
}

TEST(DictionaryTest, Utf8FileWhenItSaysSo) {
  const Dictionary d = Dictionary::Load({kData + "/utf8.zipcode"});
  EXPECT_EQ(Codes(d.ByAddress("東京都千代田区千代田1-1")), std::vector<std::uint32_t>{1000001});
}

// Copies the fixture into a folder of the test's own, where the index can be made and spoilt.
class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("roviva_postcode_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    for (const char* f : {"towns.zipcode", "offices.zipcode"}) {
      std::filesystem::copy_file(kData + "/" + f, dir_ / f, std::filesystem::copy_options::overwrite_existing);
      files_.push_back((dir_ / f).string());
    }
    files_.push_back((dir_ / "missing.zipcode").string());
    index_ = (dir_ / "roviva.postcode-index").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Every lookup of the fixture answers as from the files themselves.
  void ExpectSameAsFiles(const Dictionary& d) {
    for (const char* code : {"1500002", "4520961", "1008132", "4090142", "1029999", "0000000"})
      EXPECT_EQ(d.ByCode(std::string_view(code)), Fixture().ByCode(std::string_view(code))) << code;
    for (const char* address : {"東京都千代田区丸の内1-2-3", "愛知県清須市春日須ヶ田100", "秋田県にかほ市象潟町33丁目"})
      EXPECT_EQ(d.ByAddress(address), Fixture().ByAddress(address)) << address;
    EXPECT_EQ(d.ByAddress("東京都千代田区大手町1-1-1", "テスト商事"),
              Fixture().ByAddress("東京都千代田区大手町1-1-1", "テスト商事"));
  }

  std::filesystem::path dir_;
  std::vector<std::string> files_;
  std::string index_;
};

TEST_F(IndexTest, MadeOnceThenRead) {
  LoadReport first, second;
  ExpectSameAsFiles(Dictionary::LoadIndexed(files_, index_, &first));
  ASSERT_TRUE(std::filesystem::exists(index_));
  const auto made = std::filesystem::last_write_time(index_);
  ExpectSameAsFiles(Dictionary::LoadIndexed(files_, index_, &second));
  EXPECT_EQ(std::filesystem::last_write_time(index_), made);
  EXPECT_EQ(second.entries, first.entries);
  EXPECT_EQ(second.messages, first.messages);  // the missing file is told each time
  ASSERT_EQ(second.messages.size(), 1u);
}

TEST_F(IndexTest, ChangedSourceOrDamagedIndexIsPassedOver) {
  struct Case {
    const char* what;
    void (*spoil)(const std::string& index, const std::string& towns);
  } const kCases[] = {
      {"source grew", [](const std::string&,
                         const std::string& towns) { std::ofstream(towns, std::ios::app) << "9990001 /append/\n"; }},
      {"index cut", [](const std::string& index, const std::string&) { std::filesystem::resize_file(index, 300); }},
      {"index empty", [](const std::string& index, const std::string&) { std::filesystem::resize_file(index, 0); }},
      {"index overwritten in the middle",
       [](const std::string& index, const std::string&) {
         std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(index) / 2));
         const std::string junk(4096, '\xff');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Dictionary::LoadIndexed(files_, index_);
    c.spoil(index_, files_[0]);
    const Dictionary d = Dictionary::LoadIndexed(files_, index_);
    ExpectSameAsFiles(d);
    if (std::string_view(c.what) == "source grew") {
      EXPECT_EQ(d.ByCode(std::uint32_t{9990001}).size(), 1u);
    }
  }
}

TEST_F(IndexTest, UnwritableIndexStillLoads) {
  ExpectSameAsFiles(Dictionary::LoadIndexed(files_, (dir_ / "no-such-folder" / "x.postcode-index").string()));
}

TEST(SharedDictionaryTest, IndexBesideTheSettings) {
  EXPECT_EQ(IndexPathFor("/opt/roviva/roviva.ini"), "/opt/roviva/roviva.postcode-index");
  EXPECT_EQ(IndexPathFor("/a.b/settings"), "/a.b/settings.postcode-index");
  EXPECT_EQ(IndexPathFor("/a/.ini"), "/a/.ini.postcode-index");
}

TEST_F(IndexTest, LoaderReadsInTheBackground) {
  DictionaryLoader loader;
  EXPECT_FALSE(loader.started());
  loader.Start(files_, index_);
  loader.Start({}, {});  // a second start changes nothing
  const LoadReport* report = nullptr;
  ExpectSameAsFiles(loader.Get(&report));
  EXPECT_TRUE(loader.Ready());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->messages.size(), 1u);  // the missing file
}

TEST(SharedDictionaryTest, FilesOfTheSettingsKey) {
  EXPECT_EQ(DictionaryFiles(U""), std::vector<std::string>(std::begin(kDefaultFiles), std::end(kDefaultFiles)));
  EXPECT_EQ(DictionaryFiles(U" /a/x.zipcode ; ;/b/y "), (std::vector<std::string>{"/a/x.zipcode", "/b/y"}));
}

}  // namespace
}  // namespace roviva::postcode
