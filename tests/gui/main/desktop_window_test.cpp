// The main window as a desktop starts it: installed in a prefix, on a screen of scale 2 (the test
// runs with QT_SCALE_FACTOR=2).
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "gui/main/main_window.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "paint/fonts.h"
#include "tests/support/recording_messages.h"
#include "tests/support/window_test_support.h"

using namespace roviva;

class DesktopWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  gui::RecordingMessages messages_;
  QString oldCurrent_;

  QString Path(const QString& relative) const { return dir_->filePath(relative); }

 private slots:
  void initTestCase() {
    paint::InstallFontSubstitutions();
    oldCurrent_ = QDir::currentPath();
  }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    messages_ = {};
    gui::SetMessageService(&messages_);
    qputenv("HOME", Path(QStringLiteral("home")).toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
  }
  void cleanup() {
    gui::SetMessageService(nullptr);
    QDir::setCurrent(oldCurrent_);
  }

  void anInstalledWindowKeepsItsFilesInTheXdgFolders() {
    QVERIFY(QDir().mkpath(Path(QStringLiteral("usr/bin"))));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("usr/lib/roviva"))));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("home"))));
    {
      gui::MainWindow window;
      QVERIFY(window.Start(testing::ContextAt(Path(QStringLiteral("usr/bin/roviva")))));
      const QString config = Path(QStringLiteral("home/.config/roviva/"));
      const QString work = Path(QStringLiteral("home/.local/share/roviva"));
      QCOMPARE(QString::fromStdString(window.Context().places.settingsPath), config + QStringLiteral("roviva.ini"));
      QVERIFY(QFileInfo::exists(config + QStringLiteral("roviva.ini")));
      QVERIFY(QFileInfo::exists(config + QStringLiteral("roviva.lock")));
      // The work file roviva.csv is opened relative to the current folder.
      QCOMPARE(QDir::currentPath(), work);
      QCOMPARE(messages_.shown.size(), 1);  // the first start's version message
      QVERIFY(!QFileInfo::exists(Path(QStringLiteral("usr/bin/roviva.ini"))));
      // A file the user picks (the PDF to save, an address book) starts from the home folder.
      QStringList seen;
      gui::SetFileChooser([&seen](const gui::FileDialogRequest& r) {
        seen << r.folder;
        return QString();
      });
      const bool hidden = window.Context().places.installed;
      gui::ChooseFile({.initialFolder = QDir::currentPath(),
                       .initialName = QStringLiteral("はがき.pdf"),
                       .currentIsHidden = hidden});
      gui::ChooseFile({.currentIsHidden = hidden});
      gui::SetFileChooser(nullptr);
      QCOMPARE(seen, QStringList({Path(QStringLiteral("home")), Path(QStringLiteral("home"))}));
      window.close();
    }
    // A second start is an ordinary one: the settings were found where the first one wrote them.
    messages_ = {};
    gui::MainWindow again;
    QVERIFY(again.Start(testing::ContextAt(Path(QStringLiteral("usr/bin/roviva")))));
    QVERIFY(messages_.shown.isEmpty());
  }

  void thePostalMarkIsSharpAtScaleTwo() {
    gui::MainWindow window;
    QVERIFY(window.Start(testing::ContextAt(Path(QStringLiteral("roviva")))));
    QCOMPARE(window.devicePixelRatioF(), 2.0);
    const QLabel* mark = window.findChild<QLabel*>(QStringLiteral("Img_rv"));
    QVERIFY(mark);
    const QPixmap pixmap = mark->pixmap();
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.size(), mark->size() * 2);
  }
};

QTEST_MAIN(DesktopWindowTest)
#include "desktop_window_test.moc"
