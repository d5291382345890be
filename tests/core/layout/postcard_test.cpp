#include "core/layout/postcard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/layout/column_fit.h"
#include "core/layout/postcard_defaults.h"
#include "core/print/conversions.h"
#include "core/print/job.h"
#include "core/print/recording_device.h"
#include "core/settings/settings_file.h"

namespace roviva::layout {
namespace {

namespace fs = std::filesystem;
using text::T;

// The card drawn from an in-memory layout section, the RVPOST_CARD defaults unless a test sets a value.
class Postcard : public ::testing::Test {
 protected:
  void SetUp() override {
    values_ = DefaultLayoutValues(U"RVPOST_CARD");
    print::ResetColorCycles();
    input_.sender = false;
  }
  void Set(const Text& key, const Text& value) { values_[key] = value; }

  // Prints the card and returns the texts drawn.
  const std::vector<print::DrawnText>& Print() {
    device_.Clear();
    marked_.ResetMark();
    notes_ = DrawPostcard(marked_, Layout::FromValues(U"RVPOST_CARD", values_), input_);
    return device_.Texts();
  }

  // Returns the drawn texts that were drawn in the given size, in order.
  std::vector<print::DrawnText> OfSize(double size) {
    std::vector<print::DrawnText> r;
    for (const print::DrawnText& d : device_.Texts())
      if (d.size == size) r.push_back(d);
    return r;
  }

  static Text Joined(const std::vector<print::DrawnText>& v) {
    Text r;
    for (const print::DrawnText& d : v) r += d.text;
    return r;
  }

  SectionValues values_;
  print::RecordingDevice device_;
  print::MarkingDevice marked_{device_};
  PostcardInput input_;
  std::vector<Text> notes_;
};

// The digits' em squares are centred in Japan Post's boxes of the paper, wherever the layout's pitch
// would have put them; the ZIP item's place moves the whole row.
TEST_F(Postcard, PostalCodeFillsTheBoxes) {
  const double em = print::EmMm(12);
  // The centre of box k on the paper, and of the character drawn for it (the layout's origin 3 mm in).
  auto boxCentre = [](const Stationery& paper, std::size_t k) {
    const double left = k < 7 ? paper.zipBoxLeftsMm[k] : paper.zipBoxLeftsMm[6] + 7.0 * static_cast<double>(k - 6);
    return left + paper.zipBoxWidthMm / 2;
  };
  struct Case {
    Text zip;
    Text drawn;
    Text zipX;  // the section's ZIP_X; the default is 43
    double shiftMm;
  } cases[] = {
      {U"1234567", U"１２３４５６７", U"43", 0},
      // The hyphen and the long-vowel mark take no box, so a code with them lands as one without.
      {U"123-4567", U"１２３４５６７", U"43", 0},
      {U"123ｰ4567", U"１２３４５６７", U"43", 0},
      {U"  123-4567  ", U"１２３４５６７", U"43", 0},
      // Longer codes go on stepping 7 mm past the last box; other characters keep a box of their own.
      {U"123456789", U"１２３４５６７８９", U"43", 0},
      {U"１2 3", U"１２ ３", U"43", 0},
      {U"1234567", U"１２３４５６７", U"44.5", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.zip + U" " + c.zipX));
    input_.zip = c.zip;
    Set(U"ZIP_X", c.zipX);
    Print();
    const auto drawn = OfSize(12);
    ASSERT_EQ(drawn.size(), c.drawn.size());
    EXPECT_EQ(Joined(drawn), c.drawn);
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      const double width = drawn[k].text == U" " ? em / 2 : em;
      EXPECT_NEAR(drawn[k].x + 3 + width / 2, boxCentre(layout::kPostcard, k) + c.shiftMm, 1e-9);
      // 12 mm from the top, 8 mm high; the digits' ink sits 0.09 em above their em square's middle.
      EXPECT_NEAR(drawn[k].y + 3 + em / 2 - 0.09 * em, 16, 1e-9);
      EXPECT_EQ(drawn[k].font, U"ＭＳ ゴシック");
    }
  }
  // The envelopes' boxes stand as far from the top and the right edge as a postcard's; their default
  // layouts put the digits into them.
  for (const TextView section : {U"RVPOST_L4", U"RVPOST_L3"}) {
    const Stationery& paper = layout::StationeryOf(section);
    device_.Clear();
    input_.zip = U"1234567";
    DrawPostcard(device_, Layout::FromValues(section, DefaultLayoutValues(section)), input_, paper);
    const auto drawn = OfSize(12);
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_NEAR(paper.widthMm - paper.zipBoxLeftsMm[6] - paper.zipBoxWidthMm, 8, 1e-9);
    for (std::size_t k = 0; k < 7; ++k) {
      EXPECT_NEAR(drawn[k].x + 3 + em / 2, boxCentre(paper, k), 1e-9) << text::ToUtf8(section);
      EXPECT_NEAR(drawn[k].y + 3 + em / 2 - 0.09 * em, 16, 1e-9) << text::ToUtf8(section);
    }
  }
}

TEST_F(Postcard, ItemsAreConvertedForTheirColumns) {
  input_.address = {U" 東京都港区1-2-3 ", U"ハイツ101"};
  input_.office = U"(株)ABC";
  input_.name = U"山田太郎";
  input_.honorific = U"様";
  input_.font = U"ＭＳ 明朝";
  input_.colors = {4, 1, 2, 0};
  Print();
  EXPECT_EQ(Joined(OfSize(18)), U"東京都港区一｜二｜三ハイツ１０１");
  EXPECT_EQ(Joined(OfSize(14)), U"（株）ABC");
  EXPECT_EQ(Joined(OfSize(24)), U"山田太郎 様");
  const auto address = OfSize(18);
  EXPECT_EQ(address.front().x, 82);
  EXPECT_EQ(address.front().y, 22);
  EXPECT_EQ(address.front().rgb, print::ColorOf(4));
  EXPECT_EQ(address.front().font, U"ＭＳ 明朝");
  EXPECT_EQ(OfSize(14).at(1).rgb, print::ColorOf(1));
  EXPECT_EQ(OfSize(24).front().rgb, print::ColorOf(2));
  EXPECT_EQ(OfSize(24).front().x, 45);
  EXPECT_TRUE(notes_.empty());

  // An emptied honorific leaves no trailing blank.
  input_.honorific.clear();
  Print();
  EXPECT_EQ(Joined(OfSize(24)), U"山田太郎");
}

TEST_F(Postcard, SenderIsDrawnOnlyWhenTicked) {
  input_.name = U"宛名";
  input_.senderZip = U" 999-9999 ";
  input_.senderAddress = {U"大阪市北区1-2", U"ビル5-6"};
  input_.senderName = U" 自分 ";
  EXPECT_EQ(Joined(Print()), U"宛名 御中");

  input_.sender = true;
  Print();
  const auto small = OfSize(8);
  ASSERT_FALSE(small.empty());
  EXPECT_EQ(small[0].text, U"999-9999");  // one horizontal text, no boxes
  EXPECT_DOUBLE_EQ(small[0].x, 3.2);
  EXPECT_EQ(small[0].y, 125);
  // The sender's second line gets kanji numerals too; the name stays untrimmed.
  EXPECT_EQ(Joined(small), U"999-9999大阪市北区一｜二ビル五｜六 自分 ");
  EXPECT_EQ(small.back().font, U"ＭＳ ゴシック");
}

TEST_F(Postcard, EmptyBoxesDrawNothingAndPrintNothing) {
  input_.sender = true;
  input_.honorific.clear();
  EXPECT_TRUE(Print().empty());
  EXPECT_FALSE(marked_.TextPrinted());
}

TEST_F(Postcard, UnusableLayoutValuesAreReplacedAndNoted) {
  struct Case {
    Text key, value;
    double x, y, size;
    bool noted;
    bool fitted = false;  // the column was also fitted above the bottom edge, with a note of its own
    bool moved = false;   // the composition moved or shrank it to keep it on the card, with a note
  } cases[] = {
      {U"NAME_S", U"", 45, 37, kFallbackFontSize, true},
      {U"NAME_S", U"大", 45, 37, kFallbackFontSize, true},
      {U"NAME_S", U"-4", 45, 37, kFallbackFontSize, true},
      // A 400-point character does not fit below 37 mm: it is drawn as large as the 105 mm above the
      // bottom edge allow.
      {U"NAME_S", U"5000", 45, 37, 105 * print::kPointsPerMm, true, true},
      {U"NAME_S", U"20.5pt", 45, 37, 20.5, false},  // the leading number counts
      // A missing position reads as 0, the offset: on the card's edge, so moved 3 mm in.
      {U"NAME_X", U"", 0, 37, 24, false, false, true},
      {U"NAME_X", U"-80", -83, 37, 24, false},  // off the paper: it shows nothing wherever it goes
      {U"NAME_Y", U"1e300", 45, kLargestPositionMm, 24, true},
      {U"NAME_Y", U"-1e300", 45, -kLargestPositionMm, 24, true},
      {U"YOKO", U"-2.5", 45.5, 37, 24, false},  // offsets go to a tenth of a millimetre, as typed
      {U"YOKO", U"-2.54", 45.5, 37, 24, false},
      {U"TATE", U"-2.46", 45, 37.5, 24, false},
      {U"YOKO", U"1e999", 48, 37, 24, false},
  };
  input_.name = U"名";
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.key + U"=" + c.value));
    values_ = DefaultLayoutValues(U"RVPOST_CARD");
    Set(c.key, c.value);
    Print();
    const auto drawn = device_.Texts();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].x, c.x);
    EXPECT_EQ(drawn[0].y, c.y);
    EXPECT_NEAR(drawn[0].size, c.size, 1e-9);
    EXPECT_EQ(notes_.size(), (c.noted ? 1u : 0u) + (c.fitted ? 1u : 0u) + (c.moved ? 1u : 0u));
    if (c.noted) {
      EXPECT_NE(notes_[0].find(c.key), Text::npos);
    }
  }
}

// A printer measured to half a millimetre moves every character of the card by that half, the code
// boxes' digits and the columns (which stand on whole millimetres) included.
TEST_F(Postcard, TenthsOfTheOffsetsMoveTheWholeCard) {
  input_.zip = U"123-4567";
  input_.address = {U"東京都千代田区1-2-3", U"ビル4F"};
  input_.name = U"山田 太郎";
  input_.sender = true;
  auto draw = [this](const char32_t* x, const char32_t* y) {
    values_ = DefaultLayoutValues(U"RVPOST_CARD");
    Set(U"YOKO", x);
    Set(U"TATE", y);
    Print();
    return device_.Texts();
  };
  const auto whole = draw(U"-3", U"-3");
  const auto moved = draw(U"-3.5", U"-2.3");
  ASSERT_EQ(moved.size(), whole.size());
  ASSERT_GT(whole.size(), 20u);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    SCOPED_TRACE(text::ToUtf8(whole[i].text));
    EXPECT_EQ(moved[i].text, whole[i].text);
    EXPECT_NEAR(moved[i].x, whole[i].x - 0.5, 1e-9);
    EXPECT_NEAR(moved[i].y, whole[i].y + 0.7, 1e-9);
  }
}

TEST_F(Postcard, NotesOnlyForItemsThatDraw) {
  Set(U"OFFICE_S", U"x");
  Print();
  EXPECT_TRUE(notes_.empty());
}

TEST_F(Postcard, LongAddressLinesAreFittedAboveTheBottom) {
  // ADDRESS1 of the defaults: x 82, y 22 and 18 points; 120 mm down to 3 mm above the card's bottom,
  // 340.2 points: 18.9 ems of 18 points.
  const double room = layout::PaperBottomMm(layout::kPostcard) - kBottomClearanceMm - 22;
  ASSERT_NEAR(room * print::kPointsPerMm, 340.2, 1e-9);
  input_.honorific.clear();
  struct Case {
    std::size_t length;
    double size;
    std::vector<double> columnXs;
    std::vector<std::size_t> columnLengths;
    bool noted;
  } cases[] = {
      {18, 18, {82}, {18}, false},
      // Smaller, solid, down to 60 % (10.8 points): 31 characters take 340.2 / 31 points.
      {20, 340.2 / 20, {82}, {20}, true},
      {31, 340.2 / 31, {82}, {31}, true},
      // 32 do not: in two columns of 17 and 15 (its em lower), which fit at the layout's own 18 points.
      {32, 18, {82, 74}, {17, 15}, true},
      // 31 and 29 (30 ems with the drop) take 340.2 / 31 points; 100 characters take four columns.
      {60, 340.2 / 31, {82, 77}, {31, 29}, true},
      {100, 340.2 / 26, {82, 76, 70, 65}, {26, 25, 25, 24}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Text line;
    for (std::size_t i = 0; i < c.length; ++i) line += U"東京都港区芝"[i % 6];
    input_.address[0] = line;
    Print();
    const auto drawn = device_.Texts();
    ASSERT_EQ(drawn.size(), c.length);
    EXPECT_EQ(Joined(drawn), line);
    const double em = print::EmMm(c.size);
    std::vector<double> xs;
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_NEAR(drawn[i].size, c.size, 1e-9);
      if (xs.empty() || xs.back() != drawn[i].x) {
        // The first column starts at the item's top, every other one an em lower.
        EXPECT_NEAR(drawn[i].y, xs.empty() ? 22 : 22 + em, 1e-9);
        xs.push_back(drawn[i].x);
        lengths.push_back(0);
      } else {
        EXPECT_NEAR(drawn[i].y - drawn[i - 1].y, em, 1e-9);  // solid
      }
      ++lengths.back();
      EXPECT_LE(drawn[i].y + em, layout::PaperBottomMm(layout::kPostcard) - kBottomClearanceMm + 1e-9);
    }
    EXPECT_EQ(xs, c.columnXs);
    EXPECT_EQ(lengths, c.columnLengths);
    ASSERT_EQ(notes_.size(), c.noted ? 1u : 0u);
    if (c.noted) {
      EXPECT_EQ(notes_[0].rfind(U"住所1を用紙の下端に収めるため", 0), 0u);
    }
  }
  // The note says how: smaller, or in columns (at a smaller size only where it is one).
  input_.address[0] = Text(20, U'東');
  Print();
  EXPECT_EQ(notes_.at(0), T("住所1を用紙の下端に収めるため、文字を 17.0 ポイントに小さくしました。"));
  input_.address[0] = Text(32, U'東');
  Print();
  EXPECT_EQ(notes_.at(0), T("住所1を用紙の下端に収めるため、2 列に分けました。"));
  input_.address[0] = Text(60, U'東');
  Print();
  EXPECT_EQ(notes_.at(0), T("住所1を用紙の下端に収めるため、文字を 11.0 ポイントにして2 列に分けました。"));
}

// TATECHUYOKO=1 sets the two-digit numbers of the address lines across, and only theirs; off by default.
TEST_F(Postcard, TwoDigitNumbersAcrossOnlyWhenAsked) {
  input_.address = {U"東京都港区芝1-21", U"ABCビル12F"};
  input_.name = U"12";
  input_.honorific.clear();
  struct Case {
    Text setting;
    Text address2, name;
  } cases[] = {
      {U"", U"ＡＢＣビル１２Ｆ", U"１２"}, {U"0", U"ＡＢＣビル１２Ｆ", U"１２"}, {U"1", U"ＡＢＣビル12Ｆ", U"１２"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.setting));
    Set(U"TATECHUYOKO", c.setting);
    Print();
    EXPECT_EQ(Joined(OfSize(18)).substr(Joined(OfSize(18)).size() - c.address2.size()), c.address2);
    EXPECT_EQ(Joined(OfSize(24)), c.name);
  }
  // The pair is one drawn text in one cell: the next character one em below it.
  const auto address2 = OfSize(18);
  const auto pair =
      std::find_if(address2.begin(), address2.end(), [](const print::DrawnText& d) { return d.text == U"12"; });
  ASSERT_NE(pair, address2.end());
  EXPECT_NEAR((pair + 1)->y - pair->y, print::EmMm(18), 1e-9);
  // Address line 1's trailing number became kanji numerals: nothing there to set across.
  EXPECT_EQ(Joined(OfSize(18)).substr(0, 9), U"東京都港区芝一｜二");
}

// NUMBER_STYLE writes every number of the address lines one way; without it they print as they always did.
TEST_F(Postcard, NumberStyleOfTheAddressLines) {
  input_.address = {U"渋谷区神宮前1-2-3", U"ハイツ101号"};
  input_.senderAddress = {U"港区2丁目17番地ビル", U"5-6"};
  input_.sender = true;
  struct Case {
    Text style, across;
    Text address, sender;
  } cases[] = {
      {U"", U"", U"渋谷区神宮前一｜二｜三ハイツ１０１号", U"港区２丁目１７番地ビル五｜六"},
      {U"0", U"", U"渋谷区神宮前一｜二｜三ハイツ１０１号", U"港区２丁目１７番地ビル五｜六"},
      {U"1", U"", U"渋谷区神宮前一｜二｜三ハイツ一〇一号", U"港区二丁目一七番地ビル五｜六"},
      {U"2", U"", U"渋谷区神宮前１－２－３ハイツ１０１号", U"港区２丁目１７番地ビル５－６"},
      // With 縦中横 the two-digit numbers written as digits take one cell.
      {U"2", U"1", U"渋谷区神宮前１－２－３ハイツ１０１号", U"港区２丁目17番地ビル５－６"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.style + U"/" + c.across));
    Set(U"NUMBER_STYLE", c.style);
    Set(U"TATECHUYOKO", c.across);
    Print();
    EXPECT_EQ(Joined(OfSize(18)), c.address);
    const Text sender = Joined(OfSize(8));
    EXPECT_EQ(sender.substr(sender.find(U"港")), c.sender);
  }
}

TEST_F(Postcard, LongNameIsDrawnWhole) {
  input_.name = Text(10000, U'長');
  input_.honorific.clear();
  EXPECT_EQ(Print().size(), 10000u);
  // In columns of one size, no smaller than 60 %, each ending above the bottom edge.
  const double size = device_.Texts().front().size;
  EXPECT_GE(size, 24 * kLeastSizeShare);
  for (const print::DrawnText& d : device_.Texts()) {
    EXPECT_EQ(d.size, size);
    ASSERT_LE(d.y + print::EmMm(d.size), layout::PaperBottomMm(layout::kPostcard) - kBottomClearanceMm + 1e-9);
  }
  EXPECT_LT(device_.Texts().back().x, 45);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].rfind(U"氏名を", 0), 0u);
}

TEST_F(Postcard, LayoutIsReadFromTheSettingsFileAsWritten) {
  const fs::path dir = fs::temp_directory_path() / ("roviva_postcard_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const settings::SettingsFile file((dir / "roviva.ini").string(), U"roviva");
  ASSERT_TRUE(WritePostcardDefaults(file));
  ASSERT_TRUE(file.Write(U"rvpost_card", U"name_x", U"50"));  // names match whatever their case
  input_.name = U"名";
  input_.zip = U"1234567";
  Set(U"NAME_X", U"50");
  Print();
  const std::vector<print::DrawnText> fromMemory = device_.Texts();
  device_.Clear();
  notes_ = DrawPostcard(device_, Layout::Read(file, U"RVPOST_CARD"), input_);
  ASSERT_EQ(device_.Texts().size(), fromMemory.size());
  for (std::size_t i = 0; i < fromMemory.size(); ++i) {
    EXPECT_EQ(device_.Texts()[i].x, fromMemory[i].x);
    EXPECT_EQ(device_.Texts()[i].y, fromMemory[i].y);
    EXPECT_EQ(device_.Texts()[i].size, fromMemory[i].size);
  }
  EXPECT_EQ(fromMemory.back().x, 47);
  // A section the file does not have reads as empty: every item at the offsets of 0, size 12, noted.
  device_.Clear();
  notes_ = DrawPostcard(device_, Layout::Read(file, U"NO_SUCH"), input_);
  EXPECT_EQ(device_.Texts().back().x, 0);
  EXPECT_EQ(device_.Texts().back().size, kFallbackFontSize);
  // The two sizes, and the name standing on the postal code's row with nowhere else to go.
  EXPECT_EQ(notes_.size(), 3u);
  fs::remove_all(dir);
}

TEST_F(Postcard, TheStationeryPlacesTheCodeBoxes) {
  // Another card: boxes 6 × 10 mm, 10 mm apart from 2 mm, 20 mm from the top, 5 mm past the last;
  // its row sits in them with the ZIP item at (40, 12), which the default layout has.
  const Stationery wide{120, 160, 0, {2, 12, 22, 32, 42, 52, 62}, 20, 6, 10, 40, 12, 5};
  input_.zip = U"123-45678";
  device_.Clear();
  DrawPostcard(device_, Layout::FromValues(U"RVPOST_CARD", values_), input_, wide);
  const auto drawn = OfSize(12);
  const std::vector<double> lefts{2, 12, 22, 32, 42, 52, 62, 67};
  ASSERT_EQ(drawn.size(), lefts.size());
  for (std::size_t i = 0; i < lefts.size(); ++i) {
    EXPECT_NEAR(drawn[i].x + print::EmMm(12) / 2, lefts[i] + 3, 1e-9) << i;
    EXPECT_NEAR(drawn[i].y + print::EmMm(12) / 2 - 0.09 * print::EmMm(12), 25, 1e-9) << i;
  }
}

TEST(PostcardInput, RecipientComesFromAPerson) {
  addressbook::Contact c;
  c.zip() = U"100-0001";
  c.address1() = U"東京都千代田区1-1";
  c.address2() = U"ビル2";
  c.office() = U"会社";
  c.name() = U"山田太郎";
  c.joint[0] = {U"花子", U"様"};
  PostcardInput in;
  in.font = U"ＭＳ 明朝";
  in.SetRecipient(c, addressbook::EffectiveHonorific(c));
  EXPECT_EQ(in.zip, U"100-0001");
  EXPECT_EQ(in.address[0], U"東京都千代田区1-1");
  EXPECT_EQ(in.address[1], U"ビル2");
  EXPECT_EQ(in.office, U"会社");
  EXPECT_EQ(in.name, U"山田太郎");
  EXPECT_EQ(in.honorific, U"様");
  EXPECT_EQ(in.joint[0].name, U"花子");
  EXPECT_EQ(in.font, U"ＭＳ 明朝");  // what is not the person's stays
}

}  // namespace
}  // namespace roviva::layout
