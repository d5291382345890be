// The windowed program: fonts, the main window and the event loop.
#include <QApplication>
#include <QIcon>

#include "gui/main/gui_main.h"
#include "gui/main/main_window.h"
#include "gui/main/qt_translations.h"
#include "paint/fonts.h"

namespace roviva::gui {

int RunGui(int argc, char** argv, const setup::RunContext& context) {
  QApplication app(argc, argv);
  InstallQtTranslations(app);
  paint::InstallFontSubstitutions();
  MainWindow window;
  // The desktop entry's name ties the windows to the menu entry and its icon (Wayland's app id).
  QGuiApplication::setDesktopFileName(QStringLiteral("roviva"));
  app.setWindowIcon(window.windowIcon());
  // A second copy has told the user and ends here, writing nothing.
  if (!window.Start(context)) return 1;
  return app.exec();
}

}  // namespace roviva::gui
