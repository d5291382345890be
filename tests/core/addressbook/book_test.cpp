#include "core/addressbook/book.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "core/addressbook/work_file.h"
#include "core/error/errors.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"
#include "tests/support/result_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::Bytes;
using testing::ScratchDir;
using testing::U8;
using text::T;

// The result is dereferenced unchecked, so the text must fit code page 932; 𠮷, for one, does not.
std::string Cp932(const char* utf8) {
  return *text::EncodeCp932(T(utf8));
}

// A work-file row as the import writes it: 21 quoted fields, the given ones filled (UTF-8 in).
std::string Row(std::initializer_list<std::pair<int, const char*>> fields) {
  // Field numbers count from 1 and must lie in 1 to 21: {3, "新人"} lands in f[2]. Values go in
  // without doubling quotes, so they must not hold any.
  std::vector<std::string> f(21);
  for (const auto& [n, v] : fields) f[static_cast<std::size_t>(n - 1)] = v;
  std::string s;
  for (std::size_t i = 0; i < f.size(); ++i) s += (i ? ",\"" : "\"") + f[i] + "\"";
  return s;
}

std::string Heading() {
  return *text::EncodeCp932(AddressBookHeading);
}

// Turns indexes into names, so a failed comparison prints who was found and in which order.
std::vector<std::string> Names(const AddressBook& b, const std::vector<std::uint32_t>& people) {
  std::vector<std::string> v;
  for (const std::uint32_t p : people) v.push_back(U8(b.Person(p).name()));
  return v;
}

TEST(BookSearch, KanaWidthsAndDigitsCompareEqual) {
  struct Case {
    const char* text;
    const char* form;
  } cases[] = {
      {"ヤマダ タロウ", "やまだたろう"},
      {"ﾔﾏﾀﾞ ﾀﾛｳ", "やまだたろう"},
      {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "ぱぴぷぺぽ"},
      {"ｳﾞｧｲｵﾘﾝ", "ゔぁいおりん"},
      {"ｷｮｳｺ", "きょうこ"},
      {"ｰﾞ", "ー゛"},  // a mark that voices nothing stays a mark
      {"Ｓｍｉｔｈ　ＡＢＣ", "smithabc"},
      {"１２３－４５６７", "123-4567"},
      {"山田　太郎", "山田太郎"},
      {"\t𠮷野家", "吉野家"},  // kanji variants in their common form, so either finds the other
      {"髙橋", "高橋"},
      {"長﨑", "長崎"},
      {"渡邊 邉", "渡辺辺"},
      {"齋藤 齊藤 斉藤", "斎藤斎藤斎藤"},
      {"澤田", "沢田"},
      {"濱田", "浜田"},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchForm(T(c.text)), c.form) << c.text;
}

// The search tries many places at a time: every needle at every place, near each end of the bytes
// and across the blocks it tries, is found where a plain find finds it.
TEST(BookSearch, FindBytesFindsWhatFindFinds) {
  std::string hay;
  for (int i = 0; i < 100; ++i) hay += "やま1-2\x1F" + std::to_string(i % 7) + "０";
  const std::string_view h(hay);
  for (const std::string_view needle : {"", "や", "ま", "1", "-2", "1-2\x1F", "やま",
                                        "\x1F"
                                        "6０",
                                        "０や", "まや", "12345678901234567890123456789012345"}) {
    for (std::size_t from = 0; from < 80; ++from) {
      for (std::size_t size = 0; size + from <= 120; ++size)
        ASSERT_EQ(FindBytes(h.substr(from, size), needle), h.substr(from, size).find(needle))
            << needle << " " << from << " " << size;
    }
    EXPECT_EQ(FindBytes(h, needle), h.find(needle)) << needle;
    EXPECT_EQ(FindBytes(h.substr(3), needle), h.substr(3).find(needle)) << needle;
  }
  const std::string late = std::string(200, 'a') + "ab";
  EXPECT_EQ(FindBytes(late, "ab"), 200u);
  EXPECT_EQ(FindBytes(late, "ba"), std::string_view::npos);
}

// The search form read straight from code page 932 bytes is the form of their characters, for every
// character, every half-width katakana with each mark after it, and a few texts; bytes that are no
// code page 932 are refused.
TEST(BookSearch, Cp932BytesGiveTheFormOfTheirCharacters) {
  auto same = [](const std::string& bytes) {
    std::string direct = "x";
    const bool ok = AppendCp932SearchForm(bytes, direct);
    const text::Cp932Decoded d = text::DecodeCp932(bytes);
    EXPECT_EQ(ok, d.ok) << ::testing::PrintToString(bytes);
    if (ok && d.ok) {
      EXPECT_EQ(direct, "x" + SearchForm(d.text)) << ::testing::PrintToString(bytes);
    }
  };
  for (unsigned b = 0; b < 256; ++b) {
    same(std::string(1, static_cast<char>(b)));
    for (unsigned t = 0; t < 256; ++t) same({static_cast<char>(b), static_cast<char>(t)});
  }
  for (const char* utf8 : {"ｶﾞｷﾞﾊﾟﾋﾟｳﾞｰﾞﾞﾟｱﾟ", "ﾔﾏﾀﾞ ﾀﾛｳ", "東京都　港区芝公園１－２－３", "ＡＢＣ abc", "ｶ"})
    same(Cp932(utf8));
  for (const char* bytes : {"\x81", "a\x82", "\xA0", "\xFD\x40"}) same(bytes);
}

class BookFiles : public ::testing::Test {
 protected:
  ScratchDir dir{"book"};
  // Its initialiser uses dir, so dir has to be declared before it.
  std::string path = dir.Path("roviva.csv");
  AddressBook book;

  void Write(const std::vector<std::string>& rows, const std::string& heading = Heading()) {
    std::string s = heading + "\r\n";
    for (const std::string& r : rows) s += r + "\r\n";
    dir.Write("roviva.csv", s);
  }
  // Three people in code page 932: 山田, 鈴木 (no kana), 佐藤.
  void WriteThree() {
    Write({Cp932(Row({{1, "ﾔﾏﾀﾞ ﾀﾛｳ"}, {3, "山田太郎"}, {8, "山田商事"}, {10, "100-0001"}, {11, "東京都千代田区1-2"}})
                     .c_str()),
           Cp932(Row({{3, "鈴木花子"}, {10, "２２２－３３３３"}, {11, "川崎市多摩区"}, {12, "コーポ桜202"}}).c_str()),
           Cp932(Row({{1, "ｻﾄｳ ｼﾞﾛｳ"}, {3, "佐藤次郎"}, {10, "0600000"}, {11, "札幌市中央区"}}).c_str())});
    ASSERT_TRUE(book.Open(path));
  }
};

TEST_F(BookFiles, FindsByNameKanaCompanyAddressAndPostalCode) {
  WriteThree();
  struct Case {
    const char* query;
    std::vector<std::string> names;
  } cases[] = {
      {"", {"山田太郎", "鈴木花子", "佐藤次郎"}},
      {"やまだ", {"山田太郎"}},
      {"山田", {"山田太郎"}},  // the very first bytes of the book's search forms
      {"ヤマ", {"山田太郎"}},
      {"ﾔﾏﾀﾞ", {"山田太郎"}},
      {"さとうじ", {"佐藤次郎"}},  // the kana's blank does not count
      {"商事", {"山田太郎"}},
      {"多摩", {"鈴木花子"}},
      {"コーポ", {"鈴木花子"}},
      {"1000001", {"山田太郎"}},
      {"100-0001", {"山田太郎"}},
      {"１００－０００１", {"山田太郎"}},
      {"2223333", {"鈴木花子"}},
      {"222-3333", {"鈴木花子"}},
      {"060-0000", {"佐藤次郎"}},
      {"1-2", {"山田太郎"}},  // in the address, not a postal code
      {"花子", {"鈴木花子"}},
      {"区", {"山田太郎", "鈴木花子", "佐藤次郎"}},
      {"伊藤", {}},
  };
  for (const Case& c : cases) {
    BookView view(book);
    view.Set(BookSort::File, T(c.query));
    EXPECT_EQ(Names(book, view.shown()), c.names) << c.query;
  }
}

// A name or address written with a kanji variant is found by either form, both ways.
TEST_F(BookFiles, KanjiVariantsAreFoundEitherWay) {
  Write({Cp932(Row({{3, "髙橋一郎"}, {11, "長崎県長崎市1"}}).c_str()),
         Cp932(Row({{3, "高橋花子"}, {11, "長﨑市2"}}).c_str()), Cp932(Row({{3, "渡邊"}, {11, "東京都"}}).c_str())});
  ASSERT_TRUE(book.Open(path));
  struct Case {
    const char* query;
    std::vector<std::string> names;
  } cases[] = {
      {"高橋", {"髙橋一郎", "高橋花子"}},
      {"髙橋", {"髙橋一郎", "高橋花子"}},
      {"長﨑", {"髙橋一郎", "高橋花子"}},
      {"長崎市", {"髙橋一郎", "高橋花子"}},
      {"渡辺", {"渡邊"}},
      {"渡邉", {"渡邊"}},
  };
  for (const Case& c : cases) {
    BookView view(book);
    view.Set(BookSort::File, T(c.query));
    EXPECT_EQ(Names(book, view.shown()), c.names) << c.query;
  }
}

TEST_F(BookFiles, SortsByKanaByPostalCodeAndInFileOrder) {
  WriteThree();
  struct Case {
    BookSort sort;
    std::vector<std::string> names;
  } cases[] = {
      {BookSort::File, {"山田太郎", "鈴木花子", "佐藤次郎"}},
      // 鈴木 has no kana: her name is the key, and kanji come after kana.
      {BookSort::Kana, {"佐藤次郎", "山田太郎", "鈴木花子"}},
      {BookSort::Zip, {"佐藤次郎", "山田太郎", "鈴木花子"}},
  };
  // By postal code the order is 0600000, 100-0001, 222-3333, whatever width or hyphen the file
  // uses.
  for (const Case& c : cases) EXPECT_EQ(Names(book, book.Order(c.sort)), c.names) << BookSortName(c.sort);
  for (const BookSort s : {BookSort::File, BookSort::Kana, BookSort::Zip})
    EXPECT_EQ(BookSortFromName(BookSortName(s)), s);
  // An unknown name gives no value instead of falling back to some order.
  EXPECT_EQ(BookSortFromName("name"), std::nullopt);
}

TEST_F(BookFiles, AChangeRewritesOnlyItsRowAndReadsBack) {
  WriteThree();
  const std::string before = Bytes(path);
  Contact c = book.Person(1);
  c.address1() = T("川崎市麻生区");
  ASSERT_TRUE(book.Set(1, c));
  // The book's own columns are not needed: the file differs in that one row alone.
  std::string expected = before;
  const std::string oldRow =
      Cp932(Row({{3, "鈴木花子"}, {10, "２２２－３３３３"}, {11, "川崎市多摩区"}, {12, "コーポ桜202"}}).c_str());
  expected.replace(
      expected.find(oldRow), oldRow.size(),
      Cp932(Row({{3, "鈴木花子"}, {10, "２２２－３３３３"}, {11, "川崎市麻生区"}, {12, "コーポ桜202"}}).c_str()));
  EXPECT_EQ(Bytes(path), expected);

  // A mark and joint names bring the book's columns: the heading gains them, other rows keep their bytes.
  c.mourning = true;
  c.honorific = T("先生");
  c.joint[0] = {T("一郎"), T("くん")};
  ASSERT_TRUE(book.Set(1, c));
  const std::vector<Text> lines = testing::LinesOf(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], WorkFileHeading(true));
  EXPECT_EQ(lines[2], WriteContactRow(c, true));
  const std::string now = Bytes(path);
  for (const char* kept : {"ﾔﾏﾀﾞ ﾀﾛｳ", "ｻﾄｳ ｼﾞﾛｳ"}) {
    const std::size_t at = before.find(Cp932(kept));
    const std::string row = before.substr(at - 1, before.find("\r\n", at) - at + 1);
    EXPECT_NE(now.find(row + "\r\n"), std::string::npos) << kept;
  }
  AddressBook again;
  ASSERT_TRUE(again.Open(path));
  EXPECT_EQ(again.Person(1), c);
  EXPECT_TRUE(again.Person(0).print);
  EXPECT_FALSE(again.Person(0).mourning);
}

TEST_F(BookFiles, AddDuplicateAndRemoveWriteAtOnce) {
  WriteThree();
  Contact n;
  n.name() = T("伊藤");
  n.kana() = T("ｲﾄｳ");
  n.print = false;
  EXPECT_EQ(book.Add(n), 3u);
  ASSERT_TRUE(book.Duplicate(0));
  ASSERT_TRUE(book.Remove(2));  // 鈴木
  AddressBook again;
  ASSERT_TRUE(again.Open(path));
  EXPECT_EQ(Names(again, again.Order(BookSort::File)),
            (std::vector<std::string>{"山田太郎", "山田太郎", "佐藤次郎", "伊藤"}));
  EXPECT_EQ(PeopleMarkedForPrint(again), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(again.LineOf(3), 5u);
  // The search follows the changes.
  BookView view(again);
  view.Set(BookSort::Kana, T("いとう"));
  EXPECT_EQ(Names(again, view.shown()), std::vector<std::string>{"伊藤"});
  view.Set(BookSort::Kana, T(""));
  EXPECT_EQ(PeopleOfRows(view, {0, 3, 9}), (std::vector<std::uint32_t>{3, 1}));
  EXPECT_EQ(view.RowOf(2), 1u);
  EXPECT_EQ(error::FailureOf(book.Set(7, n)), error::Code::NotFound);
}

// A view kept open across changes and searches keeps its order only while the book is unchanged:
// after each change it shows what a view made anew shows.
TEST_F(BookFiles, AViewKeptOpenFollowsEveryChange) {
  WriteThree();
  BookView kept(book);
  kept.Set(BookSort::Kana, T(""));
  auto same = [&](const char* after) {
    for (const BookSort s : {BookSort::Kana, BookSort::Zip, BookSort::File}) {
      for (const char* q : {"", "や", "やまだ", "区"}) {
        kept.Set(s, T(q));
        BookView fresh(book);
        fresh.Set(s, T(q));
        EXPECT_EQ(kept.shown(), fresh.shown()) << after << " " << BookSortName(s) << " " << q;
      }
    }
    kept.Set(BookSort::Kana, T(""));
  };
  same("opened");
  Contact c = book.Person(2);  // 佐藤 moves after 山田 by kana, before him by postal code
  c.kana() = T("ﾜﾀﾞ");
  c.zip() = T("999-9999");
  ASSERT_TRUE(book.Set(2, c));
  kept.Refresh();
  EXPECT_EQ(Names(book, kept.shown()), (std::vector<std::string>{"山田太郎", "佐藤次郎", "鈴木花子"}));
  same("set");
  Contact n;
  n.name() = T("伊藤");
  n.kana() = T("ｲﾄｳ");
  ASSERT_TRUE(book.Add(n));
  same("added");
  ASSERT_TRUE(book.Duplicate(0));
  same("duplicated");
  ASSERT_TRUE(book.Remove(1));
  same("removed");
  Write({Cp932(Row({{1, "ｱｵｷ"}, {3, "青木"}, {11, "大阪市北区"}}).c_str())});
  ASSERT_TRUE(book.Open(path));
  kept.Refresh();
  EXPECT_EQ(Names(book, kept.shown()), std::vector<std::string>{"青木"});
  same("read again");
}

TEST_F(BookFiles, AChangeCanBeUndoneFromItsBackup) {
  WriteThree();
  const error::Result<void> failed = book.RestoreBackup();  // no change yet
  ASSERT_EQ(error::FailureOf(failed), error::Code::Unwritable);
  const std::string& error = failed.error().why;
  EXPECT_EQ(error, U8(kNothingToUndo));
  const std::string before = Bytes(path);
  ASSERT_TRUE(book.Remove(1));
  const std::string after = Bytes(path);
  EXPECT_EQ(Bytes(path + ".bak"), before);
  ASSERT_TRUE(book.RestoreBackup());
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(Names(book, book.Order(BookSort::File)), (std::vector<std::string>{"山田太郎", "鈴木花子", "佐藤次郎"}));
  ASSERT_TRUE(book.RestoreBackup());
  EXPECT_EQ(Bytes(path), after);
  EXPECT_EQ(book.size(), 2u);
  // Another program's change stands.
  dir.Write("roviva.csv", before + Cp932(Row({{3, "伊藤"}}).c_str()) + "\r\n");
  const std::string theirs = Bytes(path);
  EXPECT_EQ(error::FailureOf(book.RestoreBackup()), error::Code::Changed);
  EXPECT_EQ(Bytes(path), theirs);
}

TEST_F(BookFiles, TheFirstChangeCreatesAMissingBook) {
  ASSERT_EQ(error::FailureOf(book.Open(path)), error::Code::Missing);
  EXPECT_EQ(book.size(), 0u);
  Contact n;
  n.name() = T("新人");
  ASSERT_TRUE(book.Add(n));
  EXPECT_EQ(Bytes(path), Heading() + "\r\n" + Cp932(Row({{3, "新人"}}).c_str()) + "\r\n");
}

TEST_F(BookFiles, MalformedLinesAreNamedKeptAndLeftOut) {
  const std::string good1 = Cp932(Row({{3, "一番"}}).c_str());
  const std::string good2 = Cp932(Row({{3, "二番"}}).c_str());
  const std::string unclosed = "\"x\",\"\",\"open";
  const std::string wide(kBookFieldLimit, ',');
  const std::string huge = "\"\",\"\",\"" + std::string(10'000'000, 'a') + "\"";
  const std::string broken = "\"\",\"\",\"\x82\"";                                // a lead byte without its trail
  const std::string brokenElsewhere = "\"\",\"\xFD\",\"" + Cp932("三番") + "\"";  // in a field not searched
  const std::string brokenAndOpen = "\"\xFD\",\"open";                            // the bytes are named
  const std::string leadBeforeComma = "\"\",\"\",\"" + Cp932("四番") + "\",\x82,\"\"";
  Write({good1, unclosed, wide, "", huge, broken, brokenElsewhere, brokenAndOpen, leadBeforeComma, good2});
  ASSERT_TRUE(book.Open(path));
  EXPECT_EQ(Names(book, book.Order(BookSort::File)), (std::vector<std::string>{"一番", "二番"}));
  struct Case {
    std::size_t line;
    BadLineReason reason;
  } cases[] = {{3, BadLineReason::UnclosedQuote}, {4, BadLineReason::TooManyFields}, {6, BadLineReason::TooLong},
               {7, BadLineReason::BadBytes},      {8, BadLineReason::BadBytes},      {9, BadLineReason::BadBytes},
               {10, BadLineReason::BadBytes}};
  ASSERT_EQ(book.badLines().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(book.badLines()[i].line, cases[i].line);
    EXPECT_EQ(book.badLines()[i].reason, cases[i].reason);
  }
  EXPECT_NE(U8(BadLinesMessage(book.badLines())).find("「3行目」閉じていない引用符"), std::string::npos);
  EXPECT_EQ(book.LineOf(1), 11u);
  // A change elsewhere leaves every line it cannot read as it was.
  Contact c = book.Person(1);
  c.name() = T("二番目");
  ASSERT_TRUE(book.Set(1, c));
  const std::string now = Bytes(path);
  for (const std::string& kept : {unclosed, wide, huge, broken, brokenElsewhere, brokenAndOpen, leadBeforeComma, good1})
    EXPECT_NE(now.find("\r\n" + kept + "\r\n"), std::string::npos) << kept.substr(0, 20);
  // UTF-8 could not keep the unreadable bytes: a character code page 932 lacks is refused instead.
  c.name() = T("𠮷田");
  const error::Result<void> failed = book.Set(1, c);
  ASSERT_EQ(error::FailureOf(failed), error::Code::Unwritable);
  const std::string& error = failed.error().why;
  EXPECT_EQ(error, U8(kCannotTurnUtf8));
  EXPECT_EQ(Bytes(path), now);
  EXPECT_EQ(U8(book.Person(1).name()), "二番目");
}

TEST_F(BookFiles, AChangeToAFileChangedMeanwhileIsMadeOnTheNewFile) {
  // Another program put a person in front and removed 鈴木 since the book read the file.
  const std::vector<std::string> theirs = {
      Cp932(Row({{3, "別の人"}}).c_str()),
      Cp932(Row({{1, "ﾔﾏﾀﾞ ﾀﾛｳ"}, {3, "山田太郎"}, {8, "山田商事"}, {10, "100-0001"}, {11, "東京都千代田区1-2"}})
                .c_str()),
      Cp932(Row({{1, "ｻﾄｳ ｼﾞﾛｳ"}, {3, "佐藤次郎"}, {10, "0600000"}, {11, "札幌市中央区"}}).c_str())};
  Contact n;
  n.name() = T("新人");
  struct Case {
    const char* what;
    std::function<error::Result<void>(AddressBook&)> change;
    std::optional<error::Code> failure;
    std::vector<std::string> names;
    std::size_t place;
  } cases[] = {
      {"set 山田",
       [](AddressBook& b) {
         Contact c = b.Person(0);
         c.name() = T("山田一郎");
         return b.Set(0, c);
       },
       std::nullopt,
       {"別の人", "山田一郎", "佐藤次郎"},
       1},
      {"add",
       [&](AddressBook& b) { return error::OutcomeOf(b.Add(n)); },
       std::nullopt,
       {"別の人", "山田太郎", "佐藤次郎", "新人"},
       3},
      {"remove 佐藤", [](AddressBook& b) { return b.Remove(2); }, std::nullopt, {"別の人", "山田太郎"}, 2},
      {"duplicate 山田",
       [](AddressBook& b) { return b.Duplicate(0); },
       std::nullopt,
       {"別の人", "山田太郎", "山田太郎", "佐藤次郎"},
       2},
      {"set 鈴木, who is gone",
       [](AddressBook& b) {
         Contact c = b.Person(1);
         c.name() = T("鈴木一郎");
         return b.Set(1, c);
       },
       error::Code::Gone,
       {"別の人", "山田太郎", "佐藤次郎"},
       0},
      {"remove 鈴木, who is gone",
       [](AddressBook& b) { return b.Remove(1); },
       error::Code::Gone,
       {"別の人", "山田太郎", "佐藤次郎"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteThree();
    Write(theirs);
    const std::string newer = Bytes(path);
    EXPECT_TRUE(book.ReplacedOnDisk());
    const error::Result<void> outcome = c.change(book);
    ASSERT_EQ(error::FailureOf(outcome), c.failure);
    EXPECT_TRUE(book.reapplied());
    EXPECT_EQ(Names(book, book.Order(BookSort::File)), c.names);
    AddressBook again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(Names(again, again.Order(BookSort::File)), c.names);
    if (!c.failure) {
      EXPECT_EQ(book.lastPlace(), c.place);
      EXPECT_EQ(Bytes(path + kBackupSuffix), newer);  // the file the change went onto
    } else {
      EXPECT_EQ(Bytes(path), newer);
      // What the command line tells: the row the change was for, no longer in the book.
      EXPECT_EQ(outcome.error().message, error::PersonGone(2, path).message);
    }
    EXPECT_FALSE(book.ReplacedOnDisk());
    std::filesystem::remove(path + kBackupSuffix);
  }
}

TEST_F(BookFiles, EveryChangeOfABookHoldingPeopleKeepsTheOldFileAsTheBackup) {
  ASSERT_EQ(error::FailureOf(book.Open(path)), error::Code::Missing);
  Contact n;
  n.name() = T("一人目");
  ASSERT_TRUE(book.Add(n));
  EXPECT_FALSE(std::filesystem::exists(path + kBackupSuffix));  // the book held nobody
  ::chmod(path.c_str(), 0600);
  std::string before = Bytes(path);
  n.name() = T("二人目");
  ASSERT_TRUE(book.Add(n));
  EXPECT_EQ(Bytes(path + kBackupSuffix), before);
  for (auto change : {+[](AddressBook& b) { return b.Duplicate(0); }, +[](AddressBook& b) { return b.Remove(0); },
                      +[](AddressBook& b) { return b.Set(0, b.Person(1)); }}) {
    before = Bytes(path);
    ASSERT_TRUE(change(book));
    EXPECT_EQ(Bytes(path + kBackupSuffix), before);
  }
  // The backup is as private as the book.
  struct stat st {};
  ASSERT_EQ(::stat((path + kBackupSuffix).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(BookFiles, ALockThatCannotBeTakenOrAReadOnlyBookWritesNothing) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* error;
  } cases[] = {
      {"a folder at the lock file's place", [&] { std::filesystem::create_directory(path + ".lock"); },
       "ロックファイル"},
      {"a link at the lock file's place",
       [&] { std::filesystem::create_symlink(dir.Path("elsewhere"), path + ".lock"); }, "ロックファイル"},
      {"a read-only book", [&] { ::chmod(path.c_str(), 0444); }, text::kReadOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteThree();
    std::filesystem::remove_all(path + ".lock");
    c.spoil();
    const std::string before = Bytes(path);
    const error::Result<void> failed = book.Remove(0);
    ASSERT_EQ(error::FailureOf(failed), error::Code::Unwritable);
    const std::string& error = failed.error().why;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + kBackupSuffix));
    ::chmod(path.c_str(), 0644);
  }
}

TEST_F(BookFiles, AUtf8LineInACodePage932BookIsNamedAndKeptNeverShownAsNonsense) {
  const std::string utf8 = Row({{3, "宇多八"}, {11, "東京都"}});
  Write({Cp932(Row({{3, "一番"}}).c_str()), utf8, Cp932(Row({{3, "ﾒｲﾘｵ"}}).c_str())});
  ASSERT_TRUE(book.Open(path));
  EXPECT_EQ(Names(book, book.Order(BookSort::File)), (std::vector<std::string>{"一番", "ﾒｲﾘｵ"}));
  ASSERT_EQ(book.badLines().size(), 1u);
  EXPECT_EQ(book.badLines()[0].reason, BadLineReason::OtherEncoding);
  EXPECT_NE(U8(BadLinesMessage(book.badLines())).find("「3行目」ほかの文字コード(UTF-8)の行"), std::string::npos);
  // A change in code page 932 keeps the line's bytes; one that turns the file UTF-8 makes it readable.
  Contact c = book.Person(0);
  c.name() = T("壱番");
  ASSERT_TRUE(book.Set(0, c));
  EXPECT_NE(Bytes(path).find("\r\n" + utf8 + "\r\n"), std::string::npos);
  c = book.Person(1);
  c.name() = T("𠮷ﾒｲﾘｵ");
  ASSERT_TRUE(book.Set(1, c));
  EXPECT_TRUE(book.turnedUtf8());
  EXPECT_EQ(Names(book, book.Order(BookSort::File)), (std::vector<std::string>{"壱番", "宇多八", "𠮷ﾒｲﾘｵ"}));
  EXPECT_TRUE(book.badLines().empty());
  EXPECT_EQ(book.lastPlace(), 2u);  // the person changed, behind the line that reads now
  ASSERT_TRUE(book.Remove(0));
  EXPECT_FALSE(book.turnedUtf8());  // told once, for the write that turned it
}

TEST_F(BookFiles, TheLineLimitCountsCharactersSoALongLineSurvivesTurningUtf8) {
  // 800,000 kanji: 1.6 MB in code page 932, 2.4 MB in UTF-8, under the limit either way.
  std::string remarks;
  for (int i = 0; i < 800'000; ++i) remarks += "\x8A\xBF";  // 漢
  Write({Cp932(Row({{3, "長い人"}}).c_str()) + ",\"" + remarks + "\"", Cp932(Row({{3, "次の人"}}).c_str())});
  ASSERT_TRUE(book.Open(path));
  ASSERT_EQ(book.size(), 2u);
  Contact c = book.Person(1);
  c.name() = T("𠮷");
  ASSERT_TRUE(book.Set(1, c));
  EXPECT_TRUE(book.turnedUtf8());
  EXPECT_TRUE(book.badLines().empty());
  EXPECT_EQ(Names(book, book.Order(BookSort::File)), (std::vector<std::string>{"長い人", "𠮷"}));
  EXPECT_EQ(book.Person(0)[Column::OfficeZip].size(), 800'000u);
  // More characters than the limit is still too long, and a change that would make such a line is refused.
  c[Column::Note] = Text(kBookLineLimit, U'漢');
  const error::Result<void> failed = book.Set(1, c);
  ASSERT_EQ(error::FailureOf(failed), error::Code::Unwritable);
  const std::string& error = failed.error().why;
  EXPECT_EQ(error, U8(kRowWouldNotRead));
}

TEST_F(BookFiles, ACharacterCodePage932LacksTurnsTheWholeFileUtf8) {
  WriteThree();
  Contact c = book.Person(2);
  c.name() = T("𠮷田");
  ASSERT_TRUE(book.Set(2, c));
  EXPECT_TRUE(book.turnedUtf8());
  // The user is told whose card and which character.
  EXPECT_EQ(
      WorkFileUtf8Notice(book.utf8Row()),
      T("「𠮷田」の「𠮷」(U+20BB7)はShift-JISで書けない文字のため、作業ファイルをUTF-8(BOM付き)で書き出しました。"));
  const std::string now = Bytes(path);
  EXPECT_EQ(now.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(now.find("\"ﾔﾏﾀﾞ ﾀﾛｳ\""), std::string::npos);
  EXPECT_EQ(Names(book, book.Order(BookSort::File)), (std::vector<std::string>{"山田太郎", "鈴木花子", "𠮷田"}));
  // The next change keeps the UTF-8 file's bytes.
  const std::string utf8 = now;
  c.name() = T("𠮷田二");
  ASSERT_TRUE(book.Set(2, c));
  EXPECT_FALSE(book.turnedUtf8());  // told once, when the file turned
  EXPECT_EQ(Bytes(path).substr(0, utf8.find("𠮷田")), utf8.substr(0, utf8.find("𠮷田")));
}

TEST_F(BookFiles, ColumnsOfTheFilesOwnSurviveAnEdit) {
  // A heading with a column of its own after the 29, and the book's columns after that.
  const std::string heading = Heading() + Cp932(",誕生月,印刷,敬称");
  Write({Cp932(Row({{3, "山田"}}).c_str()) + Cp932(",,,,,,,,,\"5月\",\"0\",\"殿\"")}, heading);
  ASSERT_TRUE(book.Open(path));
  Contact c = book.Person(0);
  EXPECT_FALSE(c.print);
  EXPECT_EQ(U8(c.honorific), "殿");
  c.print = true;
  c.joint[1].name = T("花子");
  ASSERT_TRUE(book.Set(0, c));
  AddressBook again;
  ASSERT_TRUE(again.Open(path));
  EXPECT_EQ(again.Person(0), c);
  FieldArray f = MakeFieldArray(kListFieldBound);
  SplitCsvFields(testing::LinesOf(path)[1], f);
  EXPECT_EQ(U8(f[30]), "5月");
  EXPECT_NE(U8(testing::LinesOf(path)[0]).find(",誕生月,印刷,敬称,連名1,連名1敬称"), std::string::npos);
}

// A heading whose bytes are no code page 932 (0x85 0x40 lies in a row the code page leaves empty)
// gains the book's own columns behind those very bytes; a change that would turn such a file UTF-8
// is refused as a row of such bytes refuses it, and leaves the file as it was.
TEST_F(BookFiles, TheBookColumnsFollowAHeadingThatIsNoCodePage932ByteForByte) {
  struct Case {
    const char* what;
    std::string heading;  // the file's first line
    std::string grown;    // what follows it once a person has an honorific and a season
  } cases[] = {
      {"a column of the file's own with a stray byte", Heading() + Cp932(",メモ") + "\x85\x40",
       Cp932(",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中,2027年賀")},
      {"and a quote never closed", Heading() + ",\"\x85\x40",
       "\"" + Cp932(",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中,2027年賀")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Write({Cp932(Row({{3, "山田"}}).c_str()), Cp932(Row({{3, "鈴木"}}).c_str())}, k.heading);
    ASSERT_TRUE(book.Open(path));
    Contact c = book.Person(0);
    c.honorific = T("殿");
    ASSERT_TRUE(book.Set(0, c));
    c.seasons = {{2027, true, false, false}};
    ASSERT_TRUE(book.Set(0, c));
    const std::string bytes = Bytes(path);
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), k.heading + k.grown);
    AddressBook again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.Person(0), c);
    EXPECT_EQ(again.SeasonYears(), std::vector<int>{2027});
    // 𠮷 needs UTF-8, which the heading's bytes cannot become.
    const std::string before = Bytes(path);
    Contact d = again.Person(1);
    d.name() = T("𠮷田");
    const error::Result<void> failed = again.Set(1, d);
    ASSERT_EQ(error::FailureOf(failed), error::Code::Unwritable);
    const std::string& error = failed.error().why;
    EXPECT_EQ(error, U8(kCannotTurnUtf8));
    EXPECT_EQ(Bytes(path), before);
  }
}

}  // namespace
}  // namespace roviva::addressbook
