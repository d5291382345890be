#include "paint/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "core/error/errors.h"
#include "core/layout/card_model.h"
#include "paint/qt_device.h"
#include "paint/qt_text.h"
#include "paint/vertical_forms.h"

namespace roviva::paint {

QStringList StandardFontNames() {
  return {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ Ｐゴシック"),
          QStringLiteral("ＭＳ Ｐ明朝")};
}

QStringList FontListFamilies() {
  const QStringList standard = StandardFontNames();
  QStringList japanese, others;
  auto untagged = [](QString family) {
    // Qt names a family that several foundries make as "family [foundry]"; the family alone finds it.
    if (family.endsWith(QLatin1Char(']'))) {
      const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
      if (open > 0) family.truncate(open);
    }
    return family;
  };
  const QStringList withJapanese = QFontDatabase::families(QFontDatabase::Japanese);
  for (const QString& tagged : QFontDatabase::families()) {
    if (tagged.startsWith(QLatin1Char('@')) || QFontDatabase::isPrivateFamily(tagged)) continue;
    const QString family = untagged(tagged);
    // Duplicates are found by the untagged name, but Japanese coverage is looked up by the tagged
    // one, as Qt lists it. When two foundries make a family, the first one met decides its group.
    if (standard.contains(family) || japanese.contains(family) || others.contains(family)) continue;
    (withJapanese.contains(tagged) ? japanese : others) << family;
  }
  return japanese + others;
}

namespace {

// Returns whether the character is a letter, digit, punctuation mark or symbol: one a face that has
// it draws, with no layout needed to know it.
bool DrawnByAFaceWithIt(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
      return true;
    default:
      return false;
  }
}

// Returns whether Qt draws the character in the font, its own fallback fonts included.
bool Drawn(const QFont& font, const QFontMetrics& metrics, char32_t c) {
  if (DrawnByAFaceWithIt(c) && metrics.inFontUcs4(c)) return true;
  // Laid out as the devices draw it, so Qt's own fallback fonts count: glyph 0 is the empty box.
  QTextLayout layout(QString::fromUcs4(&c, 1), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns())
    for (const quint32 g : run.glyphIndexes())
      if (g != 0) return true;
  return false;
}

}  // namespace

std::u32string CharactersNoFontHas(std::u32string_view t, std::u32string_view fontName) {
  // The answers are kept for the process, a font and a character at a time: a batch asks about the
  // same characters card after card. Qt reads the installed fonts once a process too.
  static std::mutex mutex;
  static std::map<std::u32string, std::unordered_map<char32_t, bool>, std::less<>> answers;
  const std::lock_guard lock(mutex);
  auto known = answers.find(fontName);
  if (known == answers.end())
    known = answers.emplace(std::u32string(fontName), std::unordered_map<char32_t, bool>()).first;
  std::unordered_map<char32_t, bool>& drawn = known->second;
  // The first face answers for most characters; Qt looks the fallbacks up only for the others.
  std::optional<QRawFont> first;
  std::optional<QFont> font;
  std::optional<QFontMetrics> metrics;
  std::u32string missing;
  for (const char32_t c : t) {
    if (c < 0x20 || c == 0x7F || c == U' ' || c == U'\u3000') continue;
    auto it = drawn.find(c);
    if (it == drawn.end()) {
      if (!first) first = QRawFont::fromFont(paint::FirstFaceFont(fontName, 12));
      if (DrawnByAFaceWithIt(c) && first->isValid() && first->supportsCharacter(c)) {
        it = drawn.emplace(c, true).first;
      } else {
        if (!font) {
          font = paint::DeviceFont(fontName, 12);
          metrics.emplace(*font);
        }
        it = drawn.emplace(c, Drawn(*font, *metrics, c)).first;
      }
    }
    if (!it->second && missing.find(c) == std::u32string::npos) missing += c;
  }
  return missing;
}

std::u32string CardCharactersNoFontHas(const layout::PostcardInput& in, print::NumberStyle style) {
  layout::CardCharacters drawn;
  drawn.Add(layout::CardItems(in, style));
  std::u32string missing;
  for (const layout::CardCharacters::Font& f : drawn.fonts())
    for (const char32_t c : CharactersNoFontHas(f.characters, f.font))
      if (missing.find(c) == std::u32string::npos) missing += c;
  return missing;
}

QString NoFontHasMessage(std::u32string_view characters) {
  return paint::ToQString(error::NoFontHas(characters).message);
}

QString JapaneseDefaultFamily(const char* generic) {
  QString family;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
  if (!pattern) return family;
  // The language goes in before the two substitution calls, so that fontconfig's rules for
  // Japanese apply; FcFontMatch expects both calls to be done.
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* name = nullptr;
    // name points into match, so it is copied into family before that pattern is destroyed.
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return family;
}

QStringList StandardSubstitutes(const QString& name) {
  for (const StandardFont& f : paint::StandardFonts())
    if (name == paint::ToQString(f.name)) return {QString::fromLatin1(f.ipa), QString::fromLatin1(f.noto)};
  return {};
}

void InstallFontSubstitutions() {
  // fontconfig's default is asked for only when neither named font is installed: Qt takes the first
  // installed substitute, and each fontconfig match is a costly part of a short run's start.
  QString serif, sans;
  bool asked = false;
  // A family in the font list is installed; only a name not in it is asked about through
  // QFontDatabase::hasFamily, whose fontconfig lookup of aliases cost as much as the rest of the start.
  QSet<QString> listed;
  for (const QString& f : QFontDatabase::families()) listed.insert(f.toCaseFolded());
  auto installed = [&listed](const QString& family) {
    return listed.contains(family.toCaseFolded()) || QFontDatabase::hasFamily(family);
  };
  for (const StandardFont& m : paint::StandardFonts()) {
    QStringList substitutes{QString::fromLatin1(m.ipa), QString::fromLatin1(m.noto)};
    if (!asked && !installed(substitutes[0]) && !installed(substitutes[1])) {
      serif = JapaneseDefaultFamily("serif");
      sans = JapaneseDefaultFamily("sans-serif");
      asked = true;
    }
    const QString& fallback = std::strcmp(m.generic, "serif") == 0 ? serif : sans;
    if (!fallback.isEmpty() && !substitutes.contains(fallback)) substitutes << fallback;
    QFont::insertSubstitutions(paint::ToQString(m.name), substitutes);
  }
}

}  // namespace roviva::paint
