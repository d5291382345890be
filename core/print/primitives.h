// The drawing primitives of vertical Japanese text over any device: the column writer, the turned
// character and the colour codes, so the same drawing goes to a printer, a file or the preview.
#pragma once

#include <cstdint>

#include "core/print/device.h"

namespace roviva::print {

// Sets the text colour to ColorOf(code).
void SetForeColor(Device& d, std::int32_t code);

// Draws the text at the current position without line end.
void PrintText(Device& d, TextView t);

// Draws the text and goes to the start of the next line.
void PrintLine(Device& d, TextView t);

// Returns the width in millimetres of a half-width character of the size: points / 5.67.
double HalfEmMm(double points);

// Draws one character turned 90° clockwise; its cell lies left of and below the current position.
void PrintRotated(Device& d, TextView character);

// Draws the text as one column from the current position, x rounded to a whole millimetre; brackets
// and dashes are turned, half-width digits, signs and katakana made full-width, each character one em.
void PrintVertical(Device& d, TextView t);

// Draws the text as one column whose characters step pitchMm down from one to the next (0: one em);
// with twoDigitsAcross a number of exactly two digits takes one cell, its digits side by side (縦中横).
void PrintVertical(Device& d, TextView t, double pitchMm, bool twoDigitsAcross = false);

// Returns the length of the two-digit number (ASCII or full-width digits) that starts at i and is
// neither preceded nor followed by a digit: 2, or 0 when there is none.
std::size_t TwoDigitNumberAt(TextView t, std::size_t i);

// Returns the column form of a character and whether it is drawn turned.
char32_t ColumnForm(char32_t c);
bool IsTurned(char32_t c);

}  // namespace roviva::print
