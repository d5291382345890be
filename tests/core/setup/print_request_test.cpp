#include "core/setup/print_request.h"

#include <gtest/gtest.h>

#include "core/addressbook/book.h"
#include "core/addressbook/season.h"
#include "core/settings/keys.h"
#include "core/setup/run_context.h"
#include "tests/support/addressbook_test_support.h"
#include "tests/support/result_test_support.h"

namespace roviva::setup {
namespace {

using addressbook::AddressBook;
using addressbook::Contact;

// The season's options of roviva print, as parsed: the pick, the batch's season and the season marked.
TEST(PrintRequest, TheSeasonsOptions) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> status;  // set: the command ends (2 a usage error)
    BookPick pick;
    std::optional<int> season, markSent;
  } cases[] = {
      {{"--book", "b.csv", "--unsent", "--ops"}, {}, BookPick::Unsent, {}, {}},
      {{"--book", "b.csv", "--unsent", "--season", "2026", "--ops"}, {}, BookPick::Unsent, 2026, {}},
      {{"--book", "b.csv", "--replies", "2027", "--pdf", "x.pdf", "--mark-sent", "2027"},
       {},
       BookPick::Replies,
       2027,
       2027},
      {{"--book", "b.csv", "--replies", "2027", "--season", "2027", "--printer", ""}, {}, BookPick::Replies, 2027, {}},
      {{"--book", "b.csv", "--all", "--season", "2026", "--printer", "x", "--mark-sent", "2026"},
       {},
       BookPick::All,
       2026,
       2026},
      // Refused: a year that is not four digits, two seasons, marks of a batch that prints nothing, no book.
      {{"--book", "b.csv", "--replies", "27", "--ops"}, 2, BookPick::None, {}, {}},
      {{"--book", "b.csv", "--all", "--season", "２０２７", "--ops"}, 2, BookPick::None, {}, {}},
      {{"--book", "b.csv", "--replies", "2027", "--season", "2026", "--ops"}, 2, BookPick::None, {}, {}},
      {{"--book", "b.csv", "--unsent", "--ops", "--mark-sent", "2027"}, 2, BookPick::None, {}, {}},
      {{"--book", "b.csv", "--unsent", "--png", "c%d.png", "--mark-sent", "2027"}, 2, BookPick::None, {}, {}},
      {{"--book", "b.csv", "--unsent", "--all", "--ops"}, 2, BookPick::None, {}, {}},
      {{"--unsent", "--ops"}, 2, BookPick::None, {}, {}},
      {{"--name", "x", "--season", "2027", "--ops"}, 2, BookPick::None, {}, {}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    PrintRequest r;
    const std::optional<int> status = ParsePrintRequest(c.args, r);
    EXPECT_EQ(status, c.status) << joined;
    if (status) continue;
    EXPECT_EQ(r.pick, c.pick) << joined;
    EXPECT_EQ(r.season, c.season) << joined;
    EXPECT_EQ(r.markSent, c.markSent) << joined;
  }
}

// The command's side of a job into a recording, whose sending succeeds or fails as told.
class RecordingJobUi : public CommandJobUi {
 public:
  bool sends = true;
  print::Device* PrinterDevice() override { return &recording_; }
  bool EndPrinterDocument() override {
    if (!sends) error = "the printer refused the job";
    return sends;
  }

 private:
  print::RecordingDevice recording_;
};

// A batch with --mark-sent marks everybody printed only once the cards went out; a batch the printer
// refused marks nobody, and the book keeps its bytes.
TEST(PrintRequest, MarkSentMarksOnlyABatchThatWentOut) {
  addressbook::testing::ScratchDir dir("print_request");
  RunContext context;
  context.places.settingsPath = dir.Path("roviva.ini");
  const std::string path = dir.Path("roviva.csv");
  {
    AddressBook book;
    ASSERT_EQ(error::FailureOf(book.Open(path)), error::Code::Missing);
    for (const char32_t* name : {U"山田 太郎", U"佐藤 花子", U"鈴木 一郎"}) {
      Contact c;
      c.name() = name;
      c.zip() = U"100-0001";
      c.address1() = U"東京都千代田区千代田1-1";
      if (name[0] == U'佐') addressbook::SetSeason(c, {2027, false, false, true}, 2027);
      ASSERT_TRUE(book.Add(c));
    }
  }
  struct Case {
    bool sends;
    int status;
    std::vector<bool> sent;
  } cases[] = {
      {false, 1, {false, false, false}}, {true, 0, {true, false, true}},  // 佐藤 is in mourning: no card, no mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sends ? "sent" : "refused");
    PrintRequest r;
    ASSERT_FALSE(
        ParsePrintRequest({"--book", path, "--unsent", "--season", "2027", "--printer", "", "--mark-sent", "2027"}, r));
    ASSERT_TRUE(PreparePrint(r, context).ok());
    const std::string before = addressbook::testing::Bytes(path);
    RecordingJobUi ui;
    ui.sends = c.sends;
    EXPECT_EQ(RunPrintJob(context, r, ui), c.status);
    if (!c.sends) {
      EXPECT_EQ(addressbook::testing::Bytes(path), before);
    }
    AddressBook book;
    ASSERT_TRUE(book.Open(path));
    for (std::size_t i = 0; i < c.sent.size(); ++i) EXPECT_EQ(book.MarksOf(i, 2027, 2027).season.sent, c.sent[i]) << i;
  }
}

// The check for characters no font has looks at what the card draws in the layout's NUMBER_STYLE:
// with every number in full-width digits (2), a font without １ stops the card, alone or in a batch,
// before anything is drawn; in the default style the same address draws 一｜二｜三 and prints.
TEST(PrintRequest, TheGlyphCheckSeesTheLayoutsNumberStyle) {
  addressbook::testing::ScratchDir dir("print_request_style");
  RunContext context;
  context.places.settingsPath = dir.Path("roviva.ini");
  const std::string path = dir.Path("roviva.csv");
  {
    AddressBook book;
    ASSERT_EQ(error::FailureOf(book.Open(path)), error::Code::Missing);
    Contact c;
    c.name() = U"山田 太郎";
    c.zip() = U"230-0005";  // no １ in the code boxes
    c.address1() = U"東京都千代田区丸の内1-2-3";
    ASSERT_TRUE(book.Add(c));
  }
  // A font that has every character but the full-width digit one.
  class NoOneUi : public RecordingJobUi {
   public:
    text::Text CharactersNoFontHas(text::TextView characters, text::TextView) override {
      return characters.find(U'１') == text::TextView::npos ? text::Text() : text::Text(U"１");
    }
  };
  struct Case {
    const char* style;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"2", {"--ops", "--address1", "東京都千代田区丸の内1-2-3", "--name", "山田 太郎", "--no-sender"}, 1},
      {"2", {"--ops", "--book", path, "--all", "--no-sender"}, 1},
      {"0", {"--ops", "--address1", "東京都千代田区丸の内1-2-3", "--name", "山田 太郎", "--no-sender"}, 0},
      {"0", {"--ops", "--book", path, "--all", "--no-sender"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " " + c.args[1]);
    PrintRequest r;
    ASSERT_FALSE(ParsePrintRequest(c.args, r));
    ASSERT_TRUE(PreparePrint(r, context).ok());
    ASSERT_TRUE(context.Settings().Write(settings::kCardLayout, settings::kNumberStyle, text::FromUtf8(c.style)).ok());
    NoOneUi ui;
    EXPECT_EQ(RunPrintJob(context, r, ui), c.status);
  }
}

}  // namespace
}  // namespace roviva::setup
