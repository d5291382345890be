// The font names the program and its settings use, mapped to the Japanese fonts installed here.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "core/layout/postcard_input.h"
#include "core/print/conversions.h"

namespace roviva::paint {

// The four standard font names, in the order of the font list.
QStringList StandardFontNames();

// Returns the installed fonts a standard name stands for, best first (the IPA font, Noto CJK); empty
// for any other name.
QStringList StandardSubstitutes(const QString& name);
// Returns the installed families for the font list after the standard names: those that cover
// Japanese first, then the others, each once and without its foundry tag ("C059 [urw]" is "C059"),
// without vertical-writing variants ("@…") and without the standard names.
QStringList FontListFamilies();

// Returns the characters of t, each once in order of appearance, that no installed font can draw
// in the named font (the font itself or a fallback); blanks and control characters are not counted.
std::u32string CharactersNoFontHas(std::u32string_view t, std::u32string_view fontName);

// Returns the characters the card draws (as its card model says, each in its own font, its numbers in
// the layout's style) that no installed font can draw, each once.
std::u32string CardCharactersNoFontHas(const layout::PostcardInput& in,
                                       print::NumberStyle style = print::NumberStyle::TrailingKanji);

// Returns the message that names characters no font can draw, before a print is refused.
QString NoFontHasMessage(std::u32string_view characters);

// Maps each standard name to the IPA font of the same metrics, then to Noto CJK, then to
// fontconfig's Japanese default, so text set in those names shows in the fonts the layouts expect.
void InstallFontSubstitutions();

// Returns the family fontconfig picks for Japanese text in the given generic family ("serif",
// "sans-serif"), or the empty text.
QString JapaneseDefaultFamily(const char* generic);

}  // namespace roviva::paint
