#include "core/print/primitives.h"

#include <cmath>

#include "core/print/conversion_tables.h"
#include "core/print/conversions.h"
#include "core/print/job.h"

namespace roviva::print {
namespace {

Device* printerDevice = nullptr;
Device* canvasDevice = nullptr;

}  // namespace

void UseDevices(Device* printer, Device* canvas) {
  printerDevice = printer;
  canvasDevice = canvas;
}

Device* CurrentDevice() {
  return State().outputToCanvas == 1 ? canvasDevice : printerDevice;
}

void SetCurrentX(double mm) {
  if (Device* d = CurrentDevice()) d->SetX(mm);
}

void SetCurrentY(double mm) {
  if (Device* d = CurrentDevice()) d->SetY(mm);
}

double GetCurrentX() {
  const Device* d = CurrentDevice();
  return d ? d->X() : 0;
}

double GetCurrentY() {
  const Device* d = CurrentDevice();
  return d ? d->Y() : 0;
}

void SetFontName(TextView name) {
  if (Device* d = CurrentDevice()) d->SetFontName(name);
}

void SetFontSize(double points) {
  if (Device* d = CurrentDevice()) d->SetFontSize(points);
}

double GetFontSize() {
  const Device* d = CurrentDevice();
  return d ? d->FontSize() : 0;
}

void SetForeColor(std::int32_t code) {
  const std::int32_t rgb = ColorOf(code);
  if (Device* d = CurrentDevice()) d->SetForeColor(rgb);
}

void PrintText(TextView t) {
  if (Device* d = CurrentDevice()) d->DrawText(t, false);
  State().textPrinted = 1;
}

void PrintLine(TextView t) {
  if (Device* d = CurrentDevice()) d->DrawText(t, true);
  State().textPrinted = 1;
}

void SetPrinterUnits(int) {}

double HalfEmMm(double points) {
  return points / 5.67;
}

void PrintRotated(TextView character) {
  if (Device* d = CurrentDevice()) d->DrawTurned(character);
  State().textPrinted = 1;
}

char32_t ColumnForm(char32_t c) {
  return tables::MapThrough(tables::kColumnFrom, tables::kColumnTo, c);
}

bool IsTurned(char32_t c) {
  return tables::kTurned.find(c) != TextView::npos;
}

namespace {

// Draws a column character in the font's vertical form where the device's font has one, else turned
// or upright; the position moves the same way in every case.
void PrintColumnCharacter(TextView one, bool turned) {
  Device* d = CurrentDevice();
  if (d && d->HasVerticalForm(one.front())) {
    d->DrawVertical(one, turned);
    State().textPrinted = 1;
  } else if (turned) {
    PrintRotated(one);
  } else {
    PrintLine(one);
  }
}

}  // namespace

void PrintVertical(TextView t) {
  PrintVertical(t, 0);
}

void PrintVertical(TextView t, double pitchMm) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double x0 = std::nearbyint(GetCurrentX());
  for (const char32_t original : t) {
    const char32_t c = ColumnForm(original);
    const TextView one(&c, 1);
    SetCurrentX(x0);
    const double y = GetCurrentY();
    if (IsTurned(c)) {
      const double em = 2 * HalfEmMm(GetFontSize());
      SetCurrentX(x0 + em);
      PrintColumnCharacter(one, true);
      SetCurrentY(y + em);
      SetCurrentX(x0);
    } else {
      PrintColumnCharacter(one, false);
    }
    if (pitchMm > 0) SetCurrentY(y + pitchMm);
  }
}

}  // namespace roviva::print
