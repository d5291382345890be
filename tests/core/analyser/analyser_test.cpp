#include "core/analyser/analyser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace roviva::analyser {
namespace {

using text::T;

// One field of the analysis of a text; lines are separated by CR LF.
struct Case {
  const char* input;
  const char* tag;
  const char* expected;
};

void ExpectCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(text::ToUtf8(AnalyzeAddressText(T(c->input), T(c->tag))), c->expected)
        << "input: " << c->input << "\ntag: " << c->tag;
  }
}
#define EXPECT_CASES(cases) ExpectCases(std::begin(cases), std::end(cases))

constexpr const char* kAllTags[] = {"TOP",     "ZIP",          "ADDRESS1", "ADDRESS2", "OFFICE",   "ID",
                                    "KANA",    "NAME",         "TEL",      "FAX",      "MAIL",     "E-MAIL",
                                    "URL",     "DATE",         "POST",     "SHOPDATE", "SHOPTIME", "SHOPMICHI",
                                    "SHOPCAR", "SHOPCATEGORY", "CRLF",     "",         "name",     "NOSUCHTAG"};

constexpr char kSignature[] =
    "株式会社テスト商事 営業部\r\n"
    "山田太郎\r\n"
    "〒100-0001\r\n"
    "東京都千代田区千代田1-1 テストビル3F\r\n"
    "TEL:03-1234-5678 FAX:03-1234-5679\r\n"
    "E-mail: taro@example.co.jp\r\n"
    "https://www.example.co.jp/\r\n"
    "ご購入日：2024/01/15";

TEST(AnalyzeAddressText, SignatureBlockFillsEveryField) {
  const Case cases[] = {
      {kSignature, "TOP", "株式会社テスト商事 営業部"},
      {kSignature, "OFFICE", "株式会社テスト商事 営業部"},
      {kSignature, "NAME", "山田太郎"},
      {kSignature, "ZIP", "100-0001"},
      {kSignature, "ADDRESS1", "東京都千代田区千代田1-1"},
      {kSignature, "ADDRESS2", "テストビル3F"},
      {kSignature, "TEL", "03-1234-5678"},
      {kSignature, "FAX", "03-1234-5679"},
      {kSignature, "MAIL", "taro@example.co.jp"},
      {kSignature, "e-mail", "taro@example.co.jp"},
      {kSignature, "URL", "https://www.example.co.jp/"},
      {kSignature, "DATE", "2024/01/15"},
      {kSignature, "", ""},
      {kSignature, "CRLF", ""},
      {kSignature, "ADRESS1", ""},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, EmptyAndBlankTextsAnswerEveryTagEmpty) {
  // A lone CR or LF stays inside its line, where it makes a ruler line that is dropped.
  for (const char* input : {"", "   ", "\r\n\r\n\r\n", " \r\n\t\r\n　", "\r", "\n\n"}) {
    for (const char* tag : kAllTags)
      EXPECT_EQ(AnalyzeAddressText(T(input), T(tag)), U"") << "input: '" << input << "' tag: " << tag;
  }
}

TEST(AnalyzeAddressText, CharactersAreNormalisedBeforeTheSearch) {
  const Case cases[] = {
      // The full-width e of "ｅ-MAIL" is not upper-cased, so only that form cuts the label away.
      {"ｅ-mail:taro@example.com", "MAIL", "taro@example.com"},
      {"ｅ-mail:taro@example.com", "NAME", ""},
      // Full-width brackets become ASCII and match the company word "(株)".
      {"（株）テスト 山田太郎", "OFFICE", "(株)テスト 山田太郎"},
      {"（株）テスト 山田太郎", "NAME", ""},
      // Full-width digits, minus and colon become ASCII; the full-width label stays full-width.
      {"ＴＥＬ：０３－１２３４－５６７８", "TEL", "03-1234-5678"},
      // ASCII commas become full-width ones.
      {"東京都港区1,2,3", "ADDRESS1", "東京都港区1，2，3"},
      // Tabs and full-width spaces become spaces.
      {"山田\t太郎", "NAME", "山田 太郎"},
      {"山田　太郎", "NAME", "山田 太郎"},
      // Only ASCII letters are upper-cased: a full-width lower-case label is no label.
      {"ｆａｘ 03-1111-2223\r\nTEL 03-1111-2222", "FAX", ""},
      {"ｆａｘ 03-1111-2223\r\nTEL 03-1111-2222", "NAME", "ｆａｘ 03-1111-2223"},
      {"Fax:03-1111-2223", "FAX", "03-1111-2223"},
      {"Ｆａｘ：03-1111-2223", "FAX", "03-1111-2223"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, QuotesRulersAndDecorations) {
  const Case cases[] = {
      // Every line quoted: the mark goes.
      {"> 山田太郎\r\n> TEL 03-1111-2222", "NAME", "山田太郎"},
      {"> 山田太郎\r\n> TEL 03-1111-2222", "TEL", "03-1111-2222"},
      // Quoted twice: the shared prefix, then the next mark.
      {">>山田太郎\r\n>>TEL 03-1111-2222", "TOP", "山田太郎"},
      // Line 1 decides the prefix, up to and including its first ">".
      {"A> 山田太郎\r\nA> 03-1234-5678", "TOP", "山田太郎"},
      {"A> 山田太郎\r\nA> 03-1234-5678", "TEL", "03-1234-5678"},
      {"A> 山田太郎\r\nB> 090", "TOP", "A> 山田太郎"},
      // Only line 1 quoted: no prefix, but a leading mark still goes.
      {">山田太郎\r\nTEL 03-1111-2222", "TOP", "山田太郎"},
      {"＞山田太郎", "TOP", "山田太郎"},
      // Rulers and single characters are dropped.
      {"==========\r\nメモ書き\r\nよろしく\r\n----------\r\nX", "TOP", "メモ書き"},
      {"==========\r\nメモ書き\r\nよろしく\r\n----------\r\nX", "CRLF", "メモ書き\r\nよろしく\r\n"},
      // Decorations go from both ends; the words stay.
      {"■■ 会員のご案内 ■■\r\nよろしくお願いします", "", "会員のご案内 よろしくお願いします"},
      {"★お知らせ☆", "NAME", "お知らせ"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, LabelledTextTakesTheRestOfTheLine) {
  const Case cases[] = {
      {"住所：東京都港区", "ADDRESS1", "東京都港区"},
      {"住 所 東京都港区", "ADDRESS1", "東京都港区"},
      {"【住所】東京都港区\r\nよろしく\r\nお願いします", "", "よろしく お願いします"},
      {"【住所】東京都港区", "ADDRESS1", "東京都港区"},
      // A label alone stays; a label with a colon empties its line.
      {"住所\r\nよろしく\r\nお願いします", "", "住所 よろしく お願いします"},
      {"住所：\r\nよろしく\r\nお願いします", "", "よろしく お願いします"},
      {"住所：\r\nよろしく\r\nお願いします", "ADDRESS1", ""},
      // A name label with nothing after it still fills NAME with a space, which stops the guesses.
      {"氏名:\r\n山田太郎", "NAME", ""},
      {"氏名:\r\n山田太郎", "", "山田太郎"},
      // Separators ending in a space at the end of the line: no label.
      {"住所: MAIL x@y.net\r\nよろしく", "MAIL", "x@y.net"},
      {"住所: MAIL x@y.net\r\nよろしく", "", "住所: よろしく"},
      // Verb guard: メール followed by し is the verb, not a label.
      {"メールしてください\r\nよろしく", "", "メールしてください よろしく"},
      {"アクセスしやすい場所\r\nよろしく", "SHOPMICHI", ""},
      {"メールアドレス：taro@example.jp", "MAIL", "taro@example.jp"},
      {"会社名：テスト", "OFFICE", "テスト"},
      {"部署：総務", "OFFICE", "総務"},
      {"担当：山田", "NAME", "山田"},
      {"NAME: Taro Yamada", "NAME", "Taro Yamada"},
      {"フリガナ：ヤマダ タロウ", "KANA", "ヤマダ タロウ"},
      {"役職：部長", "POST", "部長"},
      // The text before the label stays in the line.
      {"ご担当 担当：山田\r\nよろしく", "", "ご よろしく"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, LabelledNumbersTakeTheDigitsAfterTheLabel) {
  const Case cases[] = {
      // "TEL" comes before "TEL&FAX", so it takes such a line.
      {"TEL&FAX 03-1111-2222", "TEL", "03-1111-2222"},
      {"TEL&FAX 03-1111-2222", "FAX", ""},
      // The label inside a word is found; the letters before it stay.
      {"HOTEL 03-1234-5678\r\nよろしく", "TEL", "03-1234-5678"},
      {"HOTEL 03-1234-5678\r\nよろしく", "", "HO よろしく"},
      // No digits after the label: the label and the words go, TEL holds a space and no bare
      // number is taken.
      {"TEL お問い合わせください\r\n03-1234-5678\r\nよろしく", "TEL", ""},
      {"TEL お問い合わせください\r\n03-1234-5678\r\nよろしく", "", "03-1234-5678 よろしく"},
      // A space ends the number; the text after it stays.
      {"〒 100-0001 東京都千代田区", "ZIP", "100-0001"},
      {"〒 100-0001 東京都千代田区", "ADDRESS1", "東京都千代田区"},
      {"TEL 03 1234 5678\r\nよろしく", "TEL", "03"},
      {"TEL 03 1234 5678\r\nよろしく", "", "1234 5678 よろしく"},
      {"【TEL】03-1111-2222\r\nよろしく\r\nお願いします", "", "よろしく お願いします"},
      {"TEL:03-1111-2222（代表）\r\nよろしく", "TEL", "03-1111-2222("},
      {"TEL:03-1111-2222（代表）\r\nよろしく", "", "代表) よろしく"},
      {"PHONE +81-3-1234-5678", "TEL", "+81-3-1234-5678"},
      {"℡03-1111-2222", "TEL", "03-1111-2222"},
      {"tel 03-1111-2222\r\nTEL 03-3333-4444", "TEL", "03-1111-2222 03-3333-4444"},
      {"郵便番号：100-0001", "ZIP", "100-0001"},
      {"ID番号：12345", "ID", "12345"},
  };
  EXPECT_CASES(cases);
}

// A label is found where it first stands in the line as it is after each take: behind a partial
// match of itself, behind a longer label starting with it, or twice in one line (each label of a
// list is taken once a line, at its first place).
TEST(AnalyzeAddressText, LabelsAreFoundWhereTheyFirstStandAfterEachTake) {
  const Case cases[] = {
      {"TTEL 03-1111-2222", "TEL", "03-1111-2222"},
      {"TTEL 03-1111-2222", "NAME", "T"},
      {"ＴＥＬ：03-1234-5678 TEL 0120-000-000", "TEL", "0120-000-000 03-1234-5678"},
      {"ＦＡＸ03-1111 FAX 06-2222", "FAX", "06-2222 03-1111"},
      {"メールメールアドレス a@b.jp", "MAIL", "a@b.jp"},
      {"メールメールアドレス a@b.jp", "NAME", "メール"},
      {"住 住所 東京都港区1-1", "ADDRESS1", "東京都港区1-1"},
      {"住 住所 東京都港区1-1", "NAME", "住"},
      {"TEL 03-1111 TEL 06-2222", "TEL", "03-1111"},
      {"TEL 03-1111 TEL 06-2222", "NAME", "TEL 06-2222"},
      {"営業時間 10時 営業時間 11時", "SHOPTIME", "10時 営業時間 11時"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, MailAndWebAddresses) {
  const Case cases[] = {
      {"MAIL: taro@example.net", "MAIL", "taro@example.net"},
      {"E-MAIL taro@example.net", "MAIL", "taro@example.net"},
      {"E-MAIL taro@example.net", "NAME", ""},
      {"山田 MAIL:taro@example.net", "MAIL", "taro@example.net"},
      {"山田 MAIL:taro@example.net", "NAME", "山田"},
      // The address before the word: the whole line is the value.
      {"taro@example.net (MAIL)", "MAIL", "taro@example.net (MAIL)"},
      // "MAIL." is a host name, not the word.
      {"info@mail.example.net\r\nよろしく", "MAIL", ""},
      {"info@mail.example.net\r\nよろしく", "", "info@mail.example.net よろしく"},
      {"MAIL: info@mail.example.net", "MAIL", "info@mail.example.net"},
      // The address before the word and a label form after it: the line is cut at the form.
      {"x@y.net E-MAIL\r\nよろしく", "MAIL", "x@y.net E-MAIL"},
      {"x@y.net E-MAIL\r\nよろしく", "", "x@y.net よろしく"},
      // A mail label with only a colon leaves a space in MAIL, which becomes the name and blocks the
      // one-line-left rule.
      {"メール:\r\n山田", "NAME", ""},
      {"メール:\r\n山田", "", "山田"},
      // A line with a domain ending, "@" and "." is an address whole; the name in front of it is
      // split off when no name was found.
      {"連絡先 taro@example.co.jp", "MAIL", "taro@example.co.jp"},
      {"連絡先 taro@example.co.jp", "NAME", "連絡先"},
      {"山田 taro@example.com", "NAME", "山田"},
      {"山田 taro@example.com", "MAIL", "taro@example.com"},
      // Web addresses, the secure form included; text in front is dropped.
      {"URL:http://example.com/", "URL", "http://example.com/"},
      {"URL: www.example.com/", "URL", ": www.example.com/"},
      {"ホームページ https://example.jp/", "URL", "https://example.jp/"},
      {"ホームページ https://example.jp/", "NAME", ""},
      {"ホームページ https://example.jp/\r\nよろしく\r\nお願いします", "", "よろしく お願いします"},
      {"web: HTTPS://EXAMPLE.ORG/shop", "URL", "HTTPS://EXAMPLE.ORG/shop"},
      {"URL https://a.jp/", "URL", "https://a.jp/"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, ShopDetails) {
  const Case cases[] = {
      {"定休日：月曜日", "SHOPDATE", "月曜日"},
      {"月曜休み", "SHOPDATE", "月曜休み"},
      {"月曜休む予定\r\nよろしく", "SHOPDATE", ""},
      {"営業時間 10:00～20:00", "SHOPTIME", "10:00～20:00"},
      // "アクセス" comes before "アクセス方法" and shadows it.
      {"アクセス方法：駅から徒歩5分", "SHOPMICHI", "方法:駅から徒歩5分"},
      {"駐車場：あり", "SHOPCAR", "あり"},
      {"お店のジャンル：日本料理", "SHOPCATEGORY", "和"},
      {"お店のジャンル：スパゲッティ", "SHOPCATEGORY", "パスタ"},
      {"お店のジャンル：日本料理店", "SHOPCATEGORY", "日本料理店"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, CompaniesShopsAndDepartments) {
  const Case cases[] = {
      {"東京大学 東京都文京区本郷7-3-1", "OFFICE", "東京大学 東京都文京区本郷7-3-1"},
      {"東京大学 東京都文京区本郷7-3-1", "ADDRESS1", ""},
      // A line ending in 屋 is a shop, even the city 名古屋.
      {"愛知県名古屋", "OFFICE", "愛知県名古屋"},
      {"愛知県名古屋", "ADDRESS1", ""},
      {"テスト商店", "OFFICE", "テスト商店"},
      {"10時開店\r\nよろしく", "OFFICE", ""},
      {"10時開店\r\nよろしく", "", "10時開店 よろしく"},
      {"営業部 部長", "OFFICE", "営業部 部長"},
      {"社名 テスト株式会社", "OFFICE", "テスト株式会社"},
      // The trailing "/" goes from values set whole, not from accumulated ones.
      {"テスト商事/", "OFFICE", "テスト商事/"},
      {"テスト商事/", "TOP", "テスト商事"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, AddressLines) {
  const Case cases[] = {
      {"東京都港区六本木1-1 六本木ヒルズ森タワー", "ADDRESS1", "東京都港区六本木1-1"},
      {"東京都港区六本木1-1 六本木ヒルズ森タワー", "ADDRESS2", "六本木ヒルズ森タワー"},
      {"東京都港区\r\n港区六本木1-1", "ADDRESS1", "東京都港区"},
      {"東京都港区\r\n港区六本木1-1", "ADDRESS2", "港区六本木1-1"},
      {"東京都港区六本木1-1\r\n六本木ビル3F", "ADDRESS1", "東京都港区六本木1-1"},
      {"東京都港区六本木1-1\r\n六本木ビル3F", "ADDRESS2", "六本木ビル3F"},
      {"メゾン青山 101号室", "ADDRESS2", "メゾン青山 101号室"},
      // A region marker in first place does not count.
      {"市民会館前\r\nよろしく", "ADDRESS1", ""},
      {"下町商店街", "ADDRESS1", "下町商店街"},
      // A postal code directly in front of the address, or split off by the last space.
      {"100-0001東京都千代田区千代田1-1", "ZIP", "100-0001"},
      {"100-0001東京都千代田区千代田1-1", "ADDRESS1", "東京都千代田区千代田1-1"},
      {"100-0001 東京都千代田区千代田1-1", "ADDRESS1", "100-0001"},
      {"100-0001 東京都千代田区千代田1-1", "ADDRESS2", "東京都千代田区千代田1-1"},
      {"100-0001 東京都千代田区千代田1-1", "ZIP", "100-0001"},
      {"所在地し大阪市", "ADDRESS1", "し大阪市"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, NameGuesses) {
  const Case cases[] = {
      {"山田太郎", "NAME", "山田太郎"},
      {"山田太郎", "TOP", "山田太郎"},
      // Too short for the surname search, but the only line left.
      {"田中", "NAME", "田中"},
      {"山田太\r\nよろしく", "NAME", ""},
      // The first entry in list order wins, wherever it stands; three-character names first.
      {"高橋 鈴木", "NAME", "鈴木"},
      {"高橋 鈴木", "", "高橋"},
      {"佐藤 佐々木", "NAME", "佐々木"},
      {"宛先 □橋様", "NAME", "□橋様"},
      {"あ鈴木です\r\nよろしく", "NAME", ""},
      {"山田太郎\r\n鈴木一郎", "NAME", "山田太郎"},
      {"山田太郎\r\n鈴木一郎", "", "鈴木一郎"},
      // Every line holding 子 gives its name.
      {"花子\r\n桃子です", "NAME", "花子 桃子"},
      {"花子\r\n桃子です", "", "です"},
      // The one line left is set whole, so its trailing "/" goes unless a space follows it.
      {"x/ MAIL a@b.com\r\nTEL 03 〒100", "NAME", "x/"},
      {"abc/", "NAME", "abc"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, FamilyNamesWithARegionMarkerAreNames) {
  const Case cases[] = {
      // A listed family name, blanks (ASCII or ideographic), then a given name of 1 to 4 characters.
      {"木村 花子", "NAME", "木村 花子"},
      {"木村 花子", "ADDRESS1", ""},
      {"木村 花子", "ADDRESS2", ""},
      {"中村　一郎", "NAME", "中村 一郎"},
      {"  西村   健  ", "NAME", "西村   健"},
      {"田村 まさみち", "NAME", "田村 まさみち"},
      {"市川 翔", "NAME", "市川 翔"},
      {"株式会社テスト\r\n北村 太郎\r\n東京都港区芝1-1", "NAME", "北村 太郎"},
      {"株式会社テスト\r\n北村 太郎\r\n東京都港区芝1-1", "ADDRESS1", "東京都港区芝1-1"},
      {"松村 花子\r\n〒100-0001\r\n東京都千代田区千代田1-1", "NAME", "松村 花子"},
      {"野村 陽子 様", "ADDRESS1", "野村 陽子"},
      // Other lines with a marker stay addresses.
      {"名古屋市中村区名駅1-1-1", "ADDRESS1", "名古屋市中村区名駅1-1-1"},
      {"名古屋市中村区名駅1-1-1", "NAME", ""},
      {"中村区役所", "ADDRESS1", "中村区役所"},
      {"中村区 役所", "ADDRESS1", "中村区"},
      {"中村 1-2", "ADDRESS1", "中村"},
      {"中村 12", "ADDRESS1", "中村"},
      {"中村 五郎太郎次", "ADDRESS1", "中村"},
      {"中村町 一丁目", "ADDRESS1", "中村町"},
      {"今村", "ADDRESS1", "今村"},
      {"岡村市 花子", "ADDRESS1", "岡村市"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, AReadingInBracketsAfterTheNameIsNoPartOfIt) {
  constexpr char kRomanised[] =
      "株式会社サンプル 営業部\r\n鈴木 一郎 (Suzuki Ichiro)\r\n〒530-0001 大阪府大阪市北区梅田1-1-3";
  const Case cases[] = {
      {kRomanised, "NAME", "鈴木 一郎"},
      {kRomanised, "KANA", ""},
      {kRomanised, "ADDRESS1", "大阪府大阪市北区梅田1-1-3"},
      {"鈴木 一郎（すずき いちろう）\r\n大阪府大阪市北区梅田1-1-3", "NAME", "鈴木 一郎"},
      {"鈴木 一郎（すずき いちろう）\r\n大阪府大阪市北区梅田1-1-3", "KANA", "すずき いちろう"},
      {"鈴木一郎(ｽｽﾞｷ ｲﾁﾛｳ)", "KANA", "ｽｽﾞｷ ｲﾁﾛｳ"},
      // A kana found under its label wins over the bracket.
      {"フリガナ：スズキ\r\n鈴木 一郎 (すずき)", "KANA", "スズキ"},
      {"フリガナ：スズキ\r\n鈴木 一郎 (すずき)", "NAME", "鈴木 一郎"},
      {"山田 太郎 / Taro Yamada\r\n東京都千代田区千代田1-1", "NAME", "山田 太郎"},
      {"氏名：Taro Yamada／山田 太郎", "NAME", "山田 太郎"},
      {"NAME: Taro Yamada / T. Yamada", "NAME", "Taro Yamada / T. Yamada"},
      // Other brackets stay.
      {"氏名：山田太郎(代表)", "NAME", "山田太郎(代表)"},
      {"氏名：(すずき)", "NAME", "(すずき)"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, BarePhoneAndPostalCodes) {
  const Case cases[] = {
      {"123-4567", "TEL", "123-4567"},
      {"123-4567", "ZIP", ""},
      {"TEL 03-1111-2222\r\n123-4567", "ZIP", "123-4567"},
      {"(03)1234-5678\r\nよろしく", "TEL", "(03)1234-5678"},
      {"090-1234-56789\r\nよろしく", "TEL", "090-1234-56789"},
      {"0120-123-456789\r\nよろしく", "TEL", ""},
      {"123456\r\nよろしく", "TEL", ""},
      {"1234567\r\nよろしく", "TEL", "1234567"},
  };
  EXPECT_CASES(cases);
}

TEST(AnalyzeAddressText, SelectionOfTheRemainder) {
  const Case cases[] = {
      {"あいう\r\nかきく\r\nさしす", "CRLF", "あいう\r\nかきく\r\nさしす\r\n"},
      {"あいう\r\nかきく\r\nさしす", "", "あいう かきく さしす"},
      {"あいう\r\nかきく\r\nさしす", "crlf", "あいう\r\nかきく\r\nさしす\r\n"},
      {"あいう\r\nかきく\r\nさしす", "REMARKS", ""},
      // Each line is followed by its separator, so a final "/" is not the last character.
      {"あいう/\r\nかきく/", "", "あいう/ かきく/"},
      {"あいう/\r\nかきく/", "CRLF", "あいう/\r\nかきく/\r\n"},
  };
  EXPECT_CASES(cases);
}

// Texts mixing every kind of line, for the checks that hold for any text.
std::vector<Text> GeneratedTexts() {
  const char* pieces[] = {"株式会社テスト",
                          "山田太郎",
                          "〒100-0001",
                          "東京都港区",
                          "TEL:03-1111-2222",
                          "FAX 03",
                          "taro@example.jp",
                          "MAIL: x@y.net",
                          "URL",
                          "https://a.jp/",
                          "> ",
                          "■",
                          "住所：",
                          "子",
                          "123-4567",
                          " ",
                          "/",
                          "，",
                          ",",
                          "\t",
                          "【",
                          "】",
                          "ビル",
                          "佐々木",
                          "□橋",
                          "定休日",
                          "休む",
                          "営業",
                          "屋",
                          "店",
                          "ﾌﾘｶﾞﾅ",
                          "\r",
                          "\n",
                          "\r\n"};
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(0, 30);
  std::vector<Text> out;
  for (int n = 0; n < 400; ++n) {
    std::string s;
    for (int k = count(rng); k > 0; --k) s += pieces[pick(rng)];
    out.push_back(T(s));
  }
  return out;
}

TEST(AnalyzeAll, AnswersEveryTagAsOneCallPerTag) {
  std::vector<Text> texts = GeneratedTexts();
  texts.push_back(T(kSignature));
  for (const Text& t : texts) {
    const Analysis a = AnalyzeAll(t);
    for (const char* tag : kAllTags)
      ASSERT_EQ(a.Get(T(tag)), AnalyzeAddressText(t, T(tag))) << text::ToUtf8(t) << " / " << tag;
  }
}

// A field asked by its tag's number answers as Get; a tag that answers nothing has no number.
TEST(AnalyzeAll, FieldsByTagNumberAnswerAsGet) {
  std::vector<Text> texts = GeneratedTexts();
  texts.push_back(T(kSignature));
  Text scratch;
  for (const Text& t : texts) {
    const Analysis a = AnalyzeAll(t);
    for (const char* tag : kAllTags) {
      const std::size_t number = Analysis::TagNumber(T(tag));
      if (number == TextView::npos) {
        ASSERT_EQ(a.Get(T(tag)), Text()) << tag;
        continue;
      }
      ASSERT_LT(number, std::size(kTags)) << tag;
      ASSERT_EQ(Text(a.Field(number, scratch)), a.Get(T(tag))) << text::ToUtf8(t) << " / " << tag;
    }
  }
  EXPECT_EQ(Analysis::TagNumber(U"e-mail"), Analysis::TagNumber(U"MAIL"));
  EXPECT_EQ(Analysis::TagNumber(U"NOSUCHTAG"), TextView::npos);
}

// One analysis run again over texts long and short answers as a fresh one; a copy kept of it is
// left alone.
TEST(AnalyzeAll, AnAnalysisRunAgainAnswersAsAFreshOne) {
  std::vector<Text> texts = GeneratedTexts();
  texts.push_back(T(kSignature));
  texts.push_back(Text());
  Analysis again;
  for (const Text& t : texts) {
    again.Analyze(t);
    const Analysis fresh = AnalyzeAll(t);
    for (const char* tag : kAllTags) ASSERT_EQ(again.Get(T(tag)), fresh.Get(T(tag))) << text::ToUtf8(t) << " / " << tag;
  }
  again.Analyze(T(kSignature));
  const Analysis kept = again;
  again.Analyze(T("鈴木花子"));
  EXPECT_EQ(text::ToUtf8(kept.Get(U"NAME")), text::ToUtf8(AnalyzeAll(T(kSignature)).Get(U"NAME")));
  EXPECT_EQ(text::ToUtf8(again.Get(U"NAME")), "鈴木花子");
}

TEST(AnalyzeAll, PausesOnceBeforeEachLine) {
  struct PauseCase {
    const char* input;
    int lines;
  } const cases[] = {{"", 1}, {"a", 1}, {"a\r\nb\r\n", 3}, {"a\nb\rc", 1}, {kSignature, 8}};
  for (const PauseCase& c : cases) {
    int calls = 0;
    AnalyzeAll(T(c.input), [&calls] { ++calls; });
    EXPECT_EQ(calls, c.lines) << c.input;
  }
}

TEST(AnalyzeAll, OddCharactersAndLongLinesGiveAnAnswer) {
  Text control;
  for (char32_t c = 0; c < 0x20; ++c) control += c;
  control += U"\uFFFD\U0010FFFF\U00020BB7 山田太郎";
  EXPECT_EQ(AnalyzeAddressText(control, U"NAME"), U"山田太郎");

  // Long lines: every step walks them a bounded number of times.
  Text labels;
  while (labels.size() < 200000) labels += U"TEL 住所 MAIL@ 鈴木 ";
  EXPECT_EQ(AnalyzeAddressText(labels, U"TEL"), U"");
  Text spaced;
  while (spaced.size() < 200000) spaced += U"あ ";
  spaced += U"鈴木";
  const Analysis a = AnalyzeAll(spaced);
  EXPECT_EQ(a.Get(U"NAME"), U"鈴木");
  EXPECT_EQ(a.Get(U"").size(), 199999u);
}

TEST(ClipboardHelpText, IsTheUsageMessageWithBothWordsInserted) {
  const Text expected =
      T("＜クリップボード解析機能＞\r\n"
        "\r\n"
        "  インターネットやメールなどで送られてきた住所情報を\r\n"
        "  を自動解析して、画面上の各項目に自動的にセットできます。\r\n"
        "\r\n"
        "  住所情報をクリップボードに保管（Ctrl+c)して、このボタンを押してください。\r\n"
        "\r\n"
        "  クリップボードに保管した先頭行が氏名として保管されます。\r\n"
        "  住所や電話番号があれば、適当に解釈してセットします。\r\n"
        "  解析結果が間違っていることもあるので、内容を手で直してから追加登録してください。\r\n"
        "\r\n"
        "  クリップボードへの保管方法は、マウスで範囲選択して、\r\n"
        "  Ctrlキーを押したままで、Cのキーを押せばできます。\r\n");
  EXPECT_EQ(ClipboardHelpText(U"住所情報", U"氏名"), expected);
}

}  // namespace
}  // namespace roviva::analyser
