#include "core/layout/postcard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "core/layout/column_fit.h"
#include "core/print/conversion_tables.h"
#include "core/print/conversions.h"
#include "core/print/primitives.h"
#include "core/settings/settings_file.h"

namespace roviva::print {
namespace {

using text::T;

// Where an item goes and in which size.
struct Placement {
  double x = 0, y = 0, size = kFallbackFontSize;
};

// The items the card draws, in drawing order.
constexpr TextView kItems[] = {U"ZIP",   U"ADDRESS1",   U"ADDRESS2",   U"OFFICE", U"NAME",
                               U"S_ZIP", U"S_ADDRESS1", U"S_ADDRESS2", U"S_NAME1"};

class LayoutReader {
 public:
  // Reads the offsets and every item's keys with one reading of the settings file.
  explicit LayoutReader(TextView section) : section_(section) {
    std::vector<Text> keys{U"YOKO", U"TATE"};
    for (TextView item : kItems)
      for (TextView suffix : {U"_X", U"_Y", U"_S"}) keys.push_back(Text(item) + Text(suffix));
    std::vector<Text> values = app::ReadSettingsFrom("", section_, keys);
    for (std::size_t i = 0; i < keys.size(); ++i) values_.emplace(std::move(keys[i]), std::move(values[i]));
    offsetX_ = std::nearbyint(Finite(app::NumberValue(Raw(U"YOKO"))));
    offsetY_ = std::nearbyint(Finite(app::NumberValue(Raw(U"TATE"))));
  }

  // Reads item_X, item_Y and item_S; notes are kept only for items that draw something.
  Placement Read(TextView item, bool drawn) {
    Placement p;
    p.x = Position(item, U"_X", offsetX_, drawn);
    p.y = Position(item, U"_Y", offsetY_, drawn);
    const Text key = Text(item) + U"_S";
    const Text raw = Raw(key);
    const double size = app::NumberValue(raw);
    if (!std::isfinite(size) || size <= 0) {
      Note(drawn, key, raw, T("は使える文字サイズではないため、12 ポイントで印刷しました。"));
    } else if (size > kLargestFontSize) {
      p.size = kLargestFontSize;
      Note(drawn, key, raw, T("は大きすぎるため、400 ポイントで印刷しました。"));
    } else {
      p.size = size;
    }
    return p;
  }

  std::vector<Text> TakeNotes() { return std::move(notes_); }

 private:
  static double Finite(double v) { return std::isfinite(v) ? v : 0; }

  Text Raw(const Text& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? app::ReadSetting(section_, key) : it->second;
  }

  double Position(TextView item, TextView suffix, double offset, bool drawn) {
    const Text key = Text(item) + Text(suffix);
    const Text raw = Raw(key);
    const double v = app::NumberValue(raw) + offset;
    if (std::isfinite(v) && std::abs(v) <= kLargestPositionMm) return v;
    Note(drawn, key, raw, T("は用紙から遠すぎるため、用紙の近くに置いて印刷しました。"));
    return std::isfinite(v) ? std::clamp(v, -kLargestPositionMm, kLargestPositionMm) : offset;
  }

  void Note(bool drawn, TextView key, TextView raw, TextView what) {
    if (!drawn) return;
    notes_.push_back(T("設定［") + Text(section_) + T("］の ") + Text(key) + T("「") + Text(raw) + T("」") +
                     Text(what));
  }

  Text section_;
  std::map<Text, Text> values_;
  double offsetX_ = 0, offsetY_ = 0;
  std::vector<Text> notes_;
};

void Place(const Placement& p) {
  SetCurrentX(p.x);
  SetCurrentY(p.y);
  SetFontSize(p.size);
}

// Returns a number with one decimal, without the locale.
Text OneDecimal(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  return text::FromUtf8(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// Draws an item's column, fitted to end kBottomClearanceMm above the paper's bottom edge; a column
// that fits is drawn as it always was. Says in notes how an item was fitted.
void PrintColumnItem(TextView item, const Text& t, const Placement& p, bool addressLine, std::vector<Text>* notes) {
  Place(p);
  // A column that starts below the paper shows nothing wherever its characters go.
  if (t.empty() || !(p.y < kPaperBottomMm)) {
    PrintVertical(t);
    return;
  }
  const ColumnFit fit = FitColumn(t, p.size, kPaperBottomMm - kBottomClearanceMm - p.y, addressLine);
  if (fit.how == FitHow::AsIs) {
    PrintVertical(t);
    return;
  }
  const Text what = Text(item) + T("は用紙の下端に収まるよう、");
  switch (fit.how) {
    case FitHow::Pitch:
      notes->push_back(what + T("字間を詰めて（1 字 ") + OneDecimal(fit.pitchMm) + T(" mm）印刷しました。"));
      break;
    case FitHow::Size:
      notes->push_back(what + T("字間を詰め、文字を ") + OneDecimal(fit.size) +
                       T(" ポイントに小さくして印刷しました。"));
      break;
    case FitHow::Columns:
      notes->push_back(what + T("字間を詰め、文字を ") + OneDecimal(fit.size) + T(" ポイントに小さくし、") +
                       text::FromUtf8(std::to_string(fit.columns.size())) + T(" 列に分けて印刷しました。"));
      break;
    case FitHow::NoRoom:
      notes->push_back(Text(item) + T("は用紙の下端に近すぎるため、印刷できませんでした。"));
      return;
    case FitHow::AsIs:
      break;
  }
  const double step = kColumnStepEm * EmMm(fit.size);
  for (std::size_t k = 0; k < fit.columns.size(); ++k) {
    const ColumnPart& part = fit.columns[k];
    SetCurrentX(p.x - static_cast<double>(k) * step);
    SetCurrentY(p.y);
    SetFontSize(fit.size);
    PrintVertical(TextView(t).substr(part.begin, part.end - part.begin), fit.pitchMm);
  }
}

// Draws the recipient's postal code one character a box; the hyphen and the long-vowel mark take no
// box, so a code typed with its hyphen lands in the same boxes as one typed without.
void PrintZipBoxes(TextView zip, const Placement& p) {
  SetCurrentY(p.y);
  SetFontSize(p.size);
  SetFontName(U"ＭＳ ゴシック");
  double box = std::nearbyint(p.x + 1);
  int drawn = 0;
  for (const char32_t original : zip) {
    if (original == U'-' || original == U'ｰ') continue;
    const char32_t c = tables::MapThrough(tables::kZipBoxFrom, tables::kZipBoxTo, original);
    SetCurrentX(box);
    PrintText(TextView(&c, 1));
    ++drawn;
    box += drawn == 3 ? 8 : 7;
  }
}

}  // namespace

std::vector<Text> PrintPostcard(TextView section, const PostcardInput& in) {
  using text::Trim;
  SetPrinterUnits(kMillimetreUnits);
  LayoutReader layout(section);

  const Text zip = Trim(in.zip);
  PrintZipBoxes(zip, layout.Read(U"ZIP", !zip.empty()));

  SetFontName(in.font);
  SetForeColor(in.colors[0]);
  const Text address1 = TailNumeralsToKanji(Trim(in.address[0]));
  std::vector<Text> fitted;
  PrintColumnItem(U"ADDRESS1", address1, layout.Read(U"ADDRESS1", !address1.empty()), true, &fitted);

  const Text address2 = ToFullWidth(Trim(in.address[1]));
  PrintColumnItem(U"ADDRESS2", address2, layout.Read(U"ADDRESS2", !address2.empty()), true, &fitted);

  SetForeColor(in.colors[1]);
  const Text office = Trim(in.office);
  PrintColumnItem(U"OFFICE", office, layout.Read(U"OFFICE", !office.empty()), false, &fitted);

  SetForeColor(in.colors[2]);
  const Text name = Trim(in.name + U" " + in.honorific);
  PrintColumnItem(U"NAME", name, layout.Read(U"NAME", !name.empty()), false, &fitted);

  if (in.sender) {
    SetFontName(U"ＭＳ ゴシック");
    SetForeColor(in.colors[3]);
    const Text senderZip = Trim(in.senderZip);
    Place(layout.Read(U"S_ZIP", !senderZip.empty()));
    // An empty box draws nothing, so it must not count as printed text either.
    if (!senderZip.empty()) PrintText(senderZip);

    const Text senderAddress1 = TailNumeralsToKanji(Trim(in.senderAddress[0]));
    PrintColumnItem(U"S_ADDRESS1", senderAddress1, layout.Read(U"S_ADDRESS1", !senderAddress1.empty()), true, &fitted);

    const Text senderAddress2 = ToFullWidth(TailNumeralsToKanji(Trim(in.senderAddress[1])));
    PrintColumnItem(U"S_ADDRESS2", senderAddress2, layout.Read(U"S_ADDRESS2", !senderAddress2.empty()), true, &fitted);

    PrintColumnItem(U"S_NAME1", in.senderName, layout.Read(U"S_NAME1", !in.senderName.empty()), false, &fitted);
  }
  std::vector<Text> notes = layout.TakeNotes();
  notes.insert(notes.end(), fitted.begin(), fitted.end());
  return notes;
}

}  // namespace roviva::print
