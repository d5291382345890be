#include "core/batch/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/addressbook/season.h"
#include "core/addressbook/season_summary.h"
#include "core/layout/joint_names.h"
#include "core/layout/postcard.h"
#include "core/print/recording_device.h"
#include "core/text/cp932.h"
#include "tests/support/addressbook_test_support.h"
#include "tests/support/fake_job_ui.h"
#include "tests/support/result_test_support.h"

namespace roviva::batch {
namespace {

namespace fs = std::filesystem;
using addressbook::AddressBook;
using addressbook::Contact;
using print::DrawnText;
using print::FakeJobUi;
using print::Job;
using print::PrintKind;
using print::RecordingDevice;

struct Person {
  const char32_t* name;
  const char32_t* office;
  const char32_t* honorific;
  std::array<addressbook::JointName, 3> joint;
  bool mourning = false;
  bool print = true;
};

Contact ContactOf(const Person& p, int n) {
  Contact c;
  c.name() = p.name;
  c.office() = p.office;
  c.honorific = p.honorific;
  c.joint = p.joint;
  c.mourning = p.mourning;
  c.print = p.print;
  c.zip() = text::FromUtf8(std::to_string(1000000 + 1111 * n));
  c.address1() = U"東京都港区芝公園" + text::FromUtf8(std::to_string(n)) + U"-2-3";
  c.address2() = U"ハイツ101";
  return c;
}

// A book of people in a scratch folder, and the card's other contents.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("roviva_batch_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    ASSERT_EQ(error::FailureOf(book_.Open((dir_ / "roviva.csv").string())), error::Code::Missing);
    base_.font = U"ＭＳ 明朝";
    base_.colors = {1, 2, 4, 3};
    base_.senderZip = U"987-6543";
    base_.senderAddress = {U"大阪府大阪市北区梅田3-1-1", U"南ビル5-6"};
    base_.senderName = U"鈴木一郎";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Add(const std::vector<Person>& people) {
    int n = 0;
    for (const Person& p : people) ASSERT_TRUE(book_.Add(ContactOf(p, ++n)));
  }

  // Returns the texts of a page of a recording.
  static std::vector<DrawnText> Page(const std::vector<DrawnText>& all, int page) {
    std::vector<DrawnText> r;
    for (const DrawnText& d : all)
      if (d.page == page) r.push_back(d);
    return r;
  }

  fs::path dir_;
  AddressBook book_;
  layout::PostcardInput base_;
  layout::Layout layout_ = layout::Layout::FromValues(U"RVPOST_CARD", layout::DefaultLayoutValues(U"RVPOST_CARD"));
};

void ExpectSame(const std::vector<DrawnText>& got, const std::vector<DrawnText>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(what + ", text " + std::to_string(i) + " " + text::ToUtf8(want[i].text));
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_DOUBLE_EQ(got[i].x, want[i].x);
    EXPECT_DOUBLE_EQ(got[i].y, want[i].y);
    EXPECT_EQ(got[i].font, want[i].font);
    EXPECT_DOUBLE_EQ(got[i].size, want[i].size);
    EXPECT_EQ(got[i].rgb, want[i].rgb);
    EXPECT_EQ(got[i].turned, want[i].turned);
  }
}

TEST_F(Batch, PageKIsTheCardPersonKGetsAlone) {
  Add({{U"山田 太郎", U"", U"", {{{U"花子", U""}, {U"一郎", U"くん"}, {}}}},
       {U"", U"株式会社ABC", U"", {}},
       {U"佐藤 次郎", U"", U"", {}, true},  // mourning: no page
       {U"鈴木 三郎", U"南商事", U"先生", {{{}, {U"鈴木 花", U""}, {U"ゆき", U"ちゃん"}}}},
       {U"田中一郎", U"", U"殿", {{{U"美和", U"様"}, {}, {}}}, false, false}});
  const Selection chosen = SelectAll(book_);
  ASSERT_EQ(chosen.people, (std::vector<std::uint32_t>{0, 1, 3, 4}));
  ASSERT_EQ(chosen.leftOut.size(), 1u);
  EXPECT_EQ(chosen.leftOut[0].row, 3u);
  EXPECT_EQ(LeftOutLine(chosen.leftOut[0]), U"3 行目 佐藤 次郎（喪中）");

  FakeJobUi ui;
  Job job(ui, PrintKind::Postcard);
  ASSERT_TRUE(job.Choose());
  ASSERT_TRUE(job.Start());
  const Outcome out = DrawBatch(job, layout_, book_, chosen.people, base_, 1);
  job.End();
  ASSERT_TRUE(job.Finish());
  EXPECT_EQ(out.cards, 4u);
  EXPECT_FALSE(out.cancelled);
  EXPECT_EQ(job.Pages(), 4);
  EXPECT_EQ(ui.printer.Pages(), 4);
  EXPECT_EQ(ui.documentsEnded, 1);

  for (std::size_t k = 0; k < chosen.people.size(); ++k) {
    RecordingDevice alone;
    layout::DrawPostcard(alone, layout_, CardOf(base_, book_.Person(chosen.people[k])));
    ExpectSame(Page(ui.printer.Texts(), static_cast<int>(k + 1)), alone.Texts(), "page " + std::to_string(k + 1));
  }
  // The company is printed with 御中 and the joint names with their own honorific, else 様.
  auto joined = [&](int page) {
    Text t;
    for (const DrawnText& d : Page(ui.printer.Texts(), page))
      if (d.size == 24) t += d.text;
    return t;
  };
  // With joint names the honorifics are columns of their own, level: no blank is drawn before them.
  EXPECT_EQ(joined(1), U"山田 太郎様花子様一郎くん");
  EXPECT_EQ(joined(2), U"株式会社ABC 御中");  // a company card: the company in the name's place, once
  EXPECT_EQ(joined(3), U"鈴木 三郎先生鈴木 花様ゆきちゃん");
}

// A note about a fitted column names whose card it is, in words of its own (住所1, not ADDRESS1), and
// none says 印刷しました, whatever the card went to.
TEST_F(Batch, NotesNameWhoseCardTheyAreAbout) {
  Add({{U"山田 太郎", U"", U"", {}}, {U"", U"株式会社ABC", U"", {}}, {U"佐藤 花子", U"", U"", {}}});
  for (const std::size_t i : {1, 2}) {
    Contact c = book_.Person(i);
    c.address1() = Text(40, U'東');
    ASSERT_TRUE(book_.Set(i, c));
  }
  const layout::Layout layout = layout::Layout::FromValues(U"RVPOST_CARD", layout::DefaultLayoutValues(U"RVPOST_CARD"));
  FakeJobUi ui;
  Job job(ui, PrintKind::Postcard);
  ASSERT_TRUE(job.Choose());
  ASSERT_TRUE(job.Start());
  const Outcome out = DrawBatch(job, layout, book_, {0, 1, 2}, base_, 1);
  std::vector<Text> fitted;
  for (const Text& n : out.notes) {
    EXPECT_EQ(n.find(U"印刷しました"), Text::npos) << text::ToUtf8(n);
    if (n.find(U"住所1を用紙の下端に収めるため") != Text::npos) fitted.push_back(n.substr(0, n.find(U"：") + 1));
  }
  EXPECT_EQ(fitted, (std::vector<Text>{U"2 行目 株式会社ABC：", U"3 行目 佐藤 花子："}));
}

TEST_F(Batch, CopiesAndCancelling) {
  Add({{U"山田 太郎", U"", U"", {}}, {U"佐藤 花子", U"", U"", {}}, {U"鈴木 一郎", U"", U"", {}}});
  struct Case {
    int copies;
    std::size_t stopAfter;  // 0: never
    std::size_t cards;
    int pages;
    bool cancelled;
  };
  for (const Case& c : {Case{1, 0, 3, 3, false}, Case{3, 0, 3, 9, false}, Case{2, 2, 2, 4, true},
                        Case{1, 3, 3, 3, false}, Case{0, 0, 3, 3, false}}) {
    SCOPED_TRACE("copies " + std::to_string(c.copies) + ", stop after " + std::to_string(c.stopAfter));
    FakeJobUi ui;
    Job job(ui, PrintKind::Postcard);
    ASSERT_TRUE(job.Choose());
    ASSERT_TRUE(job.Start());
    std::vector<std::size_t> told;
    const Outcome out = DrawBatch(job, layout_, book_, SelectAll(book_).people, base_, c.copies,
                                  [&](std::size_t done, std::size_t total) {
                                    EXPECT_EQ(total, 3u);
                                    told.push_back(done);
                                    return done != c.stopAfter;
                                  });
    EXPECT_EQ(out.cards, c.cards);
    EXPECT_EQ(out.cancelled, c.cancelled);
    EXPECT_EQ(job.Pages(), c.pages);
    EXPECT_EQ(told.size(), c.cards);
    // Every copy of a card is the same page.
    const int copies = std::max(c.copies, 1);
    for (int p = 2; p <= c.pages; ++p)
      if ((p - 1) % copies != 0) ExpectSame(Page(ui.printer.Texts(), p), Page(ui.printer.Texts(), p - 1), "copy");
  }
}

TEST_F(Batch, TheGroupsLeaveOutTheMourning) {
  Add({{U"山田 太郎", U"", U"", {}},
       {U"佐藤 花子", U"", U"", {}, true},
       {U"鈴木 一郎", U"", U"", {}, false, false},
       {U"山田 花子", U"", U"", {}, true, false},
       {U"", U"山田商事", U"", {}}});
  auto people = [](const Selection& s) { return s.people; };
  auto rows = [](const Selection& s) {
    std::vector<std::size_t> r;
    for (const LeftOut& l : s.leftOut) r.push_back(l.row);
    return r;
  };
  using V = std::vector<std::uint32_t>;
  using R = std::vector<std::size_t>;
  EXPECT_EQ(people(SelectAll(book_)), (V{0, 2, 4}));
  EXPECT_EQ(rows(SelectAll(book_)), (R{2, 4}));
  EXPECT_EQ(people(SelectMarked(book_)), (V{0, 4}));
  EXPECT_EQ(rows(SelectMarked(book_)), (R{2}));
  EXPECT_EQ(people(SelectFound(book_, U"やまだ")), V{});  // no kana stored
  EXPECT_EQ(people(SelectFound(book_, U"山田")), (V{0, 4}));
  EXPECT_EQ(rows(SelectFound(book_, U"山田")), (R{4}));
  const Selection r = SelectRows(book_, {5, 2, 1, 9});
  EXPECT_EQ(people(r), (V{4, 0}));
  EXPECT_EQ(rows(r), (R{2, 9}));
  EXPECT_EQ(r.leftOut[1].reason, LeftOutReason::NoSuchRow);
  EXPECT_EQ(LeftOutLine(r.leftOut[1]), U"9 行目（住所録にない行）");
}

// A person with neither address line (blanks alone count as none) is left out and named, after the
// mourning people; the order of the others stays.
TEST_F(Batch, PeopleWithoutAnAddressAreLeftOutAndNamed) {
  Add({{U"山田 太郎", U"", U"", {}},
       {U"佐藤 花子", U"", U"", {}},
       {U"鈴木 一郎", U"", U"", {}, true},
       {U"", U"山田商事", U"", {}}});
  for (const std::size_t i : {1, 3}) {
    Contact c = book_.Person(i);
    c.address1() = i == 1 ? U"" : U"   ";
    c.address2().clear();
    ASSERT_TRUE(book_.Set(i, c));
  }
  Contact onlySecondLine = book_.Person(0);
  onlySecondLine.address1().clear();
  ASSERT_TRUE(book_.Set(0, onlySecondLine));
  const Selection s = WithoutAddress(book_, WithoutMourning(book_, {3, 2, 1, 0}));
  EXPECT_EQ(s.people, std::vector<std::uint32_t>{0});
  ASSERT_EQ(s.leftOut.size(), 3u);
  EXPECT_EQ(s.leftOut[0].reason, LeftOutReason::Mourning);
  EXPECT_EQ(LeftOutLine(s.leftOut[1]), U"4 行目 山田商事（住所なし）");
  EXPECT_EQ(LeftOutLine(s.leftOut[2]), U"2 行目 佐藤 花子（住所なし）");
}

// The season's groups over a table of people: each person's marks of 2026 and 2027 as their cells.
TEST_F(Batch, TheSeasonsGroupsAndTheMarksOfABatch) {
  struct Someone {
    const char32_t* name;
    bool print;
    bool yearless;  // 喪中 of an older book
    const char* cell2026;
    const char* cell2027;
  };
  const Someone table[] = {
      {U"一 送った去年", true, false, "送受", ""},    // row 1
      {U"二 送った", true, false, "", "送"},          // row 2
      {U"三 届いた", true, false, "", "受"},          // row 3: a reply is due
      {U"四 印刷しない", false, false, "", "受"},     // row 4: a reply, though no New Year card
      {U"五 喪中", true, false, "送", "喪"},          // row 5
      {U"六 昔の喪中", true, true, "", ""},           // row 6: 喪中 counts in the current season
      {U"七 両方", true, false, "", "送受"},          // row 7
      {U"八 喪中に届いた", true, false, "", "受喪"},  // row 8
  };
  int n = 0;
  for (const Someone& p : table) {
    Contact c = ContactOf({p.name, U"", U"", {}, p.yearless, p.print}, ++n);
    addressbook::SetSeason(c, addressbook::SeasonFromCell(2026, text::FromUtf8(p.cell2026)), 0);
    addressbook::SetSeason(c, addressbook::SeasonFromCell(2027, text::FromUtf8(p.cell2027)), 0);
    ASSERT_TRUE(book_.Add(c));
  }
  using V = std::vector<std::uint32_t>;
  auto rows = [](const Selection& s) {
    std::vector<std::size_t> r;
    for (const LeftOut& l : s.leftOut) r.push_back(l.row);
    return r;
  };
  const Season now{2027, 2027}, last{2026, 2027};
  struct Group {
    const char* what;
    Selection selection;
    V people;
    std::vector<std::size_t> leftOut;
  } groups[] = {
      {"unsent", SelectUnsent(book_, now), {0, 2}, {5, 6, 8}},
      {"replies", SelectReplies(book_, now), {2, 3}, {8}},
      {"mourning cards", SelectMourningCards(book_, now), {4, 5, 7}, {}},
      {"everybody", SelectAll(book_, now), {0, 1, 2, 3, 6}, {5, 6, 8}},
      {"marked", SelectMarked(book_, now), {0, 1, 2, 6}, {5, 6, 8}},
      {"rows", SelectRows(book_, {6, 1}, now), {0}, {6}},
      // Last year's season: nobody in mourning then; the older 喪中 belongs to the current season.
      {"unsent last year", SelectUnsent(book_, last), {1, 2, 5, 6, 7}, {}},
      {"replies last year", SelectReplies(book_, last), {}, {}},
      {"no season", SelectAll(book_), {0, 1, 2, 3, 4, 6, 7}, {6}},
  };
  for (const Group& g : groups) {
    EXPECT_EQ(g.selection.people, g.people) << g.what;
    EXPECT_EQ(rows(g.selection), g.leftOut) << g.what;
  }
  const addressbook::SeasonSummary sum = addressbook::SummariseSeason(book_, 2027, 2027);
  EXPECT_EQ(sum, (addressbook::SeasonSummary{2027, 8, 2, 4, 1, 3, 1, 3}));
  EXPECT_EQ(addressbook::SeasonSummaryText(sum),
            U"2027年：送 2・受 4（両方 1、受だけ 3＝返礼、送だけ 1）・喪中 3（8 人中）");
  EXPECT_EQ(addressbook::SeasonChoices(book_, 2028), (std::vector<int>{2028, 2027, 2026}));

  // The unsent cards printed: those people are marked 送, the file written once; the others keep
  // their marks. A person added afterwards is the only one the group still holds.
  const Selection unsent = SelectUnsent(book_, now);
  EXPECT_EQ(MarkSent(book_, unsent.people, now), 2u);
  AddressBook again;
  ASSERT_TRUE(again.Open((dir_ / "roviva.csv").string()));
  for (std::size_t i = 0; i < std::size(table); ++i) {
    const bool wasUnsent = i == 0 || i == 2;
    const addressbook::SeasonMarks before = addressbook::SeasonFromCell(2027, text::FromUtf8(table[i].cell2027));
    addressbook::SeasonMarks want = before;
    want.sent = before.sent || wasUnsent;
    if (table[i].yearless) want.mourning = true;
    EXPECT_EQ(again.MarksOf(i, 2027, 2027).season, want) << i;
    EXPECT_EQ(again.MarksOf(i, 2026, 2027).season, addressbook::SeasonFromCell(2026, text::FromUtf8(table[i].cell2026)))
        << i;
  }
  EXPECT_EQ(SelectUnsent(again, now).people, V{});
  ASSERT_TRUE(again.Add(ContactOf({U"九 新しく", U"", U"", {}}, 9)));
  EXPECT_EQ(SelectUnsent(again, now).people, V{8});
  EXPECT_EQ(MarkSent(again, {8, 1}, now), 1u);  // 二 had been sent one already
  EXPECT_EQ(SummariseSeason(again, 2027, 2027).sent, 5u);
}

// Another program changed the book while the cards printed: the marks go onto the same people in the
// file as it is now; when one of them is no longer there nobody is marked and nothing is written.
TEST_F(Batch, MarksAfterABatchFollowTheFileAsItIsNow) {
  Add({{U"山田 太郎", U"", U"", {}}, {U"佐藤 花子", U"", U"", {}}});
  const std::string path = (dir_ / "roviva.csv").string();
  const std::string heading =
      addressbook::testing::Bytes(path).substr(0, addressbook::testing::Bytes(path).find("\r\n") + 2);
  const std::string rows = addressbook::testing::Bytes(path).substr(heading.size());
  const std::string inFront = *text::EncodeCp932(U"\"\",\"\",\"前に入った人\"\r\n");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << heading + inFront + rows;
  EXPECT_EQ(MarkSent(book_, {0, 1}, {2027, 2027}), 2u);
  EXPECT_TRUE(book_.reapplied());
  AddressBook again;
  ASSERT_TRUE(again.Open(path));
  ASSERT_EQ(again.size(), 3u);
  for (const std::size_t i : {0, 1, 2}) EXPECT_EQ(again.MarksOf(i, 2027, 2027).season.sent, i != 0) << i;

  const std::string only = heading + *text::EncodeCp932(U"\"\",\"\",\"別の人\"\r\n");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << only;
  EXPECT_EQ(error::FailureOf(MarkSent(again, {1, 2}, {2026, 2027})), error::Code::Gone);
  EXPECT_EQ(addressbook::testing::Bytes(path), only);
}

TEST(RowList, ParsesListsAndRefusesTheRest) {
  struct Case {
    const char* list;
    std::vector<std::size_t> rows;  // empty: refused
  };
  const Case cases[] = {
      {"1", {1}},
      {"1,3-7", {1, 3, 4, 5, 6, 7}},
      {" 2 , 4 - 5 ", {2, 4, 5}},
      {"5,1-3,2", {5, 1, 2, 3}},
      {"3-3", {3}},
      {"", {}},
      {"0", {}},
      {"7-3", {}},
      {"1,,2", {}},
      {"1-", {}},
      {"a", {}},
      {"-2", {}},
      {"1.5", {}},
      {"99999999999", {}},
      {"1-99999999", {}},
  };
  for (const Case& c : cases) {
    const auto rows = ParseRowList(c.list);
    if (c.rows.empty()) {
      ASSERT_FALSE(rows) << c.list;
      EXPECT_EQ(rows.error().code, error::Code::Usage) << c.list;
      EXPECT_FALSE(rows.error().message.empty()) << c.list;
    } else {
      ASSERT_TRUE(rows) << c.list << ": " << text::ToUtf8(rows.error().message);
      EXPECT_EQ(*rows, c.rows) << c.list;
    }
  }
}

}  // namespace
}  // namespace roviva::batch
