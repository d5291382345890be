#include "core/layout/composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/layout/column_fit.h"
#include "core/layout/postcard.h"
#include "core/print/primitives.h"
#include "core/print/recording_device.h"

namespace roviva::layout {
namespace {

using print::EmMm;
using text::T;

// The card's area in the layout's coordinates: 3 mm in from every edge of the postcard, whose corner
// lies 3 mm up and left of the origin.
constexpr Box kOnCard{0, 0, 94, 142};
constexpr double kCentreLine = 47;  // the postcard's middle, 50 mm from its left edge

PostcardInput Crowded() {
  PostcardInput in;
  in.zip = U"100-0005";
  in.address = {U"東京都千代田区丸の内1-2-3", U"丸の内ビル２０１"};
  in.name = U"山田 太郎";
  in.honorific = U"様";
  in.sender = true;
  in.senderZip = U"987-6543";
  in.senderAddress = {U"大阪府大阪市北区梅田3-1-1", U"梅田ビル１０１"};
  in.senderName = U"鈴木一郎";
  return in;
}

Layout Default(bool even = false) {
  SectionValues v = DefaultLayoutValues(U"RVPOST_CARD");
  if (even) v[U"NAME_EVEN"] = U"1";
  return Layout::FromValues(U"RVPOST_CARD", v);
}

// Returns the union of an item's boxes.
Box Whole(const std::vector<Box>& boxes) {
  Box u = boxes.front();
  for (const Box& b : boxes)
    u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right), std::max(u.bottom, b.bottom)};
  return u;
}

// The crowded cards of a season: items that would touch as the layout places them keep clear of one
// another, every box stays on the card, a block of joint names stands centred where there is room,
// and its honorifics start at one height.
TEST(Composition, CrowdedCardsKeepTheirItemsApartAndOnTheCard) {
  struct Case {
    const char* what;
    PostcardInput in;
    bool centred;  // the name block stands within 2 mm of the card's centre line
  };
  std::vector<Case> cases;
  {
    PostcardInput in = Crowded();
    in.joint = {{{U"花子", U""}, {U"一郎", U""}, {U"次郎", U""}}};
    cases.push_back({"three joint names with a sender", in, true});
  }
  {
    PostcardInput in = Crowded();
    in.address[0] =
        U"東京都千代田区丸の内一丁目二番三号丸の内パークビルディング東館　株式会社テスト工房ホールディングス本社事業所"
        U"内";
    cases.push_back({"a long address split beside address 2", in, false});
  }
  {
    PostcardInput in = Crowded();
    in.office = U"株式会社テスト工房ホールディングス　営業本部第一営業部";
    cases.push_back({"a long company with a department", in, false});
  }
  {
    PostcardInput in = Crowded();
    in.name = U"山田太郎";
    in.joint = {{{U"花子", U""}, {U"一郎", U""}, {}}};
    cases.push_back({"a four-character name with two joint names", in, true});
  }
  {
    PostcardInput in = Crowded();
    in.name.clear();
    in.office = U"株式会社テスト工房";
    in.honorific = U"御中";
    cases.push_back({"a company card", in, false});
  }
  {
    PostcardInput in = Crowded();
    in.name = in.office = U"株式会社テスト工房";
    in.honorific = U"御中";
    cases.push_back({"a name equal to the company", in, false});
  }
  {
    PostcardInput in = Crowded();
    in.name = U"長谷川 花太郎";
    in.joint = {{{U"一", U""}, {U"長谷川 まりこ", U""}, {U"ゆう", U"ちゃん"}}};
    in.senderAddress[0] = U"大阪府大阪市北区梅田三丁目一番一号梅田スカイビルディング";
    cases.push_back({"long names, three joint names and a long sender address", in, false});
  }
  {
    // Drawn as the layout places it, the joint name's 様 would end 19 mm below the card's bottom edge.
    PostcardInput in = Crowded();
    in.joint = {{{U"山田 花子花子花子花子花子", U""}, {}, {}}};
    cases.push_back({"a joint name too long for the card", in, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Composition composed = Compose(Default(), CardItems(c.in), kPostcard);
    ASSERT_FALSE(composed.boxes.empty());
    for (std::size_t i = 0; i < composed.boxes.size(); ++i) {
      const ItemBoxes& a = composed.boxes[i];
      for (const Box& box : a.boxes) {
        EXPECT_TRUE(box.left >= kOnCard.left - 1e-9 && box.right <= kOnCard.right + 1e-9 &&
                    box.top >= kOnCard.top - 1e-9 && box.bottom <= kOnCard.bottom + 1e-9)
            << text::ToUtf8(ItemName(a.item)) << " leaves the card";
        for (std::size_t j = i + 1; j < composed.boxes.size(); ++j)
          for (const Box& other : composed.boxes[j].boxes)
            EXPECT_FALSE(box.Near(other, kItemGapMm - 1e-6))
                << text::ToUtf8(ItemName(a.item)) << " " << a.joint << " touches "
                << text::ToUtf8(ItemName(composed.boxes[j].item)) << " " << composed.boxes[j].joint;
      }
    }
    // Every honorific of the block starts at one height.
    std::vector<double> honorifics;
    for (const NameSegment& s : composed.nameBlock)
      if (s.text == U"様" || s.text == U"ちゃん" || s.text == U"御中") honorifics.push_back(s.y);
    for (const double y : honorifics) EXPECT_DOUBLE_EQ(y, honorifics.front());
    if (c.centred) {
      std::vector<Box> block;
      for (const ItemBoxes& b : composed.boxes)
        if (b.item == Item::Name || b.item == Item::Name2) block.insert(block.end(), b.boxes.begin(), b.boxes.end());
      const Box u = Whole(block);
      EXPECT_NEAR((u.left + u.right) / 2, kCentreLine, 2);
    }
  }
}

// A card whose items keep clear of one another is drawn as the layout places it, and nothing is said.
TEST(Composition, ACardThatDoesNotCollideKeepsItsPlaces) {
  PostcardInput in = Crowded();
  in.office = U"(株)ABC";
  const Composition composed = Compose(Default(), CardItems(in), kPostcard);
  EXPECT_TRUE(composed.changed.empty());
  EXPECT_TRUE(composed.nameBlock.empty());
  for (std::size_t i = 0; i < kItemCount; ++i) {
    const Item item = static_cast<Item>(i);
    EXPECT_EQ(composed.layout.at(item).x, Default().at(item).x) << text::ToUtf8(ItemName(item));
    EXPECT_EQ(composed.layout.at(item).size, Default().at(item).size) << text::ToUtf8(ItemName(item));
  }
}

// Where the room between the address columns and the sender is too small, the block shrinks and the
// command says so; where even its smallest does not fit, the sender moves left and shrinks.
TEST(Composition, TheBlockShrinksFirstThenTheSenderMakesRoom) {
  PostcardInput in = Crowded();
  in.office = U"株式会社テスト工房";
  in.joint = {{{U"花子", U""}, {U"一郎", U""}, {U"次郎", U""}}};
  Composition composed = Compose(Default(), CardItems(in), kPostcard);
  ASSERT_FALSE(composed.nameBlock.empty());
  EXPECT_LT(composed.nameBlock.front().size, 24);
  EXPECT_GE(composed.nameBlock.front().size, 24 * kLeastShare - 1e-9);
  ASSERT_FALSE(composed.changed.empty());
  EXPECT_EQ(composed.changed.front().item, Item::Name);
  EXPECT_NE(composed.changed.front().note.find(T("ポイントに小さくしました")), Text::npos);

  // Twelve-character names in four columns do not fit beside the office at 60 %: the sender gives way.
  in.name = U"山田山田山田山田 太郎";
  in.joint = {{{U"花子花子花子花子", U""}, {U"一郎一郎一郎一郎", U""}, {U"次郎次郎次郎次郎", U""}}};
  in.office = U"株式会社テスト工房";
  SectionValues v = DefaultLayoutValues(U"RVPOST_CARD");
  v[U"OFFICE_X"] = U"50";
  composed = Compose(Layout::FromValues(U"RVPOST_CARD", v), CardItems(in), kPostcard);
  bool senderChanged = false;
  for (const FittedItem& f : composed.changed) senderChanged = senderChanged || f.item == Item::SenderAddress1;
  EXPECT_TRUE(senderChanged);
  EXPECT_LE(composed.layout.at(Item::SenderAddress1).x, Default().at(Item::SenderAddress1).x);
}

// The block's names: each joint name's given name at the height of the main given name, the columns
// right to left, every honorific at the height the lowest name needs (one blank below it).
TEST(Composition, JointNamesAlignWithTheMainNameAndTheirHonorificsLevel) {
  const double em = EmMm(24);  // NAME_S and NAME2_S
  const double top = 37;       // NAME_Y 40 and TATE -3
  struct Case {
    const char32_t* main;
    const char32_t* honorific;
    std::array<addressbook::JointName, 3> joint;
    std::vector<double> nameY;  // of the main name, then each joint name, in ems below the main's top
    double honorificY;          // in ems below the main's top; every honorific starts there
  };
  const Case cases[] = {
      {U"山田 太郎", U"様", {{{U"花子", U""}, {U"山田 一郎", U"殿"}, {}}}, {0, 3, 0}, 6},
      {U"山田　太郎", U"様", {{{U"花子", U""}, {}, {}}}, {0, 3}, 6},  // full-width blank
      {U"田中一郎", U"様", {{{U"花子", U""}, {}, {}}}, {0, 0}, 5},    // no blank: the top
      // A long joint name puts every honorific lower, the main one's too.
      {U"山田 太", U"様", {{{U"ひかりこ", U""}, {}, {}}}, {0, 3}, 8},
      {U"山田 太郎", U"", {{{U"花子", U"様"}, {}, {}}}, {0, 3}, 6},  // no main honorific
      {U"山田 太郎", U"様", {{{}, {}, {U"花子", U""}}}, {0, 3}, 6},  // gaps close up
      // A turned word takes half an em a letter: Mary ends where 太郎 ends, and the honorifics follow.
      {U"山田 太郎", U"様", {{{U"Mary", U""}, {}, {}}}, {0, 3}, 6},
      // "Smith John" is one turned text of ten half ems: the given names start three ems down.
      {U"Smith John", U"様", {{{U"Mary", U""}, {U"Smith Anne", U""}, {}}}, {0, 3, 0}, 6},
      // With a full-width blank, Smith is two and a half ems and the blank one.
      {U"Smith　John", U"様", {{{U"Mary", U""}, {}, {}}}, {0, 3.5}, 6.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.main));
    PostcardInput in;
    in.name = c.main;
    in.honorific = c.honorific;
    in.joint = c.joint;
    in.sender = false;
    const Composition composed = Compose(Default(), CardItems(in), kPostcard);
    std::vector<double> names, xs, honorifics;
    for (const NameSegment& s : composed.nameBlock) {
      const bool honorific = s.text == U"様" || s.text == U"殿";
      (honorific ? honorifics : names).push_back(s.y);
      if (!honorific) xs.push_back(s.x);
    }
    ASSERT_EQ(names.size(), c.nameY.size());
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_NEAR(names[k], top + em * c.nameY[k], 1e-9) << k;
    for (const double y : honorifics) EXPECT_NEAR(y, top + em * c.honorificY, 1e-9);
    for (std::size_t k = 1; k < xs.size(); ++k) EXPECT_LE(xs[k] + em + kItemGapMm, xs[k - 1]) << k;
  }
  // Without a main name the columns start at the slot's own height.
  PostcardInput alone;
  alone.name.clear();
  alone.honorific = U"様";
  alone.joint = {{{U"花子", U"様"}, {}, {}}};
  alone.sender = false;
  const Composition composed = Compose(Default(), CardItems(alone), kPostcard);
  ASSERT_EQ(composed.nameBlock.size(), 2u);
  EXPECT_DOUBLE_EQ(composed.nameBlock[0].y, 63);  // NAME2_Y 66, TATE -3
  EXPECT_NEAR(composed.nameBlock[1].y, 63 + 3 * em, 1e-9);
}

// With NAME_EVEN every name of the block spans the same height, family names and given names spread
// to the longest ones, a joint name of a given name alone spreads over the given names' height (where
// it stands without NAME_EVEN, below the family name), and the honorifics stay level.
TEST(Composition, EvenNamesSpanOneHeight) {
  PostcardInput in;
  in.name = U"山田 太郎";
  in.honorific = U"様";
  in.joint = {{{U"花子", U""}, {U"長谷川 まりこ", U""}, {U"林 一", U""}}};
  in.sender = false;
  const Composition composed = Compose(Default(true), CardItems(in), kPostcard);
  std::map<std::pair<Item, std::size_t>, std::pair<double, double>> spans;  // top and bottom of each name
  std::vector<double> honorifics;
  for (const NameSegment& s : composed.nameBlock) {
    if (s.text == U"様") {
      honorifics.push_back(s.y);
      continue;
    }
    const double em = EmMm(s.size);
    const double pitch = s.pitchMm > 0 ? s.pitchMm : em;
    const double bottom = s.y + pitch * static_cast<double>(s.text.size() - 1) + em;
    auto [it, added] = spans.try_emplace({s.item, s.joint}, s.y, bottom);
    if (!added) it->second = {std::min(it->second.first, s.y), std::max(it->second.second, bottom)};
  }
  ASSERT_EQ(spans.size(), 4u);
  // 長谷川 and まりこ set the height: three characters each and a blank between them.
  const double em = EmMm(24), top = 37;
  for (const auto& [name, span] : spans) {
    const bool givenOnly = name == std::pair{Item::Name2, std::size_t{0}};  // 花子
    EXPECT_NEAR(span.first, top + (givenOnly ? 4 : 0) * em, 1e-6) << name.second;
    EXPECT_NEAR(span.second, top + 7 * em, 1e-6) << name.second;
  }
  ASSERT_EQ(honorifics.size(), 4u);
  for (const double y : honorifics) EXPECT_DOUBLE_EQ(y, honorifics.front());
  // Off, the names keep their own lengths.
  EXPECT_FALSE(Default().evenNames());
}

// Joint names stand evenly apart, the first where the layout's NAME2 places it and each further one
// the same whole number of millimetres (at least kJointStepEm) to the left: columns placed 1.1 em
// apart and rounded one by one stood 10 mm and then 9 mm apart, the last two 0.5 mm from touching.
TEST(Composition, JointNamesStandEvenlyApart) {
  struct Case {
    const char* what;
    bool sender;
    const char* size;  // NAME_S and NAME2_S
  };
  const Case cases[] = {{"with the sender", true, "24"},
                        {"without", false, "24"},
                        {"smaller names", true, "20"},
                        {"larger names", false, "26"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostcardInput in = Crowded();
    in.sender = c.sender;
    in.joint = {{{U"花子", U""}, {U"一郎", U""}, {U"次郎", U""}}};
    SectionValues v = DefaultLayoutValues(U"RVPOST_CARD");
    v[U"NAME_S"] = v[U"NAME2_S"] = text::FromUtf8(c.size);
    const Composition composed = Compose(Layout::FromValues(U"RVPOST_CARD", v), CardItems(in), kPostcard);
    std::vector<double> xs;  // the joint names' columns, right to left
    double size = 0;
    for (const NameSegment& s : composed.nameBlock)
      if (s.item == Item::Name2 && (xs.empty() || s.x != xs.back())) {
        xs.push_back(s.x);
        size = s.size;
      }
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_DOUBLE_EQ(xs[0] - xs[1], xs[1] - xs[2]);
    EXPECT_GE(xs[1] - xs[2], kJointStepEm * EmMm(size) - 1e-9);
  }
}

// An address line moved left of another line's further column keeps from it at least the space a
// fitted line's own columns keep (a quarter em): moved only clear of it by 0.3 mm, address line 2 stood
// 0.65 mm from line 1's second column while those columns stood 1.7 mm apart.
TEST(Composition, AMovedLineKeepsTheSpaceOfTheColumnsBesideIt) {
  struct Case {
    const char* what;
    Item first, second;
    PostcardInput in;
  };
  std::vector<Case> cases;
  {
    PostcardInput in = Crowded();
    in.address[0] = U"北海道札幌市中央区北一条西二十七丁目三番地十七号札幌ホールディングスビル";
    in.address[1] = U"八階";
    cases.push_back({"the recipient's address", Item::Address1, Item::Address2, in});
  }
  {
    // The office, moved in turn left of the moved address line 2.
    PostcardInput in = Crowded();
    in.address[0] = U"北海道札幌市中央区北一条西二十七丁目三番地十七号札幌ホールディングスビル";
    in.address[1] = U"八階";
    in.office = U"株式会社テスト工房";
    cases.push_back({"the office", Item::Address2, Item::Office, in});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Composition composed = Compose(Default(), CardItems(c.in), kPostcard);
    std::vector<Box> first, second;
    for (const ItemBoxes& b : composed.boxes) {
      if (b.item == c.first) first = b.boxes;
      if (b.item == c.second) second = b.boxes;
    }
    ASSERT_EQ(second.size(), 1u);
    bool noted = false;
    for (const FittedItem& f : composed.changed) noted = noted || f.item == c.second;
    EXPECT_TRUE(noted);  // it was moved
    const Box& moved = second.front();
    const Box& beside =
        *std::min_element(first.begin(), first.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
    const double em = std::max(moved.right - moved.left, beside.right - beside.left);
    EXPECT_GE(beside.left - moved.right, (layout::kColumnStepEm - 1) * em - 1e-9);
  }
}

// A company too long for one column breaks outside its words (after 工房, not inside ホールディングス),
// and an honorific that goes on alone in a last column stands low, ending where the company's column
// ends, as a letter to a company is addressed; it stood at that column's head, up against the address.
TEST(Composition, ALongCompanyBreaksOutsideItsWordsWithItsHonorificLow) {
  PostcardInput in = Crowded();
  in.name.clear();
  in.office = U"株式会社テスト工房ホールディングスインターナショナル";
  in.honorific = U"御中";
  print::RecordingDevice d;
  DrawCard(d, Default(), CardItems(in), kPostcard);
  std::map<double, Text, std::greater<>> columns;  // by left edge, right to left
  std::map<double, double> bottoms;
  for (const print::DrawnText& t : d.Texts()) {
    if (t.size < 10 || t.y < 20) continue;                    // the sender, the code
    const double left = t.turned ? t.x - EmMm(t.size) : t.x;  // ー is turned from the column's right
    columns[left] += t.text;
    bottoms[left] = std::max(bottoms[left], t.y + EmMm(t.size));
  }
  std::vector<Text> names;
  std::vector<double> ends;
  for (const auto& [x, t] : columns)
    if (x < 60) {  // left of the address line
      names.push_back(t);
      ends.push_back(bottoms[x]);
    }
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], U"株式会社テスト工房");
  EXPECT_EQ(names[1], U"ホールディングスインターナショナル");
  EXPECT_EQ(names[2], U"御中");
  EXPECT_NEAR(ends[2], ends[1], 1e-9);
}

// Drawing follows the composition: the name block's pieces and the moved items land where it put them.
TEST(Composition, TheCardIsDrawnAsComposed) {
  PostcardInput in = Crowded();
  in.address[0] =
      U"東京都千代田区丸の内一丁目二番三号丸の内パークビルディング東館　株式会社テスト工房ホールディングス本社事業所内";
  in.joint = {{{U"花子", U""}, {}, {}}};
  const std::vector<CardItem> items = CardItems(in);
  const Composition composed = Compose(Default(), items, kPostcard);
  print::RecordingDevice d;
  std::vector<FittedItem> fitted;
  const std::vector<Text> notes = DrawCard(d, Default(), items, kPostcard, &fitted);
  std::vector<Box> all;
  for (const ItemBoxes& b : composed.boxes) all.insert(all.end(), b.boxes.begin(), b.boxes.end());
  for (const Box& cell : ColumnBoxes(d.Texts())) {
    const bool inside = std::any_of(all.begin(), all.end(), [&](const Box& b) {
      return cell.left >= b.left - 1e-9 && cell.right <= b.right + 1e-9 && cell.top >= b.top - 1e-9 &&
             cell.bottom <= b.bottom + 1e-9;
    });
    EXPECT_TRUE(inside) << cell.left << " " << cell.top;
  }
  // Address line 2 gave way to line 1's second column, and the notes and the fitted items say so.
  ASSERT_FALSE(composed.changed.empty());
  EXPECT_EQ(composed.changed.front().item, Item::Address2);
  EXPECT_NE(std::find(notes.begin(), notes.end(), composed.changed.front().note), notes.end());
  EXPECT_TRUE(std::any_of(fitted.begin(), fitted.end(), [](const FittedItem& f) { return f.item == Item::Address2; }));
}

}  // namespace
}  // namespace roviva::layout
