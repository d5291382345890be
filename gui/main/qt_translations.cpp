#include "gui/main/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace roviva::gui {

bool InstallQtTranslations(QCoreApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&app);
  const QLocale system = QLocale::system();
  bool loaded = system.language() == QLocale::Japanese &&
                translator->load(system, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
  if (!loaded) {
    loaded = translator->load(QStringLiteral("qtbase_ja"), folder);
    // Dates and sizes in the dialogs follow the language of their words.
    if (loaded) QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  }
  if (!loaded) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace roviva::gui
