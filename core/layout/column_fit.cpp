#include "core/layout/column_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/layout/column_tables.h"
#include "core/print/device.h"
#include "core/print/primitives.h"

namespace roviva::layout {
namespace {

// Lengths are compared with a hair of tolerance, so that a column that exactly fits is not split by
// rounding.
constexpr double kEps = 1e-9;
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

bool In(std::u32string_view table, char32_t c) {
  return table.find(c) != std::u32string_view::npos;
}

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'　';
}

bool IsNumeral(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９') || In(tables::kKanjiNumerals, c);
}

bool IsLatin(char32_t c) {
  return print::IsHalfWidthLatin(c) || (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ');
}

// Returns true for a character a katakana word can begin with (the long-vowel mark cannot).
bool IsKatakanaStart(char32_t c) {
  return (c >= U'ァ' && c <= U'ヺ') || (c >= U'ｦ' && c <= U'ﾝ');
}

// Returns 1 for a katakana, 2 for a hiragana (their long-vowel, iteration and small forms included), 0
// for any other character.
int KanaScript(char32_t c) {
  if ((c >= U'ァ' && c <= U'ヺ') || c == U'ー' || c == U'ヽ' || c == U'ヾ' || (c >= U'ｦ' && c <= U'ﾟ')) return 1;
  if ((c >= U'ぁ' && c <= U'ゖ') || c == U'ゝ' || c == U'ゞ') return 2;
  return 0;
}

// The cells of a text with their breaks: where each may break, where the next column then starts, and
// how far each cell reaches from the text's start.
class Breaks {
 public:
  Breaks(text::TextView t, const std::vector<print::ColumnCell>& cells, bool addressLine)
      : n_(cells.size()), class_(cells.size(), BreakClass::Head), next_(cells.size()), prefix_(cells.size() + 1) {
    const std::vector<BreakClass> classes = BreakClasses(t, addressLine);
    for (std::size_t b = 0; b < n_; ++b) {
      prefix_[b + 1] = prefix_[b] + cells[b].LengthEm();
      next_[b] = b;
      if (b == 0) continue;
      class_[b] = classes[cells[b].begin];
      // A blank break leaves the blanks out: the next column starts after them.
      if (class_[b] == BreakClass::Blank)
        while (next_[b] < n_ && IsBlank(t[cells[next_[b]].begin])) ++next_[b];
      if (next_[b] >= n_) class_[b] = BreakClass::Head;
    }
    for (int q = 0; q < kClasses; ++q) {
      std::vector<std::size_t>& last = lastAllowed_[q];
      last.assign(n_, 0);
      for (std::size_t b = 1; b < n_; ++b) last[b] = static_cast<int>(class_[b]) <= q + 1 ? b : last[b - 1];
    }
  }

  std::size_t size() const { return n_; }
  BreakClass ClassOf(std::size_t b) const { return class_[b]; }
  std::size_t Next(std::size_t b) const { return next_[b]; }
  // Returns the length in ems of the cells [from, to).
  double Length(std::size_t from, std::size_t to) const { return prefix_[to] - prefix_[from]; }

  // Returns the last cell a column that starts at from and may be limit ems long can end before; n
  // when the rest fits.
  std::size_t Reach(std::size_t from, double limit) const {
    const auto it = std::upper_bound(prefix_.begin() + static_cast<std::ptrdiff_t>(from), prefix_.end(),
                                     prefix_[from] + limit + kEps);
    const auto at = static_cast<std::size_t>(it - prefix_.begin());
    return at > from ? at - 1 : from;
  }

  // Returns the latest break within the reach of a column from from of the class q or better, or 0.
  std::size_t LatestBreak(std::size_t from, double limit, BreakClass q) const {
    const std::size_t reach = Reach(from, limit);
    if (reach >= n_) return n_;
    const std::size_t b = lastAllowed_[static_cast<int>(q) - 1][reach];
    return b > from ? b : 0;
  }

  // Returns how many columns the greedy setting with breaks of class q or better takes when the first
  // column may be first ems long and the others rest ems; kNever when some column finds no break.
  std::size_t Count(double first, double rest, BreakClass q) const {
    std::size_t columns = 0;
    for (std::size_t start = 0; start < n_;) {
      ++columns;
      const std::size_t b = LatestBreak(start, columns == 1 ? first : rest, q);
      if (b == n_) return columns;
      if (b == 0) return kNever;
      start = next_[b];
    }
    return columns;
  }

 private:
  static constexpr int kClasses = 7;
  std::size_t n_;
  std::vector<BreakClass> class_;
  std::vector<std::size_t> next_;
  std::vector<double> prefix_;
  std::vector<std::size_t> lastAllowed_[kClasses];
};

ColumnPart Part(text::TextView t, const std::vector<print::ColumnCell>& cells, std::size_t first, std::size_t last) {
  ColumnPart p;
  p.firstCell = first;
  p.lastCell = last;
  p.begin = first < cells.size() ? cells[first].begin : t.size();
  p.end = last > first ? cells[last - 1].end : p.begin;
  return p;
}

}  // namespace

bool IsNoColumnHead(char32_t c) {
  return In(tables::kNoColumnHead, c);
}

std::vector<BreakClass> BreakClasses(text::TextView t, bool addressLine) {
  const std::size_t n = t.size();
  std::vector<BreakClass> classes(n, BreakClass::Head);
  // A character of a house number: a numeral, or what joins two numerals.
  std::vector<bool> number(n);
  for (std::size_t i = 0; i < n; ++i)
    number[i] = IsNumeral(t[i]) ||
                (In(tables::kNumberJoiners, t[i]) && i > 0 && i + 1 < n && IsNumeral(t[i - 1]) && IsNumeral(t[i + 1]));
  // Where the text goes on after the blanks from each character (n: it does not).
  std::vector<std::size_t> afterBlanks(n + 1, n);
  for (std::size_t i = n; i-- > 0;) afterBlanks[i] = IsBlank(t[i]) ? afterBlanks[i + 1] : i;
  bool buildingFound = false;
  for (std::size_t at = 1; at < n; ++at) {
    const char32_t before = t[at - 1], c = t[at];
    const char32_t twoBefore = at >= 2 ? t[at - 2] : U'\0';
    const bool afterBanchi = before == U'地' && twoBefore == U'番';
    BreakClass k = BreakClass::Plain;
    if (IsBlank(c)) {
      // The next column starts after the blanks: something must follow that may begin one.
      const std::size_t after = afterBlanks[at];
      k = !IsBlank(before) && !In(tables::kNoColumnEnd, before) && after < n && !IsNoColumnHead(t[after])
              ? BreakClass::Blank
              : BreakClass::Head;
    } else if (IsBlank(before) || IsNoColumnHead(c) || In(tables::kNoColumnEnd, before) ||
               (IsLatin(before) && IsLatin(c))) {
      // The blank's own break is before it; a word of letters stays whole.
      k = BreakClass::Head;
    } else if ((number[at - 1] && number[at]) || (number[at - 1] && In(tables::kUnitStarts, c)) ||
               (before == U'丁' && c == U'目') || (before == U'番' && c == U'地') ||
               (before == U'号' && In(tables::kAfterGo, c)) || ((before == U'番' || afterBanchi) && number[at])) {
      k = BreakClass::Number;
    } else if (addressLine && !buildingFound && (IsKatakanaStart(c) || IsLatin(c)) &&
               (number[at - 1] || In(U"号地番目階条線室FＦ", before))) {
      k = BreakClass::Building;
      buildingFound = true;
    } else if (addressLine && (before == U'号' || (before == U'目' && twoBefore == U'丁') || afterBanchi)) {
      k = BreakClass::Unit;
    } else if (KanaScript(before) != 0 && KanaScript(before) == KanaScript(c)) {
      k = BreakClass::Word;
    }
    classes[at] = k;
  }
  return classes;
}

ColumnFit FitColumn(text::TextView t, double size, double roomMm, bool addressLine, bool twoDigitsAcross) {
  ColumnFit fit;
  const std::vector<print::ColumnCell> cells = print::ColumnCells(t, twoDigitsAcross);
  const std::size_t n = cells.size();
  double total = 0;
  for (const print::ColumnCell& c : cells) total += c.LengthEm();
  auto setSize = [&fit](double points) {
    fit.size = points;
    fit.pitchMm = print::EmMm(points);
    fit.stepMm = kColumnStepEm * print::EmMm(points);
  };
  auto whole = [&] {
    ColumnPart p = Part(t, cells, 0, n);
    p.bottomMm = total * fit.pitchMm;
    fit.columns = {p};
  };
  setSize(size);
  if (n == 0 || !std::isfinite(roomMm) || !(size > 0) || total * print::EmMm(size) <= roomMm + kEps) {
    whole();
    return fit;
  }
  // Smaller first, solid: the size at which the column fills the room.
  const double least = size * kLeastSizeShare;
  const double filling = roomMm / (total * print::EmMm(1));
  if (filling >= least * (1 - kEps)) {
    fit.how = FitHow::Size;
    setSize(std::min(filling, size));
    whole();
    return fit;
  }
  setSize(least);
  const double roomEm = roomMm / print::EmMm(least);
  if (!(roomEm >= 1 - kEps)) {
    fit.how = FitHow::NoRoom;
    return fit;
  }
  // The columns after the first start lower, where the room holds two characters or more.
  const double drop = roomEm >= 2 ? kContinuationDropEm : 0;
  const Breaks breaks(t, cells, addressLine);

  // As few columns as the smallest size allows, breaking where the rules allow; only a text that leaves
  // no such place within a column breaks inside a number, and only then before a forbidden character.
  BreakClass worst = BreakClass::Plain;
  std::size_t columns = breaks.Count(roomEm, roomEm - drop, worst);
  for (const BreakClass q : {BreakClass::Word, BreakClass::Number, BreakClass::Head}) {
    if (columns != kNever) break;
    worst = q;
    columns = breaks.Count(roomEm, roomEm - drop, q);
  }
  // The best breaks that still give that many columns: blanks alone if they do, and so on.
  for (int q = static_cast<int>(BreakClass::Blank); q < static_cast<int>(worst); ++q) {
    if (breaks.Count(roomEm, roomEm - drop, static_cast<BreakClass>(q)) <= columns) {
      worst = static_cast<BreakClass>(q);
      break;
    }
  }
  // The shortest longest column with those breaks in that many columns.
  double lo = total / static_cast<double>(columns), hi = roomEm;
  for (int i = 0; i < 100 && hi - lo > kEps * std::max(1.0, hi); ++i) {
    const double mid = (lo + hi) / 2;
    (breaks.Count(mid, mid - drop, worst) <= columns ? hi : lo) = mid;
  }
  const double longest = hi, rest = hi - drop;

  // The fewest columns after the first that the cells from each start take (the greedy count).
  std::vector<std::size_t> need(n + 1, 0);
  for (std::size_t i = n; i-- > 0;) {
    const std::size_t b = breaks.LatestBreak(i, rest, worst);
    need[i] = b == n ? 1 : b == 0 || need[breaks.Next(b)] == kNever ? kNever : need[breaks.Next(b)] + 1;
  }
  // Each column ends at the best break that leaves the rest settable in the columns left, the latest of
  // its class.
  fit.columns.clear();
  double deepest = 0;
  for (std::size_t start = 0; start < n;) {
    const std::size_t left = columns > fit.columns.size() ? columns - fit.columns.size() : 1;
    const std::size_t reach = breaks.Reach(start, fit.columns.empty() ? longest : rest);
    std::size_t end = n;
    if (reach < n) {
      end = 0;
      for (std::size_t b = start + 1; b <= reach; ++b) {
        const BreakClass k = breaks.ClassOf(b);
        if (k > worst || left < 2 || need[breaks.Next(b)] > left - 1) continue;
        if (end == 0 || k <= breaks.ClassOf(end)) end = b;
      }
      // The counts above leave a break in every column; a column without one ends at its reach.
      if (end == 0) end = std::max(reach, start + 1);
    }
    ColumnPart p = Part(t, cells, start, end);
    p.topMm = fit.columns.empty() ? 0 : drop;
    p.bottomMm = p.topMm + breaks.Length(start, end);
    deepest = std::max(deepest, p.bottomMm);
    fit.columns.push_back(p);
    start = end == n ? n : breaks.Next(end);
  }
  // The largest size, at most the layout's, at which the longest column fits solid.
  fit.how = FitHow::Columns;
  setSize(std::min(size, std::max(least, roomMm / (deepest * print::EmMm(1)))));
  for (ColumnPart& p : fit.columns) {
    p.topMm *= fit.pitchMm;
    p.bottomMm *= fit.pitchMm;
  }
  return fit;
}

}  // namespace roviva::layout
