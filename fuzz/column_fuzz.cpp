// Draws one address column from an arbitrary position, size and text, with the fonts' vertical forms
// looked up as on paper, and checks that every character lies at a finite place and that a column
// starting on the card ends above its bottom edge.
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
#include "core/print/recording_device.h"
#include "core/settings/settings_file.h"
#include "core/text/text.h"
#include "paint/vertical_forms.h"

namespace {

namespace print = roviva::print;
namespace layout = roviva::layout;
using roviva::text::Text;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

// The input is three lines (ADDRESS2_X, ADDRESS2_Y, ADDRESS2_S as the settings file holds them), then
// the address line's text; its length also chooses the font, the paper and 縦中横.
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
  // The input's length picks the paper and whether two-digit numbers are set across.
  static const char32_t* const kSections[] = {U"RVPOST_CARD", U"RVPOST_L4", U"RVPOST_L3"};
  const char32_t* section = kSections[size / 4 % std::size(kSections)];
  const layout::Stationery& paper = layout::StationeryOf(section);
  layout::SectionValues values = layout::DefaultLayoutValues(section);
  values[U"YOKO"] = values[U"TATE"] = U"0";
  values[U"TATECHUYOKO"] = size / 12 % 2 ? U"1" : U"0";
  values[U"ADDRESS2_X"] = roviva::text::FromUtf8(values_[0]);
  values[U"ADDRESS2_Y"] = roviva::text::FromUtf8(values_[1]);
  values[U"ADDRESS2_S"] = roviva::text::FromUtf8(values_[2]);
  layout::PostcardInput in;
  in.sender = false;
  in.honorific.clear();
  in.address[1] = roviva::text::FromUtf8(bytes);
  static const char32_t* const kFonts[] = {U"ＭＳ ゴシック", U"ＭＳ 明朝", U"ＭＳ Ｐゴシック", U"Roviva No Such Font"};
  in.font = kFonts[size % std::size(kFonts)];

  print::RecordingDevice device;
  static print::FontVerticalForms forms(true);
  device.SetVerticalForms(&forms);
  layout::DrawPostcard(device, layout::Layout::FromValues(section, values), in, paper);

  const double top = roviva::app::NumberValue(roviva::text::FromUtf8(values_[1]));
  const double bottom = layout::PaperBottomMm(paper);
  const bool onCard = std::isfinite(top) && top >= 0 && top < bottom;
  for (const print::DrawnText& d : device.Texts()) {
    Check(std::isfinite(d.x) && std::isfinite(d.y) && d.size > 0 && d.size <= print::kLargestFontSize);
    if (onCard) Check(d.y + print::EmMm(d.size) <= bottom - print::kBottomClearanceMm + 1e-6);
    // A vertical form is only ever asked for where the font has one.
    if (d.vertical) Check(forms.Has(d.font, d.text.front()));
  }
  return 0;
}
