/*
 * Drives the printer selection box through its real widgets, with the printer system replaced by
 * three functions that answer from the test's own fields. A test sets those fields, opens the box,
 * presses keys or clicks, and then reads the result from the shared PrinterBoxState() and from the
 * list of printers made default. The pure list building is checked without a window. One last test
 * talks to a real scheduler and is skipped unless the environment names one.
 */
#include "gui/print/printer_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/print/job.h"
#include "gui/platform/default_printer.h"

using namespace roviva;

class PrinterBoxTest : public QObject {
  Q_OBJECT

 private:
  QStringList printers_;
  QString default_;
  QStringList madeDefault_;
  std::unique_ptr<QWidget> main_;
  std::unique_ptr<gui::PrinterBox> box_;

  // Builds a new box on each call, replacing the previous one, and activates it before showing it.
  // Null means the window was not exposed in time, so callers wrap the call in QVERIFY to stop
  // there.
  gui::PrinterBox* Open() {
    box_ = std::make_unique<gui::PrinterBox>(main_.get());
    box_->Activate();
    box_->show();
    if (!QTest::qWaitForWindowExposed(box_.get())) return nullptr;
    return box_.get();
  }
  // A missing control aborts the whole run through qFatal: QVERIFY returns without a value, so it
  // cannot be used in a function that returns one.
  template <typename W>
  W* Find(const char* name) const {
    W* w = box_->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  QStringList Entries() const {
    QStringList out;
    auto* c = Find<QComboBox>("Combo1");
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }

 private slots:
  // Runs before every test function and every data row. The lambdas read the fields when called,
  // so a test may still change printers_ before Open(). The state lives outside the box and would
  // otherwise carry one test's choices into the next.
  void init() {
    printers_ = {QStringLiteral("事務所"), QStringLiteral("laser"), QStringLiteral("laser/duplex")};
    default_ = QStringLiteral("laser");
    madeDefault_.clear();
    gui::SetPrinterServices({[this] { return printers_; }, [this] { return default_; },
                             [this](const QString& n) {
                               madeDefault_ << n;
                               return true;
                             }});
    gui::PrinterBoxState() = {};
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(100, 200, 617, 376);
  }
  // The box goes before the main window it was built on, and the services go last because their
  // lambdas hold this test object.
  void cleanup() {
    box_.reset();
    main_.reset();
    gui::SetPrinterServices({});
  }

  // The PDF entry comes last in each row, and selected is an index into entries, with -1 for no
  // selection. In "default not listed", "c" matches neither "a" nor "b", so nothing is
  // preselected.
  void listBuilding_data() {
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    const QString pdf = QString::fromUtf16(gui::kPdfFileEntry);
    const QString none = QString::fromUtf16(gui::kNoPrinterLine);
    QTest::newRow("default preselected") << QStringList{"a", "b"} << "b" << QStringList{"a", "b", pdf} << 1;
    QTest::newRow("default not listed") << QStringList{"a", "b"} << "c" << QStringList{"a", "b", pdf} << -1;
    QTest::newRow("name must match exactly")
        << QStringList{"laser/duplex"} << "laser" << QStringList{"laser/duplex", pdf} << -1;
    // With no default printer the first one is taken, so "印刷" has a printer to go to.
    QTest::newRow("no default") << QStringList{"a"} << "" << QStringList{"a", pdf} << 0;
    QTest::newRow("no default, two printers") << QStringList{"b", "a"} << "" << QStringList{"b", "a", pdf} << 0;
    QTest::newRow("no printers") << QStringList{} << "a" << QStringList{none, pdf} << -1;
  }
  void listBuilding() {
    QFETCH(QStringList, printers);
    QFETCH(QString, defaultName);
    const gui::PrinterList list = gui::BuildPrinterList(printers, defaultName);
    QTEST(list.entries, "entries");
    QTEST(list.selected, "selected");
    // Counts real printers only: with no printers it is 0, although entries still holds the notice
    // line and the PDF entry.
    QCOMPARE(list.printers, printers.size());
  }

  void controlsCaptionsAndTabOrder() {
    QVERIFY(Open());
    struct Case {
      const char* name;
      const char* caption;
      QRect twips;
    } cases[] = {{"cmd_run_1", "印刷", {450, 750, 1335, 555}},
                 {"cmd_run_2", "印刷イメージ", {1890, 750, 1725, 555}},
                 {"cmd_run_0", "キャンセル", {3690, 750, 1065, 555}},
                 {"Combo1", nullptr, {480, 180, 4305, 390}},
                 {"Chk_kakunin_msg", "印刷確認メッセージボックス表示", {450, 1440, 4335, 330}}};
    QWidget* previous = nullptr;
    for (const Case& c : cases) {
      auto* w = Find<QWidget>(c.name);
      const QRect px = w->geometry();
      // Positions are given in twips, 15 to a pixel, and may be off by less than one pixel. For
      // cmd_run_1, x is 450 / 15 = 30 and the width 1335 / 15 = 89.
      QVERIFY2(qAbs(px.x() * 15 - c.twips.x()) < 15 && qAbs(px.width() * 15 - c.twips.width()) < 15, c.name);
      if (c.caption) QCOMPARE(w->property("text").toString(), QString::fromUtf8(c.caption));
      // The order of cases is also the expected tab order, so a new control must be inserted at
      // its place in the focus chain.
      if (previous) QCOMPARE(previous->nextInFocusChain(), w);
      previous = w;
    }
    QVERIFY(Find<QPushButton>("cmd_run_1")->isDefault());
    QVERIFY(Find<QCheckBox>("Chk_kakunin_msg")->isChecked());
    if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
      box_->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/printer_box.png"));
    // Centred over the main window.
    QVERIFY(qAbs(box_->geometry().center().x() - main_->geometry().center().x()) <= 1);
  }

  void listsThePrintersWithTheDefaultSelected() {
    QVERIFY(Open());
    QCOMPARE(Entries(), (QStringList{"事務所", "laser", "laser/duplex", "PDFファイル"}));
    QCOMPARE(Find<QComboBox>("Combo1")->currentIndex(), 1);
    QCOMPARE(gui::PrinterBoxState().printerListReady, 1);
    QVERIFY(madeDefault_.isEmpty());  // the preselection is no choice
  }

  void choosingAPrinterMakesItTheDefault() {
    QVERIFY(Open());
    auto* combo = Find<QComboBox>("Combo1");
    combo->setFocus();
    // From the preselected "laser" at index 1, Down reaches "laser/duplex" at index 2; the next
    // press reaches the PDF entry at index 3.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(madeDefault_, QStringList{"laser/duplex"});
    // The PDF entry leaves the default printer alone and is what "印刷" then writes.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(madeDefault_, QStringList{"laser/duplex"});
    Find<QPushButton>("cmd_run_1")->click();
    // Printing to PDF is still reported as Paper; pdfChosen tells it apart, and the printer name
    // stays empty.
    QCOMPARE(gui::PrinterBoxState().printerChoice, print::PrinterChoice::Paper);
    QVERIFY(gui::PrinterBoxState().pdfChosen);
    QVERIFY(gui::PrinterBoxState().printerName.isEmpty());
  }

  void withoutPrintersTheLineChangesNothing() {
    printers_.clear();
    QVERIFY(Open());
    QCOMPARE(Entries(), (QStringList{"プリンターが見つかりません", "PDFファイル"}));
    QCOMPARE(Find<QComboBox>("Combo1")->currentIndex(), -1);
    QCOMPARE(gui::PrinterBoxState().printerListReady, 0);
    auto* combo = Find<QComboBox>("Combo1");
    combo->setFocus();
    // Starting from no selection, two presses are enough to pass through both entries.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QVERIFY(madeDefault_.isEmpty());
  }

  void buttonsKeysAndClosing_data() {
    QTest::addColumn<int>("how");  // 0 Esc, 1 Enter, 2 the image button, 3 the title bar's close
    QTest::addColumn<int>("choice");
    QTest::newRow("Esc is the cancel button") << 0 << 0;
    QTest::newRow("Enter is the print button") << 1 << 1;
    QTest::newRow("print image") << 2 << 2;
    QTest::newRow("closed by the title bar") << 3 << 0;
  }
  void buttonsKeysAndClosing() {
    QFETCH(int, how);
    // A value that no row expects, put in before opening, shows that opening resets the choice to
    // Cancel.
    gui::PrinterBoxState().printerChoice = static_cast<print::PrinterChoice>(7);
    QVERIFY(Open());
    QCOMPARE(gui::PrinterBoxState().printerChoice, print::PrinterChoice::Cancel);
    switch (how) {
      case 0:
        QTest::keyClick(box_.get(), Qt::Key_Escape);
        break;
      case 1:
        // Sent to whichever control has the focus, as a typed key would be, so the row also covers
        // the focus after opening.
        QTest::keyClick(box_->focusWidget(), Qt::Key_Return);
        break;
      case 2:
        QTest::mouseClick(Find<QPushButton>("cmd_run_2"), Qt::LeftButton);
        break;
      default:
        box_->close();
    }
    QTEST(static_cast<int>(gui::PrinterBoxState().printerChoice), "choice");
    QVERIFY(!box_->isVisible());
    // Esc records the selected printer's name even though it cancels; only the title bar's close
    // leaves it empty. The name therefore does not tell whether the user cancelled.
    QCOMPARE(gui::PrinterBoxState().printerName, how == 3 ? QString() : QStringLiteral("laser"));
  }

  void checkBoxIsRememberedBetweenJobs() {
    QVERIFY(Open());
    auto* check = Find<QCheckBox>("Chk_kakunin_msg");
    // Aims near the left edge, at the tick square, instead of the middle of a control about 289
    // pixels wide (4335 / 15).
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QVERIFY(!check->isChecked());
    Find<QPushButton>("cmd_run_1")->click();
    QCOMPARE(gui::PrinterBoxState().confirmMessagesWanted, 0);
    // Something else ticks it while the box is hidden; the next job shows the user's choice again.
    check->setChecked(true);
    // Activates the same box again; Open() would build a new one and lose the tick set just above.
    box_->Activate();
    QVERIFY(!check->isChecked());
    QCOMPARE(gui::PrinterBoxState().confirmBoxRemembered, 0);
  }

  // Under a scheduler of its own (tests/support/private_cups.sh): the real list and the real default.
  void realPrintersAndDefault() {
    if (qEnvironmentVariableIsEmpty("ROVIVA_PRIVATE_CUPS")) QSKIP("needs the private scheduler");
    gui::SetPrinterServices({});
    QVERIFY(!gui::MakeDefaultPrinter(QStringLiteral("no_such_printer")));
    // Also shows that the refused name above left the default as it was.
    QCOMPARE(gui::DefaultPrinterName(), QStringLiteral("roviva_one"));
    QVERIFY(Open());
    QCOMPARE(Entries(), (QStringList{"roviva_one", "roviva_two", "PDFファイル"}));
    auto* combo = Find<QComboBox>("Combo1");
    QCOMPARE(combo->currentIndex(), 0);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(gui::DefaultPrinterName(), QStringLiteral("roviva_two"));
    QProcess lpstat;
    // Asks from a separate process, so the new default must be visible outside this program.
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    QVERIFY(lpstat.waitForFinished(10000));
    QVERIFY(lpstat.readAllStandardOutput().contains("roviva_two"));
    // The PDF entry changes no default.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(gui::DefaultPrinterName(), QStringLiteral("roviva_two"));
  }
};

QTEST_MAIN(PrinterBoxTest)
#include "printer_box_test.moc"
