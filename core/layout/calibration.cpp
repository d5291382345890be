#include "core/layout/calibration.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/layout/layout.h"
#include "core/print/primitives.h"
#include "core/settings/keys.h"

namespace roviva::layout {
namespace {

using text::T;

constexpr double kLineMm = 0.15;
constexpr double kLabelPoints = 6;

// Draws a text horizontally with the top of its line at the card position.
void Label(print::Device& d, const Offsets& o, double x, double y, TextView t) {
  d.SetX(x + o.x);
  d.SetY(y + o.y);
  print::PrintText(d, t);
}

void Line(print::Device& d, const Offsets& o, double x1, double y1, double x2, double y2) {
  d.DrawLine(x1 + o.x, y1 + o.y, x2 + o.x, y2 + o.y, kLineMm);
}

Text Digits(int v) {
  return text::FromUtf8(std::to_string(v));
}

}  // namespace

Offsets ReadOffsets(const settings::SettingsFile& file, TextView section) {
  const std::vector<Text> v = file.Read(section, {Text(settings::kOffsetX), Text(settings::kOffsetY)});
  return {OffsetValue(v[0]), OffsetValue(v[1])};
}

void DrawCalibrationCard(print::Device& d, const Offsets& o) {
  d.SetForeColor(0);
  d.SetFontName(U"ＭＳ ゴシック");
  d.SetFontSize(kLabelPoints);
  for (const double left : kCodeBoxLeftsMm) {
    const double right = left + kCodeBoxWidthMm, top = kCodeBoxTopMm, bottom = top + kCodeBoxHeightMm;
    Line(d, o, left, top, right, top);
    Line(d, o, right, top, right, bottom);
    Line(d, o, right, bottom, left, bottom);
    Line(d, o, left, bottom, left, top);
  }
  // The top scale: a tick every millimetre from 8 to 30 mm, longer every 5, the mark at 10 mm reaching
  // the top; the left scale the same downwards.
  constexpr double kScaleMm = 7;
  for (int mm = 8; mm <= 30; ++mm) {
    const double tick = mm % 5 == 0 ? 2.5 : 1.2;
    const bool mark = mm == kCalibrationMarkMm;
    Line(d, o, mm, mark ? 0.5 : kScaleMm - tick, mm, kScaleMm);
    Line(d, o, mark ? 0.5 : kScaleMm - tick, mm, kScaleMm, mm);
    if (mm % 5 == 0) {
      Label(d, o, mm + 0.3, kScaleMm - 2.5, Digits(mm));
      Label(d, o, kScaleMm - 4.2, mm + 0.2, Digits(mm));
    }
  }
  Line(d, o, 8, kScaleMm, 30, kScaleMm);
  Line(d, o, kScaleMm, 8, kScaleMm, 30);
  d.SetFontSize(9);
  Label(d, o, 14, 40, T("印刷位置の調整"));
  d.SetFontSize(7);
  Label(d, o, 14, 46, T("上の目盛りの長い線（10）が用紙の左端から何 mm、"));
  Label(d, o, 14, 50, T("左の目盛りの長い線（10）が用紙の上端から何 mm の"));
  Label(d, o, 14, 54, T("ところに印刷されたかを測って、入力してください。"));
  Label(d, o, 14, 60, T("四角は郵便番号枠の位置（上端から 12 mm）です。"));
}

std::optional<Offsets> CalibratedOffsets(const Offsets& printed, double measuredXmm, double measuredYmm) {
  auto usable = [](double v) { return std::isfinite(v) && v >= 0 && v <= 50; };
  if (!usable(measuredXmm) || !usable(measuredYmm)) return std::nullopt;
  // Tenths of a millimetre, as they are typed and as the layout applies them.
  auto tenths = [](double v) { return std::nearbyint(v * 10) / 10; };
  return Offsets{tenths(printed.x + kCalibrationMarkMm - measuredXmm),
                 tenths(printed.y + kCalibrationMarkMm - measuredYmm)};
}

Text CalibrationKey(TextView printer, TextView section, TextView offsetKey) {
  std::string spelt;
  for (const unsigned char b : text::ToUtf8(printer)) {
    const bool plain =
        (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' || b == '.';
    if (plain) {
      spelt += static_cast<char>(b);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", b);
      spelt += hex;
    }
  }
  return text::FromUtf8(spelt) + U"|" + Text(section) + U"|" + Text(offsetKey);
}

error::Result<settings::SettingsWritten> StoreCalibration(const settings::SettingsFile& file, TextView printer,
                                                          TextView section, const Offsets& offsets) {
  const Text x = settings::NumberText(offsets.x), y = settings::NumberText(offsets.y);
  std::vector<settings::SettingWrite> writes{{Text(section), Text(settings::kOffsetX), x},
                                             {Text(section), Text(settings::kOffsetY), y}};
  writes.push_back({Text(settings::kPrinterOffsets), CalibrationKey(printer, section, settings::kOffsetX), x});
  writes.push_back({Text(settings::kPrinterOffsets), CalibrationKey(printer, section, settings::kOffsetY), y});
  return file.Write(writes);
}

error::Result<bool> ApplyPrinterCalibration(const settings::SettingsFile& file, TextView printer, TextView section) {
  const std::vector<Text> kept = file.Read(
      settings::kPrinterOffsets,
      {CalibrationKey(printer, section, settings::kOffsetX), CalibrationKey(printer, section, settings::kOffsetY)});
  if (kept[0].empty() || kept[1].empty()) return false;
  const std::vector<Text> now = file.Read(section, {Text(settings::kOffsetX), Text(settings::kOffsetY)});
  if (now == kept) return false;
  const auto written = file.Write(
      {{Text(section), Text(settings::kOffsetX), kept[0]}, {Text(section), Text(settings::kOffsetY), kept[1]}});
  if (!written) return written.error();
  return true;
}

LayoutToPrint ReadPrintLayout(const settings::SettingsFile& file, TextView section, std::optional<TextView> printer) {
  LayoutToPrint out;
  if (printer)
    if (const error::Result<bool> applied = ApplyPrinterCalibration(file, *printer, section); !applied)
      out.calibrationFailed = applied.error();
  out.layout = Layout::Read(file, section);
  return out;
}

}  // namespace roviva::layout
