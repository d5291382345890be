#include "paint/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontDatabase>
#include <cstring>

#include "paint/qt_text.h"
#include "paint/vertical_forms.h"

namespace roviva::app {

QStringList StandardFontNames() {
  return {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ Ｐゴシック"),
          QStringLiteral("ＭＳ Ｐ明朝")};
}

QString JapaneseDefaultFamily(const char* generic) {
  QString family;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
  if (!pattern) return family;
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return family;
}

QStringList StandardSubstitutes(const QString& name) {
  for (const print::StandardFont& f : print::StandardFonts())
    if (name == qt::ToQString(f.name)) return {QString::fromLatin1(f.ipa), QString::fromLatin1(f.noto)};
  return {};
}

void InstallFontSubstitutions() {
  // fontconfig's default is asked for only when neither named font is installed: Qt takes the first
  // installed substitute, and each fontconfig match is a costly part of a short run's start.
  QString serif, sans;
  bool asked = false;
  for (const print::StandardFont& m : print::StandardFonts()) {
    QStringList substitutes{QString::fromLatin1(m.ipa), QString::fromLatin1(m.noto)};
    if (!asked && !QFontDatabase::hasFamily(substitutes[0]) && !QFontDatabase::hasFamily(substitutes[1])) {
      serif = JapaneseDefaultFamily("serif");
      sans = JapaneseDefaultFamily("sans-serif");
      asked = true;
    }
    const QString& fallback = std::strcmp(m.generic, "serif") == 0 ? serif : sans;
    if (!fallback.isEmpty() && !substitutes.contains(fallback)) substitutes << fallback;
    QFont::insertSubstitutions(qt::ToQString(m.name), substitutes);
  }
}

}  // namespace roviva::app
