#include "core/layout/composition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "core/layout/column_fit.h"
#include "core/layout/column_item.h"
#include "core/layout/joint_names.h"
#include "core/print/primitives.h"
#include "core/text/width.h"

namespace roviva::layout {
namespace {

using print::Device;
using print::EmMm;
using text::T;

// How far the ink of a digit stands above the middle of its em square, in ems: digits stand on the
// baseline and reach the cap height, and the em square takes the descent below them too (IPAGothic,
// which the postal codes are drawn in).
constexpr double kDigitInkRiseEm = 0.09;
// The steps in which the name block, then the sender, is made smaller.
constexpr double kShrinkStep = 0.02;

// Draws the recipient's postal code one character a box, each centred in its box of the paper; the
// ZIP item's place moves the whole row from where the boxes are.
void PrintZipBoxes(Device& d, TextView boxes, const Placement& p, const Stationery& paper) {
  d.SetFontSize(p.size);
  const double em = EmMm(p.size);
  const double dx = p.x - paper.zipRowXMm - paper.fileOriginMm;
  const double y = paper.zipBoxTopMm + (paper.zipBoxHeightMm - em) / 2 + kDigitInkRiseEm * em + p.y - paper.zipRowYMm -
                   paper.fileOriginMm;
  const std::size_t count = paper.zipBoxLeftsMm.size();
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const double left = k < count
                            ? paper.zipBoxLeftsMm[k]
                            : paper.zipBoxLeftsMm[count - 1] + paper.zipPitchMm * static_cast<double>(k - count + 1);
    const double width = text::IsHalfWidth(boxes[k]) ? em / 2 : em;
    d.SetX(left + (paper.zipBoxWidthMm - width) / 2 + dx);
    d.SetY(y);
    print::PrintText(d, boxes.substr(k, 1));
  }
}

// Returns a length with one decimal, without the locale.
Text OneDecimal(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  return text::FromUtf8(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

bool IsSender(Item item) {
  return item == Item::SenderZip || item == Item::SenderAddress1 || item == Item::SenderAddress2 ||
         item == Item::SenderName;
}

// Returns true for the columns of one address: the recipient's address lines and office, or the
// sender's address lines and name.
bool OneAddress(Item a, Item b) {
  auto recipient = [](Item i) { return i == Item::Address1 || i == Item::Address2 || i == Item::Office; };
  auto sender = [](Item i) { return i == Item::SenderAddress1 || i == Item::SenderAddress2 || i == Item::SenderName; };
  return (recipient(a) && recipient(b)) || (sender(a) && sender(b));
}

// Returns how far apart an item moved left of another keeps their boxes: the columns of one address as
// far as a fitted line's own columns stand apart (a quarter em of the larger, a box being an em wide),
// so that a line moved beside another's further column does not stand closer to it than those
// columns stand to one another; other items kItemGapMm.
double Spacing(Item a, const Box& boxA, Item b, const Box& boxB) {
  if (!OneAddress(a, b)) return kItemGapMm;
  const double em = std::max(boxA.right - boxA.left, boxB.right - boxB.left);
  return std::max(kItemGapMm, (layout::kColumnStepEm - 1) * em);
}

Box Union(const std::vector<Box>& boxes) {
  Box u = boxes.front();
  for (const Box& b : boxes) {
    u.left = std::min(u.left, b.left);
    u.top = std::min(u.top, b.top);
    u.right = std::max(u.right, b.right);
    u.bottom = std::max(u.bottom, b.bottom);
  }
  return u;
}

// Returns the boxes an item's ink takes as the layout places it.
std::vector<Box> Measure(const Layout& layout, const CardItem& item, const Stationery& paper) {
  if (!item.drawn()) return {};
  print::RecordingDevice d;
  d.SetFontName(item.font);
  DrawItem(d, layout, item, paper, nullptr);
  return ColumnBoxes(d.Texts());
}

std::vector<Box> Measure(const std::vector<NameSegment>& block) {
  print::RecordingDevice d;
  DrawNameBlock(d, block);
  return ColumnBoxes(d.Texts());
}

// Returns how far the characters [0, end) of a column's text reach down it, in ems: a turned word's
// letters take half an em each, as the column writer sets them.
double LengthEm(TextView t, std::size_t end = TextView::npos) {
  double em = 0;
  for (const print::ColumnCell& c : print::ColumnCells(t, false))
    if (c.begin < end) em += c.LengthEm();
  return em;
}

// Returns true when the column writer sets some of the text as a turned word.
bool HasTurnedWord(TextView t) {
  const std::vector<print::ColumnCell> cells = print::ColumnCells(t, false);
  return std::any_of(cells.begin(), cells.end(),
                     [](const print::ColumnCell& c) { return c.kind == print::CellKind::TurnedLatin; });
}

// One name of the name block as the layout sets it.
struct BlockName {
  Item item = Item::Name;
  std::size_t joint = 0;
  Text name, honorific;
  double size = 0;
  double x = 0, top = 0;  // the column's left edge and its first character's top
  // A joint name after the first one: its column stands a whole number of millimetres (at least
  // kJointStepEm) left of the one before, so that the joint names stand evenly apart.
  bool stepped = false;
  // A joint name of a given name alone, which stands at the main name's given name.
  bool givenOnly = false;
};

// The names of the block and the point they shrink towards.
struct Block {
  std::vector<BlockName> names;
  double anchorX = 0, anchorY = 0;
  bool even = false;
};

Block BlockOf(const Layout& layout, const std::vector<CardItem>& items) {
  Block b;
  const Placement& main = layout.at(Item::Name);
  const Placement& slot = layout.at(Item::Name2);
  const CardItem* mainItem = nullptr;
  for (const CardItem& c : items)
    if (c.item == Item::Name && !c.text.empty()) mainItem = &c;
  const bool mainGiven = mainItem && GivenNameStart(mainItem->text) > 0;
  const double givenY =
      mainItem ? main.y + EmMm(main.size) * LengthEm(mainItem->text, GivenNameStart(mainItem->text)) : slot.y;
  if (mainItem) b.names.push_back({Item::Name, 0, mainItem->text, mainItem->honorific, main.size, main.x, main.y});
  std::size_t column = 0;
  for (const CardItem& c : items) {
    if (c.item != Item::Name2 || c.text.empty()) continue;
    const double em = EmMm(slot.size);
    const std::size_t given = GivenNameStart(c.text);
    // A joint name's given name starts at the height of the main name's given name.
    b.names.push_back({Item::Name2, c.joint, c.text, c.honorific, slot.size, slot.x,
                       givenY - em * LengthEm(c.text, given), column++ > 0, mainGiven && given == 0});
  }
  b.anchorX = mainItem ? main.x : slot.x;
  b.anchorY = mainItem ? main.y : slot.y;
  b.even = layout.evenNames() && b.names.size() > 1;
  return b;
}

// The family name and the given name of a name written with a blank between them; the whole name as
// the family name when there is no blank.
struct NameParts {
  TextView family, given;
};

NameParts PartsOf(TextView name) {
  const std::size_t given = GivenNameStart(name);
  if (given == 0) return {name, {}};
  std::size_t end = given;
  while (end > 0 && (name[end - 1] == U' ' || name[end - 1] == U'\u3000')) --end;
  return {name.substr(0, end), name.substr(given)};
}

// Adds a part of a name spread over span millimetres from top: its characters evenly apart, the last
// one ending at the span's end; a single character, or a part with a turned word (which is not
// spread), stands at the share single of the room it leaves (0 at the top, 1 at the end), so that a
// one-character family name starts the name and a one-character given name ends it.
void AddSpread(std::vector<NameSegment>& out, const BlockName& n, TextView part, double x, double top, double size,
               double span, double single) {
  if (part.empty()) return;
  const double em = EmMm(size);
  NameSegment s{n.item, n.joint, Text(part), x, top, size, 0};
  if (part.size() == 1 || HasTurnedWord(part))
    s.y = top + std::max(0.0, span - em * LengthEm(part)) * single;
  else
    s.pitchMm = (span - em) / static_cast<double>(part.size() - 1);
  out.push_back(std::move(s));
}

// Returns the block's column pieces at the share s of its size, its columns shifted by dx; every
// column's left edge is a whole millimetre (as the column writer draws it), at least kItemGapMm clear
// of the column right of it, and the joint names after the first one step left evenly.
std::vector<NameSegment> BlockAt(const Block& b, double s, double dx) {
  std::vector<double> xs, tops, sizes, bottoms;
  for (const BlockName& n : b.names) {
    xs.push_back(b.anchorX + (n.x - b.anchorX) * s + dx);
    tops.push_back(b.anchorY + (n.top - b.anchorY) * s);
    sizes.push_back(n.size * s);
  }
  for (std::size_t i = 0; i < xs.size(); ++i) {
    xs[i] = std::nearbyint(xs[i]);
    if (i == 0) continue;
    const double em = EmMm(sizes[i]);
    if (b.names[i].stepped) xs[i] = xs[i - 1] - std::ceil(kJointStepEm * em - 1e-9);
    const double limit = xs[i - 1] - em - kItemGapMm;
    if (xs[i] > limit) xs[i] = std::floor(limit);
  }
  std::vector<NameSegment> out;
  if (b.even) {
    // Every family name spans the longest one's height, every given name likewise, so that each
    // name of the block spans the same height; the blank between them is the largest em. A joint
    // name of a given name alone spans the given names' height.
    auto partsOf = [&](std::size_t i) {
      return b.names[i].givenOnly ? NameParts{{}, b.names[i].name} : PartsOf(b.names[i].name);
    };
    double family = 0, given = 0, gap = 0;
    bool anyGiven = false;
    for (std::size_t i = 0; i < b.names.size(); ++i) {
      const NameParts p = partsOf(i);
      const double em = EmMm(sizes[i]);
      gap = std::max(gap, em);
      if (!p.given.empty()) {
        anyGiven = true;
        family = std::max(family, em * LengthEm(p.family));
        given = std::max(given, em * LengthEm(p.given));
      }
    }
    double whole = anyGiven ? family + gap + given : 0;
    for (std::size_t i = 0; i < b.names.size(); ++i)
      if (partsOf(i).given.empty()) whole = std::max(whole, EmMm(sizes[i]) * LengthEm(b.names[i].name));
    const double top = b.anchorY;
    for (std::size_t i = 0; i < b.names.size(); ++i) {
      const NameParts p = partsOf(i);
      if (p.given.empty()) {
        AddSpread(out, b.names[i], p.family, xs[i], top, sizes[i], whole, 0.5);
      } else {
        AddSpread(out, b.names[i], p.family, xs[i], top, sizes[i], family, 0);
        AddSpread(out, b.names[i], p.given, xs[i], top + whole - given, sizes[i], given, 1);
      }
      tops[i] = top;
      bottoms.push_back(top + whole);
    }
  } else {
    for (std::size_t i = 0; i < b.names.size(); ++i) {
      const BlockName& n = b.names[i];
      out.push_back({n.item, n.joint, n.name, xs[i], tops[i], sizes[i], 0});
      bottoms.push_back(tops[i] + EmMm(sizes[i]) * LengthEm(n.name));
    }
  }
  // Every honorific starts at one height: one blank below the name that needs the lowest. Each
  // follows its name, so that the pieces read name by name.
  double level = -1e9;
  for (std::size_t i = 0; i < b.names.size(); ++i)
    if (!b.names[i].honorific.empty()) level = std::max(level, bottoms[i] + EmMm(sizes[i]));
  std::vector<NameSegment> ordered;
  for (std::size_t i = 0; i < b.names.size(); ++i) {
    const BlockName& n = b.names[i];
    for (const NameSegment& seg : out)
      if (seg.item == n.item && seg.joint == n.joint) ordered.push_back(seg);
    if (!n.honorific.empty()) ordered.push_back({n.item, n.joint, n.honorific, xs[i], level, sizes[i], 0});
  }
  return ordered;
}

// The composer's state: the layout as it is being changed, and the boxes of the items placed so far.
class Composer {
 public:
  Composer(const Layout& layout, const std::vector<CardItem>& items, const Stationery& paper)
      : items_(items), paper_(paper) {
    c_.layout = layout;
    card_ = {-paper.fileOriginMm + kEdgeMarginMm, -paper.fileOriginMm + kEdgeMarginMm,
             paper.widthMm - paper.fileOriginMm - kEdgeMarginMm, paper.heightMm - paper.fileOriginMm - kEdgeMarginMm};
  }

  Composition Run() {
    // The postal code goes into the boxes printed on the paper, which stay where they are.
    if (const CardItem* zip = Find(Item::Zip)) placed_.push_back({Item::Zip, Measure(c_.layout, *zip, paper_)});
    for (const Item item : {Item::Address1, Item::Address2, Item::Office}) PlaceAddressSide(item);
    for (const Item item : {Item::SenderAddress1, Item::SenderAddress2, Item::SenderName, Item::SenderZip})
      PlaceAddressSide(item);
    PlaceNameBlock();
    for (Placed& p : placed_) c_.boxes.push_back({p.item, 0, std::move(p.boxes)});
    return std::move(c_);
  }

 private:
  struct Placed {
    Item item;
    std::vector<Box> boxes;
  };

  // Returns true when no box lies on the paper at all: such an item shows nothing wherever it goes.
  bool OffThePaper(const std::vector<Box>& boxes) const {
    const Box paper{-paper_.fileOriginMm, -paper_.fileOriginMm, paper_.widthMm - paper_.fileOriginMm,
                    paper_.heightMm - paper_.fileOriginMm};
    for (const Box& b : boxes)
      if (b.Near(paper, 0)) return false;
    return true;
  }

  const CardItem* Find(Item item) const {
    for (const CardItem& c : items_)
      if (c.item == item) return &c;
    return nullptr;
  }

  void Note(Item item, const Text& how) { c_.changed.push_back({item, Text(ItemTitle(item)) + how}); }

  // Moves an item right or down by (dx, dy).
  void Shift(Item item, double dx, double dy) {
    Placement p = c_.layout.at(item);
    p.x += dx;
    p.y += dy;
    c_.layout.Place(item, p);
  }

  // Places an item of the address side or the sender: kept on the card, and moved left of the
  // columns placed before it that it would touch.
  void PlaceAddressSide(Item item) {
    const CardItem* c = Find(item);
    if (!c || !c->drawn()) return;
    const Placement before = c_.layout.at(item);
    std::vector<Box> boxes = Measure(c_.layout, *c, paper_);
    if (boxes.empty()) return;
    if (OffThePaper(boxes)) {
      placed_.push_back({item, std::move(boxes)});
      return;
    }
    std::optional<Item> against;
    // The column writer puts columns on whole millimetres: moves are whole millimetres too, and a
    // few rounds see that the moved item is clear of everything placed before it.
    for (int round = 0; round < 8; ++round) {
      const Box u = Union(boxes);
      double dx = 0, dy = 0;
      if (u.left < card_.left) dx = std::ceil(card_.left - u.left);
      if (u.right > card_.right) dx = std::floor(card_.right - u.right);
      if (u.top < card_.top) dy = card_.top - u.top;
      for (const Placed& p : placed_)
        for (const Box& other : p.boxes)
          for (const Box& b : boxes)
            if (b.Near(other, kItemGapMm)) {
              dx = std::min(dx, std::floor(other.left - Spacing(item, b, p.item, other) - b.right));
              against = p.item;
            }
      if (dx == 0 && dy == 0) break;
      Shift(item, dx, dy);
      boxes = Measure(c_.layout, *c, paper_);
    }
    const Placement& after = c_.layout.at(item);
    if (after.x != before.x || after.y != before.y) {
      const double moved = after.x - before.x;
      Text how = against ? T("は") + Text(ItemTitle(*against)) + T("と重ならないよう、")
                         : T("は用紙の端から 3 mm 以上離れるよう、");
      if (moved != 0) how += (moved < 0 ? T("左へ ") : T("右へ ")) + OneDecimal(std::abs(moved)) + T(" mm");
      if (after.y != before.y)
        how += (moved != 0 ? T("、") : Text()) + T("下へ ") + OneDecimal(after.y - before.y) + T(" mm");
      Note(item, how + T(" 動かしました。"));
    }
    placed_.push_back({item, std::move(boxes)});
  }

  // Returns the room the name block has between the items left and right of it, for the block's
  // height from top to bottom; left and right of a centre line (the block as the layout sets it).
  std::pair<double, double> Room(double top, double bottom, double centre) const {
    double left = card_.left, right = card_.right;
    for (const Placed& p : placed_) {
      for (const Box& b : p.boxes) {
        if (b.bottom + kItemGapMm <= top || b.top >= bottom + kItemGapMm) continue;
        if ((b.left + b.right) / 2 < centre)
          left = std::max(left, b.right + kItemGapMm);
        else
          right = std::min(right, b.left - kItemGapMm);
      }
    }
    return {left, right};
  }

  // Returns true when a box comes closer to an item placed before than kItemGapMm.
  bool Touches(const std::vector<Box>& boxes) const {
    for (const Placed& p : placed_)
      for (const Box& other : p.boxes)
        for (const Box& b : boxes)
          if (b.Near(other, kItemGapMm)) return true;
    return false;
  }

  // One try of the block: at the share s, shifted by dx; its boxes.
  struct Try {
    double s = 1, dx = 0;
    std::vector<NameSegment> segments;  // empty for a lone name, drawn as the layout places it
    std::vector<Box> boxes;
  };

  Try TryAt(const Block& b, double s, double dx) const {
    Try t{s, dx, {}, {}};
    if (lone_) {
      Layout l = c_.layout;
      Placement p = l.at(Item::Name);
      p.x += dx;
      p.size *= s;
      l.Place(Item::Name, p);
      t.boxes = Measure(l, *Find(Item::Name), paper_);
    } else {
      t.segments = BlockAt(b, s, dx);
      t.boxes = Measure(t.segments);
    }
    return t;
  }

  bool Fits(const Try& t, double centre) const {
    if (t.boxes.empty()) return true;
    const Box u = Union(t.boxes);
    if (u.top < card_.top || u.bottom > card_.bottom + 1e-9) return false;
    const auto [left, right] = Room(u.top, u.bottom, centre);
    return u.left >= left - 1e-9 && u.right <= right + 1e-9;
  }

  // Finds the largest share at which the block fits between the other items, centred on the target
  // (within the room); nothing when none down to kLeastShare does.
  std::optional<Try> FitBlock(const Block& b, double centre, double target) const {
    for (double s = 1; s >= kLeastShare - 1e-9; s -= kShrinkStep) {
      const Try natural = TryAt(b, s, 0);
      if (natural.boxes.empty()) return natural;
      const Box u = Union(natural.boxes);
      if (u.bottom > card_.bottom + 1e-9) continue;
      const auto [left, right] = Room(u.top, u.bottom, centre);
      const double width = u.right - u.left;
      if (width > right - left + 1e-9) continue;
      if (lone_ && s == 1 && Fits(natural, centre)) return natural;
      const double want = std::clamp(target, left + width / 2, right - width / 2);
      const double dx = want - (u.left + u.right) / 2;
      // Whole millimetres may put the columns half a millimetre off: try the neighbours too.
      for (const double nudge : {0.0, 0.5, -0.5, 1.0, -1.0}) {
        Try t = TryAt(b, s, dx + nudge);
        if (Fits(t, centre)) return t;
      }
    }
    return std::nullopt;
  }

  // Moves the sender's items left by dx and makes them the share t of their size towards the left
  // edge of their group, from the places before.
  void MoveSender(const std::vector<std::pair<Item, Placement>>& before, double dx, double t) {
    double groupLeft = 1e9;
    for (const auto& [item, p] : before) groupLeft = std::min(groupLeft, p.x);
    for (const auto& [item, p] : before) {
      Placement q = p;
      q.x = groupLeft + dx + (p.x - groupLeft) * t;
      q.size = p.size * t;
      c_.layout.Place(item, q);
    }
    for (Placed& p : placed_)
      if (IsSender(p.item)) p.boxes = Measure(c_.layout, *Find(p.item), paper_);
  }

  void PlaceNameBlock() {
    const Block b = BlockOf(c_.layout, items_);
    if (b.names.empty()) return;
    lone_ = b.names.size() == 1 && b.names[0].item == Item::Name && !b.even;
    const Try natural = TryAt(b, 1, 0);
    if (natural.boxes.empty() || OffThePaper(natural.boxes)) return;
    const Box u = Union(natural.boxes);
    const double centre = (u.left + u.right) / 2;
    // A lone name keeps its place unless it must move; a block with joint names stands on the card's
    // centre line.
    const double target = lone_ ? centre : paper_.widthMm / 2 - paper_.fileOriginMm;
    std::optional<Try> fit = FitBlock(b, centre, target);

    // The sender makes room when the block at its smallest still does not fit: first moved left as
    // far as the card allows, then made smaller.
    std::vector<std::pair<Item, Placement>> sender;
    for (const Placed& p : placed_)
      if (IsSender(p.item)) sender.push_back({p.item, c_.layout.at(p.item)});
    double senderShift = 0, senderShare = 1;
    if (!fit && !sender.empty()) {
      double leftMost = 1e9;
      for (const Placed& p : placed_)
        if (IsSender(p.item))
          for (const Box& bx : p.boxes) leftMost = std::min(leftMost, bx.left);
      senderShift = std::min(0.0, card_.left - leftMost);
      for (double t = 1; !fit && t >= kLeastShare - 1e-9; t -= kShrinkStep) {
        MoveSender(sender, senderShift, t);
        senderShare = t;
        fit = FitBlock(b, centre, target);
      }
      if (!fit) {
        MoveSender(sender, 0, 1);
        senderShift = 0;
        senderShare = 1;
      }
    }
    if (senderShift != 0 || senderShare != 1) {
      for (const auto& [item, p] : sender) {
        Text how = T("は氏名と重ならないよう、");
        if (senderShift != 0) how += T("左へ ") + OneDecimal(-senderShift) + T(" mm 動かし");
        if (senderShare != 1)
          how += (senderShift != 0 ? T("、") : Text()) + T("文字を ") + OneDecimal(p.size * senderShare) +
                 T(" ポイントに小さくし");
        Note(item, how + T("ました。"));
      }
    }

    // A block that fits nowhere keeps the layout's place; where it meets another item, that is said.
    const Try placed = fit ? *fit : natural;
    if (!fit && Touches(natural.boxes))
      Note(Item::Name, T("は他の項目と重ならない場所がないため、重なったまま印刷しました。"));
    const Placement& main = c_.layout.at(b.names[0].item);
    const double size = b.names[0].size * placed.s;
    if (lone_) {
      c_.boxes.push_back({Item::Name, 0, placed.boxes});
      if (placed.s != 1 || placed.dx != 0) {
        Placement p = main;
        p.x += placed.dx;
        p.size = size;
        c_.layout.Place(Item::Name, p);
        if (fit) NoteBlock(placed, size);
      }
      return;
    }
    c_.nameBlock = placed.segments;
    for (const BlockName& n : b.names) {
      std::vector<NameSegment> own;
      for (const NameSegment& seg : placed.segments)
        if (seg.item == n.item && seg.joint == n.joint) own.push_back(seg);
      c_.boxes.push_back({n.item, n.joint, Measure(own)});
    }
    if (fit && placed.s != 1) NoteBlock(placed, size);
    const Box at = Union(placed.boxes);
    const double offCentre = (at.left + at.right) / 2 - target;
    if (fit && std::abs(offCentre) > 2)
      Note(Item::Name, T("は他の項目と重ならないよう、はがきの中心線から") + (offCentre < 0 ? T("左へ ") : T("右へ ")) +
                           OneDecimal(std::abs(offCentre)) + T(" mm ずらして置きました。"));
  }

  void NoteBlock(const Try& t, double size) {
    Text how = T("は他の項目と重ならず、用紙の端から 3 mm 以上離れるよう、");
    if (lone_ && t.dx != 0) how += (t.dx < 0 ? T("左へ ") : T("右へ ")) + OneDecimal(std::abs(t.dx)) + T(" mm 動かし");
    if (t.s != 1)
      how += (lone_ && t.dx != 0 ? T("、") : Text()) + T("文字を ") + OneDecimal(size) + T(" ポイントに小さくし");
    Note(Item::Name, how + T("ました。"));
  }

  const std::vector<CardItem>& items_;
  const Stationery& paper_;
  Composition c_;
  Box card_;
  std::vector<Placed> placed_;
  bool lone_ = false;
};

}  // namespace

std::vector<Box> ColumnBoxes(const std::vector<print::DrawnText>& texts, std::size_t from) {
  std::vector<Box> boxes;
  for (std::size_t i = from; i < texts.size(); ++i) {
    const print::DrawnText& d = texts[i];
    const double em = EmMm(d.size);
    double advance = 0;
    for (const char32_t c : d.text) advance += text::IsHalfWidth(c) ? em / 2 : em;
    const Box cell = d.turned ? Box{d.x - em, d.y, d.x, d.y + advance} : Box{d.x, d.y, d.x + advance, d.y + em};
    auto it =
        std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return std::abs(b.left - cell.left) < 1e-6; });
    if (it == boxes.end()) {
      boxes.push_back(cell);
      continue;
    }
    it->top = std::min(it->top, cell.top);
    it->bottom = std::max(it->bottom, cell.bottom);
    it->right = std::max(it->right, cell.right);
  }
  return boxes;
}

void DrawItem(Device& d, const Layout& layout, const CardItem& item, const Stationery& paper,
              std::vector<FittedItem>* fitted) {
  std::vector<FittedItem> ignored;
  std::vector<FittedItem>* notes = fitted ? fitted : &ignored;
  d.SetFontName(item.font);
  const Placement& p = layout.at(item.item);
  switch (item.item) {
    case Item::Zip:
      PrintZipBoxes(d, item.text, p, paper);
      return;
    case Item::Name2:
      return;
    default:
      break;
  }
  d.SetX(p.x);
  d.SetY(p.y);
  d.SetFontSize(p.size);
  if (item.item == Item::SenderZip) {
    // An empty box draws nothing, so it must not count as printed text either.
    if (item.drawn()) print::PrintText(d, item.text);
    return;
  }
  const Text t = item.item == Item::Name ? text::Trim(item.text + U" " + item.honorific) : item.text;
  const std::size_t honorific = item.item == Item::Name && !item.text.empty() ? item.honorific.size() : 0;
  PrintColumnItem(d, item.item, t, p, paper, layout.twoDigitsAcross(), notes, honorific);
}

void DrawNameBlock(Device& d, const std::vector<NameSegment>& block) {
  for (const NameSegment& s : block) {
    d.SetX(s.x);
    d.SetY(s.y);
    d.SetFontSize(s.size);
    print::PrintVertical(d, s.text, s.pitchMm);
  }
}

Composition Compose(const Layout& layout, const std::vector<CardItem>& items, const Stationery& paper) {
  return Composer(layout, items, paper).Run();
}

}  // namespace roviva::layout
