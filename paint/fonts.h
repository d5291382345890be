// The font names the program and its settings use, mapped to the Japanese fonts installed here.
#pragma once

#include <QString>
#include <QStringList>

namespace roviva::app {

// The four standard font names, in the order of the font list.
QStringList StandardFontNames();

// Returns the installed families for the font list after the standard names: those that cover
// Japanese first, then the others, each once and without its foundry tag ("C059 [urw]" is "C059"),
// without vertical-writing variants ("@…") and without the standard names.
QStringList FontListFamilies();

// Maps each standard name to the IPA font of the same metrics, then to Noto CJK, then to
// fontconfig's Japanese default, so text set in those names shows in the fonts the layouts expect.
void InstallFontSubstitutions();

// Returns the family fontconfig picks for Japanese text in the given generic family ("serif",
// "sans-serif"), or the empty text.
QString JapaneseDefaultFamily(const char* generic);

}  // namespace roviva::app
