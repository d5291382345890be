// The search of the address book window, keystroke by keystroke: book_window_bench FOLDER TEXT...
// opens the window over FOLDER/roviva.csv (offscreen), and for each order of the list types each text
// a character at a time into the search box, as an input method commits it. Each keystroke is timed
// from the key until the window has handled every event it caused, the list's repaint included.
// Prints "order typed min median rows" lines (milliseconds).
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/addressbook/book.h"
#include "gui/addressbook/address_list_window.h"
#include "gui/main/main_window.h"
#include "paint/fonts.h"

namespace {

// The orders of the window's sort box, in its order, as book_bench names them.
const char* const kOrders[] = {"file", "kana", "zip"};

// Handles every event waiting, those posted while handling the others included.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

void Type(QWidget* w, const QString& one) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: book_window_bench FOLDER TEXT...\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  roviva::paint::InstallFontSubstitutions();
  QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
  roviva::setup::RunContext context;
  context.places.settingsPath = QDir::current().filePath(QStringLiteral("roviva.ini")).toStdString();
  roviva::gui::MainWindow main;
  roviva::gui::AddressListWindow window(context, &main);
  window.show();
  Settle();
  auto* find = window.findChild<QLineEdit*>(QStringLiteral("txt_find"));
  auto* sort = window.findChild<QComboBox*>(QStringLiteral("cmb_sort"));
  if (!find || !sort || window.book().size() == 0) {
    std::fputs("book_window_bench: no window or no book\n", stderr);
    return 2;
  }
  // The book's check of postal codes starts after the window shows: let it end first.
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 1500) {
    Settle();
    QThread::msleep(20);
  }
  const int kRuns = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 7;
  for (int order = 0; order < std::min(sort->count(), 3); ++order) {
    sort->setCurrentIndex(order);
    find->setFocus();
    Settle();
    for (int q = 2; q < argc; ++q) {
      const QString query = QString::fromUtf8(argv[q]);
      std::vector<std::vector<double>> took(static_cast<std::size_t>(query.size()));
      std::vector<int> rows(took.size());
      for (int run = 0; run < kRuns; ++run) {
        find->clear();
        Settle();
        for (qsizetype n = 0; n < query.size(); ++n) {
          QElapsedTimer t;
          t.start();
          Type(find, query.mid(n, 1));
          Settle();
          took[static_cast<std::size_t>(n)].push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
          rows[static_cast<std::size_t>(n)] = window.list()->model()->rowCount();
        }
      }
      for (std::size_t n = 0; n < took.size(); ++n) {
        std::vector<double>& v = took[n];
        std::sort(v.begin(), v.end());
        std::printf("%s %s %.3f %.3f %d\n", kOrders[order],
                    query.left(static_cast<qsizetype>(n) + 1).toUtf8().constData(), v.front(), v[v.size() / 2],
                    rows[n]);
      }
    }
  }
  window.reject();
  return 0;
}
