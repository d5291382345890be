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

bool IsDigit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９');
}

char32_t AsciiDigit(char32_t c) {
  return c >= U'０' ? c - U'０' + U'0' : c;
}

}  // namespace

void PrintVertical(Device& d, TextView t) {
  PrintVertical(d, t, 0);
}

std::size_t TwoDigitNumberAt(TextView t, std::size_t i) {
  if (i + 2 > t.size() || !IsDigit(t[i]) || !IsDigit(t[i + 1])) return 0;
  if (i > 0 && IsDigit(t[i - 1])) return 0;
  if (i + 2 < t.size() && IsDigit(t[i + 2])) return 0;
  return 2;
}

void PrintVertical(Device& d, TextView t, double pitchMm, bool twoDigitsAcross) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double x0 = std::nearbyint(d.X());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (twoDigitsAcross && TwoDigitNumberAt(t, i) == 2) {
      // Both digits half-width across the cell, which they fill as one full-width character would.
      const char32_t pair[2] = {AsciiDigit(t[i]), AsciiDigit(t[i + 1])};
      const double y = d.Y();
      d.SetX(x0);
      PrintText(d, TextView(pair, 2));
      d.SetX(x0);
      d.SetY(y + (pitchMm > 0 ? pitchMm : 2 * HalfEmMm(d.FontSize())));
      ++i;
      continue;
    }
    const char32_t original = t[i];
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
