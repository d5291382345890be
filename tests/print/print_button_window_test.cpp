#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/default_printer.h"
#include "app/file_dialog.h"
#include "app/fonts.h"
#include "app/message_service.h"
#include "app/program.h"
#include "app/startup.h"
#include "print/preview_window.h"
#include "print/print_button.h"

using namespace roviva;

namespace {

// Acts on each modal window as it opens, in the expected order; one that nobody expects is closed and
// noted, so a test never waits on a window.
class Modals : public QObject {
 public:
  using Act = std::function<void(QWidget*)>;
  Modals() {
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(5);
  }
  void Expect(const char* name, Act act) { steps_.push_back({QString::fromLatin1(name), std::move(act)}); }
  QStringList seen;

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || w == last_) return;
    // Set before the act runs, so that a poll arriving before the reset below cannot record the
    // same window twice.
    last_ = w;
    seen << w->objectName();
    if (!steps_.isEmpty() && steps_.front().first == w->objectName()) {
      // The step leaves the queue before its act runs, so the queue's front is always the next
      // window awaited.
      steps_.takeFirst().second(w);
    } else {
      w->close();
    }
    // Once cleared, a window shown again counts as new. So does one that its act left open: the
    // next poll records it a second time and, if no step matches, closes it.
    QTimer::singleShot(0, this, [this] { last_ = nullptr; });
  }
  QTimer timer_;
  QList<QPair<QString, Act>> steps_;
  QPointer<QWidget> last_;
};

template <typename W>
W* Child(QWidget* w, const char* name) {
  W* c = w->findChild<W*>(QString::fromLatin1(name));
  // Ends the whole test program, not just the current test.
  if (!c) qFatal("no control %s", name);
  return c;
}

// Picks an entry of the printer box by its text, with the keyboard, then presses a button.
Modals::Act Pick(const QString& entry, const char* button) {
  // Captured by value because the act runs long after Pick has returned; button stays a bare
  // pointer, so pass a string literal.
  return [entry, button](QWidget* box) {
    auto* combo = Child<QComboBox>(box, "Combo1");
    combo->setFocus();
    // Moves downwards only, so the entry must be at or below the current one. If it is not found,
    // the walk stops at the last entry and the button is pressed all the same.
    while (combo->currentText() != entry && combo->currentIndex() < combo->count() - 1)
      QTest::keyClick(combo, Qt::Key_Down);
    Child<QPushButton>(box, button)->click();
  };
}

QString PdfText(const QString& path) {
  QProcess p;
  // The final "-" sends the text to standard output. A program that cannot start or takes over 20
  // seconds yields an empty string.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
  if (!p.waitForFinished(20000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class PrintButtonTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  app::RecordingMessages messages_;
  std::unique_ptr<QWidget> main_;
  // What the file dialog answers; empty stands for a cancelled dialog.
  QString chosenPdf_;
  QStringList printers_;

  print::PostcardInput Card() const {
    print::PostcardInput in;
    in.zip = U"1234567";
    in.address = {U"東京都港区1-2-3", U"ABCビル101"};
    in.name = U"山田太郎";
    in.honorific = U"様";
    in.sender = false;
    return in;
  }
  QString Path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

 private slots:
  void initTestCase() { app::InstallFontSubstitutions(); }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    app::Program().settingsPath = Path("roviva.ini").toStdString();
    QVERIFY(app::EnsureSettingsDefaults() >= 0);
    messages_ = {};
    app::SetMessageService(&messages_);
    printers_ = {QStringLiteral("gone")};
    app::SetPrinterServices(
        {[this] { return printers_; }, [] { return QStringLiteral("gone"); }, [](const QString&) { return true; }});
    chosenPdf_ = Path("card.pdf");
    app::SetFileChooser([this](const app::FileDialogRequest&) { return chosenPdf_; });
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(100, 100, 617, 376);
    main_->show();
  }
  void cleanup() {
    // The window goes while the services are still installed; the installed functions capture this
    // and must not outlast the fixture.
    main_.reset();
    app::SetFileChooser({});
    app::SetPrinterServices({});
    app::SetMessageService(nullptr);
  }

  void previewOnlyAfterAJobThatDrewText_data() {
    QTest::addColumn<bool>("drawsText");
    QTest::newRow("a card with a name") << true;
    QTest::newRow("nothing to draw") << false;
  }
  void previewOnlyAfterAJobThatDrewText() {
    QFETCH(bool, drawsText);
    print::PostcardInput in = drawsText ? Card() : print::PostcardInput{};
    if (!drawsText) {
      // Cleared explicitly, so that the empty card does not depend on the defaults of
      // PostcardInput.
      in.honorific.clear();
      in.sender = false;
    }
    Modals modals;
    // Starts as true so that the check below fails if the preview's act never ran.
    bool mainEnabled = true;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("gone"), "cmd_run_2"));
    modals.Expect("RVprintV", [&](QWidget* preview) {
      mainEnabled = main_->isEnabled();
      if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
        preview->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/preview_card.png"));
      Child<QPushButton>(preview, "Cmd_ok")->click();
    });
    print::RunPrintButton(in, main_.get());
    // Comparing the full list catches a window that never came as well as an extra one; Modals
    // itself does not report unused steps.
    QCOMPARE(modals.seen, drawsText ? QStringList({"rvpri_bx", "RVprintV"}) : QStringList{"rvpri_bx"});
    if (drawsText) QVERIFY(!mainEnabled);
    QVERIFY(main_->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(messages_.shown, QStringList());
  }

  void pdfEntryWritesTheCard() {
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    print::RunPrintButton(Card(), main_.get());
    QCOMPARE(modals.seen, QStringList{"rvpri_bx"});
    QCOMPARE(messages_.shown, QStringList());
    QFile pdf(chosenPdf_);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    // Without pdftotext the test passes on the file header alone.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return;
    const QString text = PdfText(chosenPdf_);
    // Each character is sought singly, so the order of the extracted text does not matter. The
    // forms differ from the input: the postcode's 1 and 7 are expected full-width, and 三 can only
    // come from the 3 in "1-2-3".
    for (const QChar c : QStringLiteral("１７山郎様東三")) QVERIFY2(text.contains(c), qPrintable(text));
  }

  void failuresAreToldAndPrintNothing_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("message");
    QTest::newRow("printer vanished after the choice") << "gone"
                                                       << ""
                                                       << "プリンター「gone」が見つかりません。";
    QTest::newRow("PDF in a missing folder") << "PDFファイル"
                                             << "missing/card.pdf"
                                             << "PDFファイル「%1」に書き込めません。";
    QTest::newRow("file name cancelled, nothing to tell") << "PDFファイル"
                                                          << "-"
                                                          << "";
  }
  void failuresAreToldAndPrintNothing() {
    QFETCH(QString, entry);
    QFETCH(QString, pdf);
    QFETCH(QString, message);
    // "missing/card.pdf" lands in a subfolder that was never created, so the file cannot be opened
    // for writing; both "" and "-" give an empty path.
    chosenPdf_ = pdf.isEmpty() || pdf == QStringLiteral("-") ? QString() : dir_->filePath(pdf);
    Modals modals;
    modals.Expect("rvpri_bx", Pick(entry, "cmd_run_1"));
    print::RunPrintButton(Card(), main_.get());
    QCOMPARE(modals.seen, QStringList{"rvpri_bx"});
    // %1 becomes the full path chosen above; a message without it is compared as it stands.
    QCOMPARE(messages_.shown, message.isEmpty()
                                  ? QStringList()
                                  : QStringList{QString(message).replace(QStringLiteral("%1"), chosenPdf_)});
    if (!chosenPdf_.isEmpty()) QVERIFY(!QFile::exists(chosenPdf_));
    QVERIFY(main_->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void cancelPrintsNothing() {
    Modals modals;
    modals.Expect("rvpri_bx", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    print::RunPrintButton(Card(), main_.get());
    QCOMPARE(modals.seen, QStringList{"rvpri_bx"});
    QCOMPARE(messages_.shown, QStringList());
    // chosenPdf_ still holds the card.pdf path from init, so a file written despite Escape would
    // be found here.
    QVERIFY(!QFile::exists(chosenPdf_));
    QVERIFY(main_->isEnabled());
  }
};

QTEST_MAIN(PrintButtonTest)
#include "print_button_window_test.moc"
