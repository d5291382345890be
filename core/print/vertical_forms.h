// Which characters a font draws in a vertical form of its own, asked by the column writer; the paint
// layer answers from the font files, the core never looks into a font.
#pragma once

#include "core/text/text.h"

namespace roviva::print {

// Answers, for a font and a character, whether the font holds a vertical form of the character.
class VerticalForms {
 public:
  virtual ~VerticalForms() = default;
  // Returns true when the font (named as the program knows it) has its own vertical form of c.
  virtual bool Has(text::TextView font, char32_t c) = 0;
};

// Returns true for a character whose vertical form a column may use: half-width characters (ASCII,
// Latin-1, half-width katakana and signs) keep their upright or turned treatment, and so does the
// full-width bar ｜ that house numbers put between their numerals because upright it reads as the dash
// of a column (its vertical form lies across).
constexpr bool TakesVerticalForm(char32_t c) {
  return c >= 0x100 && c != U'｜' && !(c >= 0xFF61 && c <= 0xFF9F) && !(c >= 0xFFE8 && c <= 0xFFEE);
}

}  // namespace roviva::print
