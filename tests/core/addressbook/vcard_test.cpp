/*
 * Sends vCard text through the address book import and checks the rows written, the messages told
 * and the charset guesses behind them. In the VCardFiles tests Import puts the bytes into a
 * scratch file and imports it into the work file, and Rows reads that file back, so a test has to
 * import before it asks for rows. The messages gather in the one user member for a whole test,
 * which is why loops clear them between cases. Other tests call the property and charset functions
 * directly, and the last one checks how VCardOf folds its lines.
 */
#include "core/addressbook/vcard_reader.h"

#include <gtest/gtest.h>

#include <map>

#include "core/addressbook/csv_import.h"
#include "core/addressbook/vcard_internal.h"
#include "core/addressbook/vcard_writer.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::FieldsOf;
using testing::LinesOf;
using testing::RecordingUser;
using testing::ScratchDir;
using testing::U8;
using namespace std::string_literals;

// dir is declared first because work is made from it. A successful import replaces the rows of the
// one before, so cases run in a loop each see their own rows alone.
class VCardFiles : public ::testing::Test {
 protected:
  ScratchDir dir{"vcard"};
  RecordingUser user;
  std::string work = dir.Path("roviva.csv");
  ImportResult Import(const std::string& name, const std::string& bytes) {
    return ImportCsvAddressBook(dir.Write(name, bytes), work, user);
  }
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> rows;
    const std::vector<Text> lines = LinesOf(work);
    // Starts at 1 to leave out the heading, so that row 0 is the first card read.
    for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(FieldsOf(lines[i]));
    return rows;
  }
};

// The text must be wholly within code page 932, since the encoded result is dereferenced
// unchecked.
std::string Sjis(const char* utf8) {
  return *text::EncodeCp932(text::T(utf8));
}

// Quoted-printable of bytes, every byte written as =XX.
std::string Qp(const std::string& bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The loop takes the bytes as unsigned char, because a negative char would index outside the
  // digits. The byte 0xE4 gives 14 and 4, written as =E4.
  for (const unsigned char b : bytes) out += "="s + hex[b >> 4] + hex[b & 15];
  return out;
}

TEST_F(VCardFiles, EachVersionAndEncodingGivesItsFields) {
  using Expected = std::map<int, std::string>;
  // The keys of fields are counted from 1, unlike the indices of a row.
  struct Case {
    const char* what;
    std::string card;
    Expected fields;
  };
  // In the first card, unfolding drops the line break and the one blank after it, so 続き and の折り返し
  // join without a gap. The HOME address wins although it comes second. In the handset's card,
  // 向ケ丘遊園 is 10 bytes of Shift-JIS, 30 characters in quoted-printable; cutting at 21 leaves 7
  // bytes, so the soft break falls inside the fourth character and the bytes must be joined before
  // they are decoded. In the folded picture, TEL:999 follows a soft break and so belongs to the
  // picture, which is why field 6 must be empty.
  const Case cases[] = {
      {"3.0 in UTF-8, Apple's phonetic names, a folded note, a HOME address after a WORK one",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\nFN:山田 太郎\r\nX-PHONETIC-LAST-NAME:ヤマダ\r\n"
       "X-PHONETIC-FIRST-NAME:タロウ\r\nORG:山田商事;営業部\r\nTITLE:課長\r\n"
       "item1.ADR;TYPE=WORK:;;丸の内1-1;千代田区;東京都;100-0005;日本\r\n"
       "ADR;TYPE=HOME:;ハイツ101;西新宿2−8−1;新宿区;東京都;160-0023;日本\r\n"
       "TEL;TYPE=CELL:090-1111-2222\r\nTEL;TYPE=HOME,VOICE:03-1111-2222\r\nTEL;TYPE=WORK:03-3333-4444\r\n"
       "TEL;TYPE=WORK,FAX:03-3333-4445\r\nEMAIL;TYPE=INTERNET:taro@example.jp\r\nEMAIL:t2@example.jp\r\n"
       "NOTE:一行目\\n二行目\\, 続き\r\n の折り返し\r\nURL:https://example.jp\r\nBDAY:1970-01-02\r\nEND:VCARD\r\n",
       {{1, "ﾔﾏﾀﾞ ﾀﾛｳ"},
        {2, "私用"},
        {3, "山田 太郎"},
        {5, "090-1111-2222"},
        {6, "03-1111-2222"},
        {8, "山田商事 営業部"},
        {9, "03-3333-4444"},
        {10, "160-0023"},
        {11, "東京都新宿区西新宿2－8－1"},  // U+2212 as its code page 932 neighbour
        {12, "ハイツ101"},
        {13, "taro@example.jp"},
        {14, "一行目 二行目, 続きの折り返し"},
        {16, "03-3333-4445"},
        {17, "1970/01/02"},
        {19, "t2@example.jp"},
        {20, "https://example.jp"},
        {21, "課長"}}},
      {"2.1 from a Japanese handset: Shift-JIS, quoted-printable with soft breaks, SOUND;X-IRMC-N",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=SHIFT_JIS:" + Sjis("鈴木;花子") +
           "\r\nSOUND;X-IRMC-N;CHARSET=SHIFT_JIS:" + Sjis("ｽｽﾞｷ;ﾊﾅｺ;;;") +
           "\r\nADR;HOME;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:;;" + Qp(Sjis("向ケ丘遊園")).substr(0, 21) +
           "=\r\n" + Qp(Sjis("向ケ丘遊園")).substr(21) + ";" + Qp(Sjis("川崎市")) + ";" + Qp(Sjis("神奈川県")) +
           ";214-0014;\r\nTEL;CELL:080-1234-5678\r\nEND:VCARD\r\n",
       {{1, "ｽｽﾞｷ ﾊﾅｺ"}, {3, "鈴木 花子"}, {5, "080-1234-5678"}, {10, "214-0014"}, {11, "神奈川県川崎市向ケ丘遊園"}}},
      {"a picture in quoted-printable, folded and with soft breaks, is passed over whole",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:a;b\r\nPHOTO;ENCODING=QUOTED-PRINTABLE:=41\r\n =42=\r\nTEL:999\r\n"
       "PHOTO;ENCODING=BASE64;TYPE=JPEG:QUJD\r\n REVG\r\n\r\nTEL;CELL:090\r\nEND:VCARD\r\n",
       {{3, "a b"}, {5, "090"}, {6, ""}}},
      {"a picture of 10 MB on one line",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:c;d\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + std::string(10 << 20, 'A') +
           "\r\nTEL;TYPE=CELL:080\r\nEND:VCARD\r\n",
       {{3, "c d"}, {5, "080"}}},
      {"4.0: quoted types, tel: values, a company only, a WORK address taken for want of a HOME one",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:株式会社テスト\r\nORG:株式会社テスト\r\n"
       "ADR;TYPE=\"work\":;;本町1;大阪市中央区;大阪府;541-0053;\r\nTEL;VALUE=uri;TYPE=\"work,voice\":tel:06-1234-"
       "5678\r\n"
       "END:VCARD\r\n",
       {{3, "株式会社テスト"}, {8, "株式会社テスト"}, {9, "06-1234-5678"}, {11, "大阪府大阪市中央区本町1"}}},
      {"2.1 from Outlook: a LABEL in quoted-printable with a soft break is passed over, the HOME address after "
       "it is read",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;John\r\nADR;WORK:;;丸の内1;千代田区;東京都;100-0005;\r\n"
       "LABEL;WORK;ENCODING=QUOTED-PRINTABLE:=E4=B8=B8=0D=0A=\r\n100-0005\r\n"
       "ADR;HOME:;;桜丘町26;渋谷区;東京都;150-8512;\r\nEND:VCARD\r\n",
       {{3, "Doe John"}, {10, "150-8512"}, {11, "東京都渋谷区桜丘町26"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user.told.clear();
    const ImportResult r = Import("c.vcf", c.card);
    ASSERT_TRUE(r);
    // None of these cards may cause a message: properties passed over, such as a picture or a
    // LABEL, are not reported.
    EXPECT_TRUE(user.told.empty()) << (user.told.empty() ? "" : user.told[0].first);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // Fields not listed for a card go unchecked, so a field that must stay empty has to be listed
    // with an empty text.
    for (const auto& [f, v] : c.fields) EXPECT_EQ(rows[0][static_cast<std::size_t>(f - 1)], v) << "field " << f;
  }
}

// Each field goes where its meaning puts it, whatever slot or label the writer used.
TEST_F(VCardFiles, FieldsGoByTheirMeaning) {
  using enum Column;
  // Several cases show that a number can be placed only when the whole card has been read. item1's
  // number comes before the label that makes it a home fax. In the birthday case the home fax 03-2
  // comes first, but BDAY later takes 予備 (Spare), and 03-3 takes the work fax column. What is left
  // goes behind the note, work before home: "メモ FAX 03-4 FAX 03-2".
  struct Case {
    const char* what;
    std::string body;  // the properties between VERSION and END
    std::map<Column, std::string> fields;
  } cases[] = {
      {"an address in the extended part alone is the street (a Japanese handset, Gmail)",
       "N:a;b\r\nADR;HOME:;東京都渋谷区桜丘町26-1;;;;150-8512;\r\n",
       {{Zip, "150-8512"}, {Address1, "東京都渋谷区桜丘町26-1"}, {Address2, ""}}},
      {"SORT-AS gives the reading, in either separator, its hiragana as the katakana of カナ名",
       "N;SORT-AS=\"あんどう;ろいど\":安藤;ロイド;;;\r\n",
       {{Kana, "ｱﾝﾄﾞｳ ﾛｲﾄﾞ"}, {Name, "安藤 ロイド"}}},
      {"SORT-AS of a company card",
       "FN:グーグル\r\nORG;SORT-AS=\"ぐーぐる\":グーグル\r\n",
       {{Kana, "ｸﾞｰｸﾞﾙ"}, {Name, "グーグル"}}},
      {"a phonetic name wins over SORT-AS met after it",
       "X-PHONETIC-LAST-NAME:アンドウ\r\nN;SORT-AS=\"あんどう,ろいど\":安藤;ロイド;;;\r\n",
       {{Kana, "ｱﾝﾄﾞｳ ﾛｲﾄﾞ"}}},
      {"a list of middle names", "N:Doe;John;Richter,James, Paul;;\r\n", {{Name, "Doe John Richter James Paul"}}},
      {"an escaped comma stays", "N:Doe;John;Richter\\, James;;\r\n", {{Name, "Doe John Richter, James"}}},
      {"a fax known by its group's label, the label before or after it",
       "N:a;b\r\nitem1.TEL:03-1111-0001\r\nitem1.X-ABLabel:homeFax\r\nitem2.X-ABLabel:_$!<WorkFAX>!$_\r\n"
       "item2.TEL:03-1111-0002\r\nTEL;TYPE=CELL:090-1\r\n",
       {{Tel, "090-1"}, {Spare, "03-1111-0001"}, {OfficeFax, "03-1111-0002"}}},
      {"the birthday keeps 予備, a second work fax goes to 備考, then the home fax",
       "N:a;b\r\nTEL;TYPE=HOME,FAX:03-2\r\nBDAY:19800322\r\nTEL;TYPE=WORK,FAX:03-3\r\nTEL;TYPE=WORK,FAX:03-4\r\n"
       "NOTE:メモ\r\n",
       {{Spare, "1980/03/22"}, {OfficeFax, "03-3"}, {Note, "メモ FAX 03-4 FAX 03-2"}}},
      {"a fax of no kind takes the free fax column",
       "N:a;b\r\nTEL;TYPE=FAX:03-5\r\nTEL;TYPE=FAX:03-6\r\n",
       {{OfficeFax, "03-5"}, {Spare, "03-6"}}},
      {"a pager number goes to 番号, not to 電話",
       "N:a;b\r\nTEL;TYPE=PAGER:0201\r\nTEL;TYPE=HOME:03-7\r\n",
       {{Tel, ""}, {HomeTel, "03-7"}, {Number, "0201"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user.told.clear();
    // The body is wrapped as a 3.0 card here, so a case holds just the properties it is about.
    ASSERT_EQ(Import("m.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\n" + c.body + "END:VCARD\r\n")->rows, 1u);
    EXPECT_TRUE(user.told.empty()) << (user.told.empty() ? "" : user.told[0].first);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // FieldNumber counts from 1 and the row from 0.
    for (const auto& [col, v] : c.fields) EXPECT_EQ(rows[0][FieldNumber(col) - 1], v) << U8(ColumnHeading(col));
  }
}

// ADR's parts are joined as a CSV's are: one run, Latin ones in Western order, blanks on request.
TEST_F(VCardFiles, AddressPartsAreOneRun) {
  // The parts come in the card's order of street, city, prefecture, and a Japanese address is
  // turned round to begin with the prefecture. The Latin one keeps its order and gets blanks even
  // without the option. Neither the postal code nor the country becomes part of the address.
  struct Case {
    const char* adr;
    bool blank;
    const char* address1;
  } cases[] = {
      {";;上巴町2561番地;京都市中京区;京都府;604-0000;", false, "京都府京都市中京区上巴町2561番地"},
      {";;上巴町2561番地;京都市中京区;京都府;604-0000;", true, "京都府 京都市中京区 上巴町2561番地"},
      {";;1-2-3 Shibakoen;Minato-ku;Tokyo;105-0011;Japan", false, "1-2-3 Shibakoen Minato-ku Tokyo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adr);
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:a;b\r\nADR:" + std::string(c.adr) + "\r\nEND:VCARD\r\n";
    ASSERT_EQ(
        ImportCsvAddressBook(dir.Write("adr.vcf", card), work, user, ImportOptions{.addressPartsBlank = c.blank})->rows,
        1u);
    // Index 10 is the first address field, number 11 in the tables counted from 1.
    EXPECT_EQ(Rows()[0][10], c.address1);
  }
}

// Bad cards are told, naming each, and left out; every good card around them is read.
TEST_F(VCardFiles, BadCardsLoseNoGoodOne) {
  const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:良い人\r\nN:良い;人;;;\r\nEND:VCARD\r\n";
  struct Case {
    const char* what;
    std::string bad;
    const char* message;
  } cases[] = {
      {"no END", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:終わらない人\r\n",
       "2件目の連絡先「終わらない人」(6行目から)：END:VCARDがありません"},
      {"a 10 MB line", "BEGIN:VCARD\r\nFN:長い人\r\nNOTE:" + std::string(10 << 20, 'x') + "\r\nEND:VCARD\r\n",
       "2件目の連絡先「長い人」(6行目から)：1行が長すぎます"},
      {"broken quoted-printable",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:壊れた人\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=8Z=41\r\nEND:VCARD\r\n",
       "「壊れた人」(6行目から)：quoted-printableの符号が壊れています"},
      {"an unknown charset", "BEGIN:VCARD\r\nFN:謎の人\r\nN;CHARSET=EBCDIC-JP:x;y\r\nEND:VCARD\r\n",
       "「謎の人」(6行目から)：文字コード「EBCDIC-JP」は読めません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user.told.clear();
    // The bad card between two good ones, and once more at the end where no END is the file's end.
    const ImportResult r = Import("bad.vcf", good + c.bad + good);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows, 2u);
    // Exactly one card is skipped and one message told, even for the 10 MB line, so a bad card
    // does not break up into several failures.
    EXPECT_EQ(r->skipped, 1u);
    ASSERT_EQ(user.told.size(), 1u);
    EXPECT_NE(user.told[0].first.find(c.message), std::string::npos) << user.told[0].first;
    EXPECT_NE(user.told[0].first.find("この連絡先は読み込みません"), std::string::npos);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "良い 人");
    EXPECT_EQ(rows[1][2], "良い 人");
  }
  user.told.clear();
  // Here the card is ended by the end of the file instead of by another BEGIN. The good card
  // before it is still written.
  EXPECT_EQ(Import("cut.vcf", good + "BEGIN:VCARD\r\nFN:最後\r\n")->rows, 1u);
  ASSERT_EQ(user.told.size(), 1u);
  EXPECT_NE(user.told[0].first.find("「最後」"), std::string::npos);
}

// Every card of a file is written, or named in a message: a card of marks alone is a person, one
// ending in a property passed over keeps its END, and one with nothing that is read is told.
TEST_F(VCardFiles, EveryCardIsWrittenOrNamed) {
  const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:良い;人;;;\r\nEND:VCARD\r\n";
  struct Case {
    const char* what;
    std::string card;  // the second card of three, beginning on line 5
    std::size_t rows;
    const char* message;  // nullptr: nothing told
  } cases[] = {
      {"a quoted-printable label with a soft break before END",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:札;人\r\nLABEL;ENCODING=QUOTED-PRINTABLE:a=0D=0A=\r\nb\r\nEND:VCARD\r\n", 3,
       nullptr},
      {"the marks of a season alone", "BEGIN:VCARD\r\nVERSION:3.0\r\nX-ROVIVA-SEASON:2026;送受\r\nEND:VCARD\r\n", 3,
       nullptr},
      {"a picture alone", "BEGIN:VCARD\r\nVERSION:3.0\r\nPHOTO;ENCODING=b;TYPE=JPEG:QUJD\r\nEND:VCARD\r\n", 2,
       "2件目の連絡先(5行目から)には、読み込める項目がありません。この連絡先は読み込みません。"},
      {"an address of its country alone", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nADR:;;;;;;日本\r\nEND:VCARD\r\n", 2,
       "2件目の連絡先(5行目から)には、読み込める項目がありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user.told.clear();
    const ImportResult r = Import("every.vcf", good + c.card + good);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rows, c.rows);
    // The rule behind the test: of the three cards, those not written are counted as skipped, so
    // none vanishes silently.
    EXPECT_EQ(r->rows + r->skipped, 3u);
    if (c.message) {
      ASSERT_EQ(user.told.size(), 1u);
      EXPECT_NE(user.told[0].first.find(c.message), std::string::npos) << user.told[0].first;
    } else {
      // The text after << is evaluated only when the check fails, and then told has a first
      // element.
      EXPECT_TRUE(user.told.empty()) << user.told[0].first;
    }
  }
  // Row counts alone would not show that the marks arrived, so the card of marks is imported again
  // after one good card and read back as a contact. 送受 gives sent and received, but no mourning.
  ASSERT_EQ(Import("marks.vcf", good + cases[1].card)->rows, 2u);
  const std::vector<Contact> people = testing::PeopleOf(work);
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[1].seasons, (std::vector<SeasonMarks>{{2026, true, true, false}}));
}

TEST_F(VCardFiles, ManyBadCardsAreToldInShort) {
  std::string cards;
  // The charset X is unknown, which makes each of these ten cards a bad one.
  for (int i = 0; i < 10; ++i) cards += "BEGIN:VCARD\r\nFN:x\r\nN;CHARSET=X:a\r\nEND:VCARD\r\n";
  cards += "BEGIN:VCARD\r\nFN:ok\r\nEND:VCARD\r\n";
  EXPECT_EQ(Import("many.vcf", cards)->rows, 1u);
  // Three cards are named one by one and a fourth message covers the remaining 10 - 3 = 7.
  ASSERT_EQ(user.told.size(), 4u);
  EXPECT_NE(user.told[3].first.find("ほかに7件の連絡先も読み込めませんでした"), std::string::npos);
}

TEST_F(VCardFiles, AFileWithoutGoodCardsKeepsTheWorkFile) {
  // Replaced with known content so that both failed imports can be seen to leave the work file
  // alone.
  dir.Write("roviva.csv", "old\r\n");
  EXPECT_EQ(error::FailureOf(Import("none.vcf", "no cards here\r\n")), error::Code::NotFound);
  // A file that has cards but no good one fails with Failed, while a file without cards gives
  // NotFound. Callers can tell the two apart by the code.
  EXPECT_EQ(error::FailureOf(Import("bad.vcf", "BEGIN:VCARD\r\nFN:x\r\n")), error::Code::Failed);
  EXPECT_EQ(testing::Bytes(work), "old\r\n");
  // Found by its content whatever its name.
  EXPECT_EQ(Import("cards.txt", "\xEF\xBB\xBF\r\nBEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\n")->rows, 1u);
}

// A file that holds no card is told what it holds instead, never something false.
TEST_F(VCardFiles, AFileWithoutCardsIsToldWhatItHolds) {
  // The UTF-32 case gives its length because the literal holds NULs: three letters of four bytes
  // each make 12. Its letters are the start of BEGIN, but the message must speak of the NUL bytes
  // and not claim that the file is empty.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "は空です"},
      {"blank lines", "\r\n  \r\n", "は空です"},
      {"text", "名前,電話\r\n", "BEGIN:VCARD)がありません(最初の行は「名前,電話」)"},
      {"UTF-32", std::string("B\0\0\0E\0\0\0G\0\0\0", 12), "にはNULバイトがあり"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user.told.clear();
    // The code is the same in all the cases; only the message tells them apart.
    EXPECT_EQ(error::FailureOf(Import("none.vcf", c.bytes)), error::Code::NotFound);
    ASSERT_EQ(user.told.size(), 1u);
    EXPECT_NE(user.told[0].first.find(c.message), std::string::npos) << user.told[0].first;
  }
}

// UTF-16 without a byte-order mark, as some address books write it, in either byte order.
TEST_F(VCardFiles, Utf16WithoutAByteOrderMarkIsRead) {
  // The lines end in CR alone, so the card can be read only if that counts as a line end too.
  const Text card = U"BEGIN:VCARD\rVERSION:3.0\rN:山田;太郎;;;\rADR:;;西新宿2-8-1;新宿区;東京都;160-0023;\rEND:VCARD\r";
  for (const bool big : {true, false}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    // Both byte orders are made from the same card and must give the same row, with nothing in the
    // file's name or a mark to tell them apart.
    std::string bytes = text::EncodeText(card, big ? text::Encoding::Utf16Be : text::Encoding::Utf16Le).value();
    ASSERT_EQ(Import("wide.vcf", bytes)->rows, 1u);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "山田 太郎");
    EXPECT_EQ(rows[0][9], "160-0023");
  }
}

// A value that names no charset is UTF-8 when it is valid UTF-8, else code page 932 when that gives no
// private-use character, else Windows-1252.
TEST(VCardCharset, AValueWithoutCharsetIsGuessedInOrder) {
  // "Iksi\xF1ski" goes through all the steps: 0xF1 followed by s is not valid UTF-8, and in code
  // page 932 the two bytes would make one private-use character, so Windows-1252 is left and gives
  // ñ. A lone 0x82 is half a character in code page 932 and ends in Windows-1252 as well. There
  // 0x81 has no character, so it is kept as U+0081 and the guess cannot fail on it.
  struct Case {
    const char* what;
    std::string bytes;
    GuessedCharset charset;
    const char* text;
  } cases[] = {
      {"UTF-8", "山田", GuessedCharset::Utf8, "山田"},
      {"code page 932", Sjis("山田ｱ"), GuessedCharset::Cp932, "山田ｱ"},
      {"a user-defined lead byte would swallow the s", "Iksi\xF1ski", GuessedCharset::Windows1252, "Iksiñski"},
      {"Windows-1252 beyond Latin-1", "\x80 \x93q\x94 \x9F", GuessedCharset::Windows1252, "€ “q” Ÿ"},
      {"an unassigned byte", "a\x81", GuessedCharset::Windows1252, "a\u0081"},
      {"a cut two-byte character", "\x82", GuessedCharset::Windows1252, "\u201A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text out;
    // GuessCharset gives the decoded text through out along with its choice, so both are checked
    // from one call.
    EXPECT_EQ(GuessCharset(c.bytes, out), c.charset);
    EXPECT_EQ(U8(out), c.text);
  }
}

// Property names are known in any case and after a group, and only whole: a longer or shorter name
// of the same letters is another property. Charset names likewise.
TEST(VCardProperty, NamesAndCharsetsAreKnownInAnyCaseAndOnlyWhole) {
  // The group is cut at the last dot before the name, so a.b.TEL is Tel, and blanks around the
  // name are dropped. Names such as X-ROVIVA-QRINT, one letter away from a known one, show that
  // length and first letters are not enough.
  const std::pair<const char*, Name> names[] = {
      {"N:a", Name::N},
      {"fn:a", Name::FN},
      {"X-Phonetic-Last-Name:a", Name::PhoneticLast},
      {"x-phonetic-first-name:a", Name::PhoneticFirst},
      {"SOUND;X-IRMC-N:a", Name::Sound},
      {"item1.adr;type=home:a", Name::Adr},
      {"a.b.TEL:1", Name::Tel},
      {"Email:a", Name::Email},
      {"ORG:a", Name::Org},
      {"title:a", Name::Title},
      {"NOTE;CHARSET=UTF-8:a", Name::Note},
      {"url:a", Name::Url},
      {"NICKNAME:a", Name::Nickname},
      {"bday:1", Name::Bday},
      {"Categories:a", Name::Categories},
      {"X-ROVIVA-HONORIFIC:a", Name::Honorific},
      {"x-roviva-joint:a", Name::Joint},
      {"X-ROVIVA-PRINT:a", Name::Print},
      {"X-ROVIVA-MOURNING:a", Name::Mourning},
      {"X-ROVIVA-SEASON:a", Name::Season},
      {"item2.X-ABLabel:a", Name::Label},
      {"VERSION:2.1", Name::Version},
      {" TEL :1", Name::Tel},
      {"TELX:1", Name::Other},
      {"NN:a", Name::Other},
      {"NOTES:a", Name::Other},
      {"X-ROVIVA-PRINTS:a", Name::Other},
      {"X-ROVIVA-JOINS:a", Name::Other},
      {"X-ROVIVA-QRINT:a", Name::Other},
      {"PHOTO;ENCODING=b:QUJD", Name::Other},
      {":a", Name::Other},
      {"", Name::Other},
  };
  for (const auto& [line, name] : names) {
    SCOPED_TRACE(line);
    EXPECT_EQ(NameOfLine(line), name);
    Property p;
    // ParseProperty may refuse a line for which NameOfLine still gives a name. Where it accepts
    // the line, the two must agree.
    if (ParseProperty(line, p)) {
      EXPECT_EQ(p.name, name);
    }
  }
  // us-ascii counts as UTF-8, since ASCII text is the same bytes in both. The 2004 form of
  // Shift_JIS is read as code page 932, but a name with something left over, such as "SHIFT_JIS-",
  // is unknown.
  const std::pair<const char*, Charset> charsets[] = {
      {"utf-8", Charset::Utf8},           {"UTF8", Charset::Utf8},          {" us-ascii ", Charset::Utf8},
      {"Shift_JIS", Charset::Cp932},      {"sjis", Charset::Cp932},         {"Windows-31J", Charset::Cp932},
      {"shift_jis-2004", Charset::Cp932}, {"iso-8859-1", Charset::Latin1},  {"latin1", Charset::Latin1},
      {"UTF-16", Charset::Unknown},       {"SHIFT_JIS-", Charset::Unknown}, {"", Charset::Unknown},
  };
  for (const auto& [name, cs] : charsets) EXPECT_EQ(CharsetOf(name), cs) << name;
}

// A colon inside a quoted parameter value does not end the head of a property.
TEST(VCardProperty, AQuotedColonStaysInItsParameter) {
  Property p;
  // The semicolon inside the quotes does not split the parameters either. The head ends at the
  // colon after UTF-8, which leaves x;y as the value.
  ASSERT_TRUE(ParseProperty("N;SORT-AS=\"a:b;c\";CHARSET=UTF-8:x;y", p));
  EXPECT_EQ(p.name, Name::N);
  EXPECT_EQ(p.sortAs, "a:b;c");
  EXPECT_EQ(p.charset, "UTF-8");
  EXPECT_EQ(p.value, "x;y");
  // Only the first colon outside quotes divides head and value, so the one in tel:090 stays. The
  // same p is filled again, and its types must be those of this line alone.
  ASSERT_TRUE(ParseProperty("TEL;TYPE=CELL:tel:090", p));
  EXPECT_EQ(p.value, "tel:090");
  EXPECT_EQ(p.types, unsigned{kTypeCell});
  // The quote is never closed, so the one colon lies inside it and the line has no end of head.
  EXPECT_FALSE(ParseProperty("NOTE;X=\"a:b", p));
}

// A guess that may be wrong is told, naming the card and its values; UTF-8 and the file's own code
// page 932 are not guesses.
TEST_F(VCardFiles, AGuessedCharsetIsTold) {
  // =F1 decodes to the single byte 0xF1, and the property names no charset, so the bytes have to
  // be guessed after the quoted-printable is undone.
  const std::string bat = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Iksi=F1ski;Piotr\r\nEND:VCARD\r\n";
  ASSERT_EQ(Import("bat.vcf", bat)->rows, 1u);
  ASSERT_EQ(user.told.size(), 2u);  // the guess, and the work file turned UTF-8
  EXPECT_NE(
      user.told[0].first.find("1件目の連絡先「Iksiñski Piotr」(1行目から)：文字コードを推測して読んだ値があります：N("
                              "Windows-1252)"),
      std::string::npos)
      << user.told[0].first;
  EXPECT_EQ(Rows()[0][2], "Iksiñski Piotr");
  // Bytes that are not in the charset they name keep the person, read as bytes that name none.
  user.told.clear();
  // The literal is broken before b because b is a hex digit: written together, it would be taken
  // into the escape of \xFE.
  const std::string broken =
      "BEGIN:VCARD\r\nFN:読めない人\r\nNOTE;CHARSET=UTF-8:a\xFF\xFE"
      "b\r\nEND:VCARD\r\n";
  ASSERT_EQ(Import("broken.vcf", broken)->rows, 1u);
  ASSERT_EQ(user.told.size(), 2u);
  EXPECT_NE(user.told[0].first.find("「読めない人」(1行目から)：文字コードを推測して読んだ値があります：NOTE(UTF-"
                                    "8として読めないためWindows-1252)。"),
            std::string::npos)
      << user.told[0].first;
  // In Windows-1252 0xFF is ÿ and 0xFE is þ. Both are outside code page 932, which explains the
  // second message here as well.
  EXPECT_EQ(Rows()[0][13], "aÿþb");
  user.told.clear();
  // These are raw Shift-JIS bytes without a CHARSET, so the charset is found in the same way, but
  // code page 932 is accepted without a message.
  const std::string phone = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + Sjis("山田;太郎") + "\r\nEND:VCARD\r\n";
  ASSERT_EQ(Import("phone.vcf", phone)->rows, 1u);
  EXPECT_TRUE(user.told.empty());
  EXPECT_EQ(Rows()[0][2], "山田 太郎");
}

TEST(VCardWriter, FoldsLongLinesWithoutCuttingACharacter) {
  Contact c;
  c.name() = U"山田 太郎";
  // 60 characters of three bytes each are 180 bytes, too many for two lines of 75, so the note is
  // folded more than once.
  c[Column::Note] = Text(60, U'あ');
  const std::string card = VCardOf(c);
  std::size_t start = 0;
  while (start < card.size()) {
    // Each line, the last one included, must end in CR LF. The 75 is counted in bytes without that
    // line end but with the blank that begins a continued line.
    const std::size_t end = card.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 75u);
    start = end + 2;
    if (start < card.size() && card[start] == ' ') {
      // In UTF-8 a byte whose top two bits are 10 continues a character. あ is E3 81 82: E3 may
      // follow the blank, but 81 or 82 there would mean that the fold had cut the character.
      EXPECT_NE(static_cast<unsigned char>(card[start + 1]) & 0xC0, 0x80);
    }
  }
  // Checked on the folded card as it stands: a line break within a character would make the bytes
  // invalid.
  EXPECT_TRUE(text::IsValidUtf8(card));
}

}  // namespace
}  // namespace roviva::addressbook
