// The drawing primitives: the same operation on the printer or the preview canvas, whichever
// OutputToCanvas names, and the column writer of vertical Japanese text.
#pragma once

#include <cstdint>

#include "core/print/device.h"

namespace roviva::print {

// Makes these the two surfaces the primitives draw on (either may be null: drawing on it does nothing).
void UseDevices(Device* printer, Device* canvas);

// Returns the surface OutputToCanvas names, or null when there is none.
Device* CurrentDevice();

void SetCurrentX(double mm);
void SetCurrentY(double mm);
double GetCurrentX();
double GetCurrentY();
void SetFontName(TextView name);
void SetFontSize(double points);
double GetFontSize();

// Sets the text colour to ColorOf(code).
void SetForeColor(std::int32_t code);

// Draws the text at the current position without line end and marks the job as having printed text.
void PrintText(TextView t);

// Draws the text and goes to the start of the next line; marks the job as having printed text.
void PrintLine(TextView t);

// Millimetre mode of SetPrinterUnits; the devices measure in millimetres always, so it changes nothing.
inline constexpr int kMillimetreUnits = 6;
void SetPrinterUnits(int mode);

// Returns the width in millimetres of a half-width character of the size: points / 5.67.
double HalfEmMm(double points);

// Draws one character turned 90° clockwise; its cell lies left of and below the current position.
void PrintRotated(TextView character);

// Draws the text as one column from the current position, x rounded to a whole millimetre; brackets
// and dashes are turned, half-width digits, signs and katakana made full-width, each character one em.
void PrintVertical(TextView t);

// Draws the text as one column whose characters step pitchMm down from one to the next (0: one em).
void PrintVertical(TextView t, double pitchMm);

// Returns the column form of a character and whether it is drawn turned.
char32_t ColumnForm(char32_t c);
bool IsTurned(char32_t c);

}  // namespace roviva::print
