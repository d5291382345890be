// The font names the program and its settings use, mapped to the Japanese fonts installed here.
#pragma once

#include <QString>
#include <QStringList>

namespace roviva::app {

// The four standard font names, in the order of the font list.
QStringList StandardFontNames();

// Returns the installed fonts a standard name stands for, best first (the IPA font, Noto CJK); empty
// for any other name.
QStringList StandardSubstitutes(const QString& name);

// Maps each standard name to the IPA font of the same metrics, then to Noto CJK, then to
// fontconfig's Japanese default, so text set in those names shows in the fonts the layouts expect.
void InstallFontSubstitutions();

// Returns the family fontconfig picks for Japanese text in the given generic family ("serif",
// "sans-serif"), or the empty text.
QString JapaneseDefaultFamily(const char* generic);

}  // namespace roviva::app
