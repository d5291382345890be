#include "core/print/primitives.h"

#include <cmath>

#include "core/print/conversion_tables.h"
#include "core/print/conversions.h"

namespace roviva::print {

void SetForeColor(Device& d, std::int32_t code) {
  d.SetForeColor(ColorOf(code));
}

void PrintText(Device& d, TextView t) {
  d.DrawText(t, false);
}

void PrintLine(Device& d, TextView t) {
  d.DrawText(t, true);
}

double HalfEmMm(double points) {
  return points / 5.67;
}

void PrintRotated(Device& d, TextView character) {
  d.DrawTurned(character);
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
void PrintColumnCharacter(Device& d, TextView one, bool turned) {
  if (d.HasVerticalForm(one.front())) {
    d.DrawVertical(one, turned);
  } else if (turned) {
    PrintRotated(d, one);
  } else {
    PrintLine(d, one);
  }
}

}  // namespace

void PrintVertical(Device& d, TextView t) {
  PrintVertical(d, t, 0);
}

void PrintVertical(Device& d, TextView t, double pitchMm) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double x0 = std::nearbyint(d.X());
  for (const char32_t original : t) {
    const char32_t c = ColumnForm(original);
    const TextView one(&c, 1);
    d.SetX(x0);
    const double y = d.Y();
    if (IsTurned(c)) {
      const double em = 2 * HalfEmMm(d.FontSize());
      d.SetX(x0 + em);
      PrintColumnCharacter(d, one, true);
      d.SetY(y + em);
      d.SetX(x0);
    } else {
      PrintColumnCharacter(d, one, false);
    }
    if (pitchMm > 0) d.SetY(y + pitchMm);
  }
}

}  // namespace roviva::print
