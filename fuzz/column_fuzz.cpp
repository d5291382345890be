// Draws one address column from an arbitrary position, size and text, with the fonts' vertical forms
// looked up as on paper, and checks that every character lies at a finite place, that a column
// starting on the card ends above its bottom edge, that no column is set closer than solid, and that no
// column begins with a character that may not begin one unless the text leaves no other way.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/layout/column_fit.h"
#include "core/layout/layout.h"
#include "core/layout/postcard.h"
#include "core/layout/stationery.h"
#include "core/print/conversions.h"
#include "core/print/primitives.h"
#include "core/print/recording_device.h"
#include "core/settings/settings_file.h"
#include "core/text/text.h"
#include "paint/vertical_forms.h"

namespace {

namespace print = roviva::print;
namespace paint = roviva::paint;
namespace layout = roviva::layout;
using roviva::text::Text;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Returns how far a drawn text reaches down its column: a turned word (or a piece of one) half an em a
// letter, anything else an em.
double LengthMm(const print::DrawnText& d) {
  const double em = print::EmMm(d.size);
  const bool word = d.turned && !d.vertical && std::all_of(d.text.begin(), d.text.end(), print::IsHalfWidthLatin);
  return word ? em / 2 * static_cast<double>(d.text.size()) : em;
}

// Returns the left edge of the column a drawn text belongs to: turned texts are drawn from its right
// edge, a half-width character on its axis.
double ColumnLeft(const print::DrawnText& d) {
  const double em = print::EmMm(d.size);
  if (d.turned) return d.x - em;
  const char32_t c = d.text.front();
  const bool half =
      d.text.size() == 1 && c != U' ' && (c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xFFE8 && c <= 0xFFEE));
  return half ? d.x - em / 4 : d.x;
}

// Checks the fit of the column text on its own: solid, within the room, every character in a column
// in order, and a forbidden head only in a text with a stretch longer than a column that has no other
// place to break.
void CheckFit(const Text& t, double size, double room, bool addressLine, bool across) {
  const layout::ColumnFit fit = layout::FitColumn(t, size, room, addressLine, across);
  if (fit.how == layout::FitHow::NoRoom) return;
  Check(fit.pitchMm >= print::EmMm(fit.size) * (1 - 1e-12));
  Check(fit.size <= size * (1 + 1e-12));
  if (fit.how == layout::FitHow::AsIs) return;
  Check(fit.size >= size * layout::kLeastSizeShare * (1 - 1e-9));
  Check(!fit.columns.empty() && fit.columns.front().begin == 0 && fit.columns.back().end == t.size());
  for (std::size_t k = 0; k < fit.columns.size(); ++k) {
    const layout::ColumnPart& p = fit.columns[k];
    Check(p.begin < p.end && p.bottomMm <= room + 1e-6);
    if (k == 0) continue;
    // What lies between two columns is blanks, left out at the break.
    for (std::size_t i = fit.columns[k - 1].end; i < p.begin; ++i) Check(t[i] == U' ' || t[i] == U'　');
  }
  const std::vector<print::ColumnCell> cells = print::ColumnCells(t, across);
  const std::vector<layout::BreakClass> classes = layout::BreakClasses(t, addressLine);
  std::size_t run = 0, longest = 0;
  for (std::size_t b = 1; b < cells.size(); ++b) {
    run = classes[cells[b].begin] == layout::BreakClass::Head ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const double roomEm = room / print::EmMm(size * layout::kLeastSizeShare);
  const double columnEm = roomEm >= 2 ? roomEm - layout::kContinuationDropEm : roomEm;
  for (std::size_t k = 1; k < fit.columns.size(); ++k)
    if (layout::IsNoColumnHead(t[fit.columns[k].begin]))
      Check(static_cast<double>(longest) >= std::floor(columnEm) - 1);
}

}  // namespace

// The input is three lines (X, Y and size of the item as the settings file holds them), then the
// item's text; its length also chooses the item (address line 2, line 1 or the office), the font, the
// paper and 縦中横.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string values_[3];
  for (std::string& v : values_) {
    const std::size_t nl = bytes.find('\n');
    v = std::string(bytes.substr(0, nl));
    bytes = nl == std::string_view::npos ? std::string_view() : bytes.substr(nl + 1);
  }
  for (std::string& v : values_)
    for (char& c : v)
      if (c == '\r' || c == '\0') c = ' ';
  // The input's length picks the paper, the item and whether two-digit numbers are set across.
  static const char32_t* const kSections[] = {U"RVPOST_CARD", U"RVPOST_L4", U"RVPOST_L3"};
  const char32_t* section = kSections[size / 4 % std::size(kSections)];
  static const layout::Item kItems[] = {layout::Item::Address2, layout::Item::Address1, layout::Item::Office};
  const layout::Item item = kItems[size / 24 % std::size(kItems)];
  const Text key(layout::ItemName(item));
  const layout::Stationery& paper = layout::StationeryOf(section);
  layout::SectionValues values = layout::DefaultLayoutValues(section);
  values[U"YOKO"] = values[U"TATE"] = U"0";
  values[U"TATECHUYOKO"] = size / 12 % 2 ? U"1" : U"0";
  values[key + U"_X"] = roviva::text::FromUtf8(values_[0]);
  values[key + U"_Y"] = roviva::text::FromUtf8(values_[1]);
  values[key + U"_S"] = roviva::text::FromUtf8(values_[2]);
  layout::PostcardInput in;
  in.sender = false;
  in.honorific.clear();
  const Text text = roviva::text::FromUtf8(bytes);
  if (item == layout::Item::Address1) in.address[0] = text;
  if (item == layout::Item::Address2) in.address[1] = text;
  if (item == layout::Item::Office) in.office = text;
  static const char32_t* const kFonts[] = {U"ＭＳ ゴシック", U"ＭＳ 明朝", U"ＭＳ Ｐゴシック", U"Roviva No Such Font"};
  in.font = kFonts[size % std::size(kFonts)];

  print::RecordingDevice device;
  static paint::FontVerticalForms forms(true);
  device.SetVerticalForms(&forms);
  const layout::Layout l = layout::Layout::FromValues(section, values);
  layout::DrawPostcard(device, l, in, paper);

  const double top = roviva::settings::NumberValue(roviva::text::FromUtf8(values_[1]));
  const double bottom = layout::PaperBottomMm(paper);
  const bool onCard = std::isfinite(top) && top >= 0 && top < bottom;
  const print::DrawnText* above = nullptr;
  for (const print::DrawnText& d : device.Texts()) {
    Check(std::isfinite(d.x) && std::isfinite(d.y) && d.size > 0 && d.size <= layout::kLargestFontSize);
    if (onCard) Check(d.y + LengthMm(d) <= bottom - layout::kBottomClearanceMm + 1e-6);
    // A vertical form is only ever asked for where the font has one.
    if (d.vertical) Check(forms.Has(d.font, d.text.front()));
    // Solid at the least: the next character of a column starts no higher than where this one ends.
    if (above && ColumnLeft(d) == ColumnLeft(*above) && d.y > above->y)
      Check(d.y - above->y >= LengthMm(*above) - 1e-6);
    above = &d;
  }
  const layout::Placement& p = l.at(item);
  const bool addressLine = item != layout::Item::Office;
  const bool across = l.twoDigitsAcross() && addressLine;
  const Text column =
      item == layout::Item::Address1   ? print::AddressLineForColumn(text, print::AddressLine::First, l.numberStyle())
      : item == layout::Item::Address2 ? print::AddressLineForColumn(text, print::AddressLine::Second, l.numberStyle())
                                       : roviva::text::Trim(text);
  if (p.y < bottom) CheckFit(column, p.size, bottom - layout::kBottomClearanceMm - p.y, addressLine, across);
  return 0;
}
