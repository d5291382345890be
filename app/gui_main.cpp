// Placeholder until the main window lands.
#include <QApplication>
#include <QMainWindow>

#include "app/cli_commands.h"

namespace roviva::app {

int RunGui(int argc, char** argv, const std::string&) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("rvaddress"));
  w.show();
  return app.exec();
}

}  // namespace roviva::app
