#include "core/layout/column_item.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/layout/column_fit.h"
#include "core/layout/postcard.h"
#include "core/print/primitives.h"

namespace roviva::layout {
namespace {

using print::PrintVertical;
using text::T;

// Returns a number with one decimal, without the locale.
Text OneDecimal(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  return text::FromUtf8(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

}  // namespace

void PrintColumnItem(print::Device& d, Item item, const Text& t, const Placement& p, const Stationery& paper,
                     bool twoDigitsAcross, std::vector<FittedItem>* notes, std::size_t honorific) {
  const double bottom = PaperBottomMm(paper);
  const bool addressLine =
      item == Item::Address1 || item == Item::Address2 || item == Item::SenderAddress1 || item == Item::SenderAddress2;
  const bool across = twoDigitsAcross && addressLine;
  // A column that starts below the paper shows nothing wherever its characters go.
  if (t.empty() || !(p.y < bottom)) {
    PrintVertical(d, t, 0, across);
    return;
  }
  const ColumnFit fit = layout::FitColumn(t, p.size, bottom - layout::kBottomClearanceMm - p.y, addressLine, across);
  if (fit.how == FitHow::AsIs) {
    PrintVertical(d, t, 0, across);
    return;
  }
  // Said of the card however it goes out: on paper, into a file or on the screen.
  const Text what = Text(ItemTitle(item)) + T("を用紙の下端に収めるため、");
  const Text points = T("文字を ") + OneDecimal(fit.size) + T(" ポイントに");
  switch (fit.how) {
    case FitHow::Size:
      notes->push_back({item, what + points + T("小さくしました。")});
      break;
    case FitHow::Columns:
      notes->push_back({item, what + (fit.size < p.size ? points + T("して") : Text()) +
                                  text::FromUtf8(std::to_string(fit.columns.size())) + T(" 列に分けました。")});
      break;
    case FitHow::NoRoom:
      notes->push_back(
          {item, Text(ItemTitle(item)) + T("は始まりが用紙の下端に近すぎるため、はがきに入りませんでした。")});
      return;
    case FitHow::AsIs:
      break;
  }
  // Every column draws the cells of the whole text, so a word cut by a break is still set turned.
  const std::vector<print::ColumnCell> cells = print::ColumnCells(t, across);
  for (std::size_t k = 0; k < fit.columns.size(); ++k) {
    const ColumnPart& part = fit.columns[k];
    double top = part.topMm;
    // An honorific alone in the last column stands low, after the name, not at the column's head.
    if (k > 0 && k + 1 == fit.columns.size() && honorific > 0 && part.begin + honorific == t.size())
      top = std::max(top, fit.columns[k - 1].bottomMm - (part.bottomMm - part.topMm));
    d.SetX(p.x - static_cast<double>(k) * fit.stepMm);
    d.SetY(p.y + top);
    d.SetFontSize(fit.size);
    print::PrintColumnCells(d, t, std::span(cells).subspan(part.firstCell, part.lastCell - part.firstCell), 0);
  }
}

}  // namespace roviva::layout
