#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/addressbook/book.h"
#include "core/batch/batch.h"
#include "core/settings/settings_file.h"
#include "core/setup/run_context.h"
#include "core/setup/startup.h"
#include "gui/addressbook/address_list_window.h"
#include "gui/addressbook/batch_pick_dialog.h"
#include "gui/main/main_window.h"
#include "gui/main/qt_translations.h"
#include "gui/platform/default_printer.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "gui/print/preview_window.h"
#include "gui/print/print_button.h"
#include "gui/print/printer_box.h"
#include "paint/fonts.h"
#include "tests/support/recording_messages.h"
#include "tests/support/result_test_support.h"

using namespace roviva;

namespace {

// Acts on each modal window as it opens, in the expected order; one that nobody expects is closed and
// noted, so a test never waits on a window.
class Modals : public QObject {
 public:
  using Act = std::function<void(QWidget*)>;
  // The timer goes on firing inside the loop of a modal window, which is how a step reaches a
  // window while the call that opened it is blocked. The object must exist before that call and
  // live until it returns.
  Modals() {
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(5);
  }
  void Expect(const char* name, Act act) { steps_.push_back({QString::fromLatin1(name), std::move(act)}); }
  // Leaves a window of the name alone whenever it shows (a progress window that may come and go unseen).
  void LeaveAlone(const char* name) { leftAlone_ << QString::fromLatin1(name); }
  QStringList seen;

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    // last_ is the window already dealt with. Without it, a poll that comes while an act is still
    // running would act on the same window again or close it.
    if (!w || !w->isVisible() || w == last_) return;
    last_ = w;
    if (leftAlone_.contains(w->objectName())) return;
    seen << w->objectName();
    // Only the front step can match, so a window that comes out of turn is closed and the waiting
    // step stays in the list.
    if (!steps_.isEmpty() && steps_.front().first == w->objectName()) {
      // The step is taken out before it runs: if it opens a further window, the poll there already
      // finds the next step in front.
      steps_.takeFirst().second(w);
    } else {
      w->close();
    }
    // Forgotten only on a later turn of the event loop, so a window object shown again for the
    // next job, as the printer box is, gets acted on again.
    QTimer::singleShot(0, this, [this] { last_ = nullptr; });
  }
  QTimer timer_;
  QList<QPair<QString, Act>> steps_;
  QStringList leftAlone_;
  // Becomes null when the window is destroyed, so a new window that happens to get the same
  // address is not taken for the old one.
  QPointer<QWidget> last_;
};

template <typename W>
W* Child(QWidget* w, const char* name) {
  W* c = w->findChild<W*>(QString::fromLatin1(name));
  if (!c) qFatal("no control %s", name);
  return c;
}

// Picks an entry of the printer box by its text, with the keyboard, then presses a button.
Modals::Act Pick(const QString& entry, const char* button) {
  return [entry, button](QWidget* box) {
    auto* combo = Child<QComboBox>(box, "Combo1");
    combo->setFocus();
    if (combo->currentText() != entry) QTest::keyClick(combo, Qt::Key_Home);
    while (combo->currentText() != entry && combo->currentIndex() < combo->count() - 1)
      QTest::keyClick(combo, Qt::Key_Down);
    Child<QPushButton>(box, button)->click();
  };
}

QString PdfText(const QString& path) {
  QProcess p;
  // The lone - makes pdftotext write to standard output. The result is empty when the program
  // cannot be started or takes over 20 s, so callers look for it first.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
  if (!p.waitForFinished(20000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class PrintButtonTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  gui::RecordingMessages messages_;
  std::unique_ptr<QWidget> main_;
  setup::RunContext context_;  // the program beside the temporary folder's roviva.ini
  // What the file chooser answers. The lambda in init reads it at the time of the call, so a test
  // can change it beforehand; an empty string plays the cancelled dialog.
  QString chosenPdf_;
  QStringList printers_;

  layout::PostcardInput Card() const {
    layout::PostcardInput in;
    in.zip = U"1234567";
    in.address = {U"東京都港区1-2-3", U"ABCビル101"};
    in.name = U"山田太郎";
    in.honorific = U"様";
    in.sender = false;
    return in;
  }
  QString Path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

 private slots:
  void initTestCase() { paint::InstallFontSubstitutions(); }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    context_ = {};
    context_.places.settingsPath = Path("roviva.ini").toStdString();
    QVERIFY(setup::CheckSettingsOnStart(context_.Settings(), setup::WindowGeometry{}));
    messages_ = {};
    gui::SetMessageService(&messages_);
    gui::PrinterBoxState() = {};
    printers_ = {QStringLiteral("gone")};
    gui::SetPrinterServices(
        {[this] { return printers_; }, [] { return QStringLiteral("gone"); }, [](const QString&) { return true; }});
    chosenPdf_ = Path("card.pdf");
    gui::SetFileChooser([this](const gui::FileDialogRequest&) { return chosenPdf_; });
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(100, 100, 617, 376);
    (new QPushButton(QStringLiteral("印刷"), main_.get()))->setObjectName(QStringLiteral("contents"));
    main_->show();
  }
  void cleanup() {
    main_.reset();
    gui::SetFileChooser({});
    gui::SetPrinterServices({});
    gui::SetMessageService(nullptr);
  }

  void previewOnlyAfterAJobThatDrewText_data() {
    QTest::addColumn<bool>("drawsText");
    QTest::newRow("a card with a name") << true;
    QTest::newRow("nothing to draw") << false;
  }
  void previewOnlyAfterAJobThatDrewText() {
    QFETCH(bool, drawsText);
    layout::PostcardInput in = drawsText ? Card() : layout::PostcardInput{};
    if (!drawsText) {
      in.honorific.clear();
      in.sender = false;
    }
    Modals modals;
    bool contentsEnabled = true;
    bool previewEnabled = false;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("gone"), "cmd_run_2"));
    modals.Expect("RVprintV", [&](QWidget* preview) {
      contentsEnabled = Child<QPushButton>(main_.get(), "contents")->isEnabled();
      previewEnabled = Child<QPushButton>(preview, "Cmd_ok")->isEnabled();
      if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
        preview->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/preview_card.png"));
      Child<QPushButton>(preview, "Cmd_ok")->click();
    });
    gui::RunPrintButton(context_, in, main_.get());
    QCOMPARE(modals.seen, drawsText ? QStringList({"rvpri_bx", "RVprintV"}) : QStringList{"rvpri_bx"});
    // The window's contents wait for the job; the preview, a window of its own, takes the clicks.
    if (drawsText) QVERIFY(!contentsEnabled && previewEnabled);
    QVERIFY(Child<QPushButton>(main_.get(), "contents")->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(messages_.shown, QStringList());
  }

  void pdfEntryWritesTheCard() {
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    gui::RunPrintButton(context_, Card(), main_.get());
    QCOMPARE(modals.seen, QStringList{"rvpri_bx"});
    QCOMPARE(messages_.shown, QStringList());
    QFile pdf(chosenPdf_);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return;
    const QString text = PdfText(chosenPdf_);
    for (const QChar c : QStringLiteral("１７山郎様東三")) QVERIFY2(text.contains(c), qPrintable(text));
  }

  void aCharacterTheFontLacksIsDrawnFromAFallbackFont() {
    if (paint::CharactersNoFontHas(U"𠮷", U"ＭＳ 明朝") == U"𠮷") QSKIP("no installed font has 𠮷 (fonts-noto-cjk)");
    layout::PostcardInput in = Card();
    in.name = U"𠮷田花子";
    in.font = U"ＭＳ 明朝";
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    gui::RunPrintButton(context_, in, main_.get());
    QCOMPARE(messages_.shown, QStringList());
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()) return;
    // The PDF embeds a font beside IPAMincho for the one character it lacks (poppler cannot read a
    // character outside the BMP back out of Qt's PDF, so the font list shows it).
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {chosenPdf_});
    QVERIFY(p.waitForFinished(20000));
    const QStringList fonts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')).mid(2);
    QVERIFY2(fonts.filter(QStringLiteral("IPAMincho")).size() == 1 &&
                 fonts.filter(QRegularExpression(QStringLiteral("^(?!IPA)\\S"))).size() == 1,
             qPrintable(fonts.join(QLatin1Char('\n'))));
  }

  void aCharacterNoFontHasIsNamedBeforeAnythingIsSent() {
    layout::PostcardInput in = Card();
    in.name = U"山田\U0010FFFD郎\U0010FFFD";
    Modals modals;
    gui::RunPrintButton(context_, in, main_.get());
    QCOMPARE(modals.seen, QStringList());  // not even the printer box
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY2(messages_.shown[0].startsWith(QStringLiteral("「\U0010FFFD」(U+10FFFD)はどのフォントにもないため")),
             qPrintable(messages_.shown[0]));
    QCOMPARE(messages_.icons[0], gui::MessageIcon::Exclamation);
    QVERIFY(!QFile::exists(chosenPdf_));
  }

  // The same for a joint name, and for a batch: the characters and the people whose cards hold them.
  void aCharacterNoFontHasInAJointNameOrABatchIsNamed() {
    layout::PostcardInput in = Card();
    in.joint[0].name = U"花\U0010FFFD";
    Modals modals;
    gui::RunPrintButton(context_, in, main_.get());
    QCOMPARE(modals.seen, QStringList());
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].startsWith(QStringLiteral("「\U0010FFFD」(U+10FFFD)")));

    addressbook::AddressBook book;
    MakeBook(book, 4);
    addressbook::Contact c = book.Person(3);
    c.joint[1] = {U"\U0010FFFD子", U""};
    QVERIFY(book.Set(3, c));
    messages_ = {};
    const gui::BatchReport r = gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    QCOMPARE(static_cast<int>(r.end), static_cast<int>(gui::BatchEnd::Chosen));
    QCOMPARE(modals.seen, QStringList());
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY2(messages_.shown[0].startsWith(QStringLiteral("「\U0010FFFD」(U+10FFFD)はどのフォントにもないため")),
             qPrintable(messages_.shown[0]));
    QVERIFY2(messages_.shown[0].endsWith(QStringLiteral("\r\n4 行目 山田 太郎4")), qPrintable(messages_.shown[0]));
    QVERIFY(!QFile::exists(chosenPdf_));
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
    chosenPdf_ = pdf.isEmpty() || pdf == QStringLiteral("-") ? QString() : dir_->filePath(pdf);
    Modals modals;
    modals.Expect("rvpri_bx", Pick(entry, "cmd_run_1"));
    gui::RunPrintButton(context_, Card(), main_.get());
    QCOMPARE(modals.seen, QStringList{"rvpri_bx"});
    QCOMPARE(messages_.shown, message.isEmpty()
                                  ? QStringList()
                                  : QStringList{QString(message).replace(QStringLiteral("%1"), chosenPdf_)});
    if (!chosenPdf_.isEmpty()) QVERIFY(!QFile::exists(chosenPdf_));
    QVERIFY(Child<QPushButton>(main_.get(), "contents")->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void unusableLayoutValuesAreToldAfterTheCard() {
    QVERIFY(context_.Settings().Write(U"RVPOST_CARD", U"NAME_S", U"大きめ"));
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    gui::RunPrintButton(context_, Card(), main_.get());
    QVERIFY(QFile::exists(chosenPdf_));
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY2(messages_.shown[0].contains(QStringLiteral("NAME_S")), qPrintable(messages_.shown[0]));
    QCOMPARE(messages_.icons, QList<gui::MessageIcon>{gui::MessageIcon::Exclamation});
  }

  void fromTheMainWindowsButtonTheBoxIsKeptBetweenJobs() {
    gui::MainWindow window;
    QVERIFY(window.Start(setup::MakeRunContext(Path("roviva").toStdString(), "", setup::HomeFoldersFromEnvironment())));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Txt_Zip")), "1234567");
    auto* print = window.findChild<QPushButton*>(QStringLiteral("Cmd_print"));
    messages_.choice = 1;  // the fresh window's sender is the first start's: printed without it
    QPointer<QWidget> firstBox;
    bool tickedAgain = true;
    bool drawn = false;
    Modals modals;
    modals.Expect("rvpri_bx", [&](QWidget* box) {
      firstBox = box;
      Child<QCheckBox>(box, "Chk_kakunin_msg")->click();
      Child<QPushButton>(box, "cmd_run_2")->click();
    });
    bool usable = true;
    auto look = [&](QWidget* preview) {
      drawn = static_cast<gui::PreviewWindow*>(preview)->Canvas().HasDrawing();
      usable = usable && Child<QPushButton>(preview, "Cmd_ok")->isEnabled();
      QTest::mouseClick(Child<QPushButton>(preview, "Cmd_ok"), Qt::LeftButton);
    };
    modals.Expect("RVprintV", look);
    modals.Expect("rvpri_bx", Pick(QStringLiteral("gone"), "cmd_run_2"));
    modals.Expect("RVprintV", look);
    modals.Expect("rvpri_bx", [&](QWidget* box) {
      QCOMPARE(box, firstBox.data());
      tickedAgain = Child<QCheckBox>(box, "Chk_kakunin_msg")->isChecked();
      Child<QPushButton>(box, "cmd_run_0")->click();
    });
    for (int job = 0; job < 3; ++job) QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(modals.seen, (QStringList{"rvpri_bx", "RVprintV", "rvpri_bx", "RVprintV", "rvpri_bx"}));
    QVERIFY(usable);
    QVERIFY(drawn);
    QVERIFY(firstBox && !firstBox->isVisible());
    QVERIFY(!tickedAgain);
    QVERIFY(print->isEnabled());
  }

  void cancelPrintsNothing() {
    Modals modals;
    modals.Expect("rvpri_bx", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    gui::RunPrintButton(context_, Card(), main_.get());
    QCOMPARE(modals.seen, QStringList{"rvpri_bx"});
    QCOMPARE(messages_.shown, QStringList());
    QVERIFY(!QFile::exists(chosenPdf_));
    QVERIFY(main_->isEnabled());
  }

  // A book of n people in the test's folder; every fifth from the second is in mourning.
  void MakeBook(addressbook::AddressBook& book, int n) {
    QCOMPARE(error::FailureOf(book.Open(Path("roviva.csv").toStdString())), error::Code::Missing);
    for (int i = 0; i < n; ++i) {
      addressbook::Contact c;
      c.name() = U"山田 太郎" + text::FromUtf8(std::to_string(i + 1));
      c.zip() = U"1234567";
      c.address1() = U"東京都港区1-2-3";
      c.mourning = i % 5 == 1;
      if (i == 2) c.joint = {{{U"花子", U""}, {U"一郎", U"くん"}, {}}};
      QVERIFY(book.Add(c));
    }
  }

  // Gives -1 when pdfinfo cannot be run or prints no page count, which no expected count equals.
  static int PdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(20000)) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }

  // The chosen people into one PDF, each card twice; the summary counts them and names who was left out.
  void aBatchGoesIntoOnePdf() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) QSKIP("needs pdfinfo");
    addressbook::AddressBook book;
    MakeBook(book, 4);
    const batch::Selection chosen = batch::SelectAll(book);
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    modals.LeaveAlone("batch_progress");  // closing it would cancel
    const gui::BatchReport r = gui::RunBatchPrint(context_, book, chosen, Card(), 2, main_.get());
    QCOMPARE(static_cast<int>(r.end), static_cast<int>(gui::BatchEnd::Done));
    QCOMPARE(r.cards, std::size_t{3});
    QCOMPARE(PdfPages(chosenPdf_), 6);
    QCOMPARE(messages_.shown, QStringList{QStringLiteral("はがき 6 枚（3 人分）をPDFファイルに書き込みました。\r\n"
                                                         "次の 1 人は印刷していません：\r\n"
                                                         "2 行目 山田 太郎2（喪中）")});
    QVERIFY(Child<QPushButton>(main_.get(), "contents")->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  // キャンセル in the progress window stops at the next card: no PDF, and the summary says so.
  void cancellingABatchWritesNothing() {
    addressbook::AddressBook book;
    MakeBook(book, 300);
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    modals.Expect("batch_progress", [](QWidget* w) { Child<QPushButton>(w, "")->click(); });
    const gui::BatchReport r = gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    QCOMPARE(static_cast<int>(r.end), static_cast<int>(gui::BatchEnd::Cancelled));
    QVERIFY(r.cards < r.total);
    QVERIFY(!QFile::exists(chosenPdf_));
    QVERIFY(QDir(dir_->path()).entryList({QStringLiteral("card.pdf.tmp*")}, QDir::Files).isEmpty());
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY2(messages_.shown[0].startsWith(
                 QStringLiteral("%1 枚目までで取り消しました。\r\nPDFファイルは書き込んでいません。").arg(r.cards)),
             qPrintable(messages_.shown[0]));
  }

  // On the screen the preview shows the batch page by page.
  void aBatchOnTheScreenTurnsPages() {
    addressbook::AddressBook book;
    MakeBook(book, 3);
    QString label;
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("gone"), "cmd_run_2"));
    modals.LeaveAlone("batch_progress");
    modals.Expect("RVprintV", [&](QWidget* preview) {
      Child<QPushButton>(preview, "cmd_next")->click();
      label = Child<QLabel>(preview, "lbl_page")->text();
      if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
        preview->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/preview_batch.png"));
      Child<QPushButton>(preview, "Cmd_ok")->click();
    });
    gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    QCOMPARE(label, QStringLiteral("2 / 2"));
    QCOMPARE(messages_.shown.size(), 1);  // the mourning person is named
    QVERIFY(messages_.shown[0].contains(QStringLiteral("山田 太郎2（喪中）")));
  }

  // A batch never reaches a printer by chance: the box says how many cards and starts on the PDF entry
  // (even after a single card went to a printer), and a printer is asked about once more, naming the
  // count and the printer, where no gives nothing; once a batch went to a printer, the next one starts
  // there, in the next run too (the settings file keeps it), while single cards keep their own entry;
  // a batch into a PDF file, or a kept printer no longer installed, starts the next on the PDF entry.
  void aBatchToAPrinterIsAskedAboutOnce() {
    addressbook::AddressBook book;
    MakeBook(book, 4);  // three cards, one person in mourning
    struct Seen {
      QString entry, count;
      bool countShown;
    };
    QList<Seen> seen;
    auto look = [&seen](QWidget* box) {
      auto* count = Child<QLabel>(box, "lbl_count");
      seen.push_back({Child<QComboBox>(box, "Combo1")->currentText(), count->text(), count->isVisible()});
      if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS") && count->isVisible() &&
          Child<QComboBox>(box, "Combo1")->currentText() == QStringLiteral("PDFファイル"))
        box->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/printer_box_batch.png"));
    };
    auto lookAndPick = [look](const char* entry, const char* button) -> Modals::Act {
      return [look, entry, button](QWidget* box) {
        look(box);
        Pick(QString::fromUtf8(entry), button)(box);
      };
    };
    Modals modals;
    modals.LeaveAlone("batch_progress");
    modals.Expect("rvpri_bx", lookAndPick("gone", "cmd_run_0"));  // a single card: the default printer
    gui::RunPrintButton(context_, Card(), main_.get());
    modals.Expect("rvpri_bx", lookAndPick("gone", "cmd_run_1"));
    messages_.replies = {false};
    gui::BatchReport r = gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 2, main_.get());
    QCOMPARE(static_cast<int>(r.end), static_cast<int>(gui::BatchEnd::Chosen));
    QCOMPARE(messages_.shown, QStringList{QStringLiteral("6枚（3人分）を『gone』で印刷します。よろしいですか？")});
    QCOMPARE(messages_.icons, QList<gui::MessageIcon>{gui::MessageIcon::Question});

    // Declined, the next batch starts on the PDF entry again; said yes, the job goes to the printer
    // (which has vanished here, and says so).
    modals.Expect("rvpri_bx", lookAndPick("gone", "cmd_run_1"));
    messages_ = {};
    r = gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    QCOMPARE(messages_.shown.value(0), QStringLiteral("3枚を『gone』で印刷します。よろしいですか？"));
    QCOMPARE(messages_.shown.value(1), QStringLiteral("プリンター「gone」が見つかりません。"));
    auto kept = [this] { return QString::fromStdU32String(context_.Settings().Read(U"", U"BATCH_PRINTER")); };
    QCOMPARE(kept(), QStringLiteral("gone"));

    // The next run (a new box, nothing kept in memory) starts the batch on that printer; cancelled,
    // the printer stays kept.
    gui::PrinterBoxState() = {};
    main_ = std::make_unique<QWidget>();
    main_->show();
    modals.Expect("rvpri_bx", lookAndPick("PDFファイル", "cmd_run_0"));
    gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    QCOMPARE(kept(), QStringLiteral("gone"));
    modals.Expect("rvpri_bx", lookAndPick("PDFファイル", "cmd_run_0"));
    gui::RunPrintButton(context_, Card(), main_.get());
    // A batch into a PDF file makes the file the start again.
    modals.Expect("rvpri_bx", lookAndPick("PDFファイル", "cmd_run_1"));
    gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    QVERIFY(QFile::exists(chosenPdf_));
    QCOMPARE(kept(), QString());
    modals.Expect("rvpri_bx", lookAndPick("PDFファイル", "cmd_run_0"));
    gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    // A kept printer that is no longer installed is no start.
    QVERIFY(context_.Settings().Write(U"", U"BATCH_PRINTER", U"vanished").ok());
    modals.Expect("rvpri_bx", lookAndPick("PDFファイル", "cmd_run_0"));
    gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    const QString three = QStringLiteral("まとめて印刷：はがき 3 枚");
    const Seen expected[] = {{QStringLiteral("gone"), QString(), false},
                             {QStringLiteral("PDFファイル"), QStringLiteral("まとめて印刷：はがき 6 枚"), true},
                             {QStringLiteral("PDFファイル"), three, true},
                             {QStringLiteral("gone"), three, true},
                             {QStringLiteral("gone"), QString(), false},
                             {QStringLiteral("gone"), three, true},
                             {QStringLiteral("PDFファイル"), three, true},
                             {QStringLiteral("PDFファイル"), three, true}};
    QCOMPARE(seen.size(), static_cast<qsizetype>(std::size(expected)));
    for (int i = 0; i < seen.size(); ++i) {
      QCOMPARE(seen[i].entry, expected[i].entry);
      QCOMPARE(seen[i].countShown, expected[i].countShown);
      if (expected[i].countShown) QCOMPARE(seen[i].count, expected[i].count);
    }
  }

  // The 枚 box: that many copies; a box without a number is told and prints nothing.
  void theCopiesBoxPrintsThatMany() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) QSKIP("needs pdfinfo");
    gui::MainWindow window;
    QVERIFY(window.Start(setup::MakeRunContext(Path("roviva").toStdString(), "", setup::HomeFoldersFromEnvironment())));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Txt_Name")), "yamada");
    auto* copies = window.findChild<QLineEdit*>(QStringLiteral("txt_maisu"));
    copies->setText(QStringLiteral("３"));
    messages_.choice = 1;  // without the first start's sender
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    window.PrintCard();
    QCOMPARE(PdfPages(chosenPdf_), 3);
    QFile::remove(chosenPdf_);
    for (const char* bad : {"", "0", "x", "1000"}) {
      copies->setText(QString::fromLatin1(bad));
      messages_ = {};
      window.PrintCard();
      QCOMPARE(messages_.shown, QStringList{QStringLiteral("枚数には 1 から 999 までの数を入れてください。")});
      QVERIFY(!QFile::exists(chosenPdf_));
    }
  }

  // A season as a new user has it: 120 people, 3 in mourning, 10 without the print mark, a family
  // with two joint names; 印刷… in the book for the marked people into one PDF.
  void aSeasonsCardsFromTheBookWindow() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) QSKIP("needs pdfinfo");
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir_->path());
    {
      addressbook::AddressBook book;
      QCOMPARE(error::FailureOf(book.Open(Path("roviva.csv").toStdString())), error::Code::Missing);
      for (int i = 1; i <= 120; ++i) {
        addressbook::Contact c;
        c.name() = U"山田 太郎" + text::FromUtf8(std::to_string(i));
        c.zip() = U"1234567";
        c.address1() = U"東京都港区1-2-3";
        c.mourning = i == 7 || i == 30 || i == 88;
        c.print = !(i % 12 == 2);
        if (i == 12) c.joint = {{{U"花子", U""}, {U"一郎", U""}, {}}};
        QVERIFY(book.Add(c));
      }
    }
    gui::MainWindow window;
    QVERIFY(window.Start(setup::MakeRunContext(Path("roviva").toStdString(), "", setup::HomeFoldersFromEnvironment())));
    gui::AddressListWindow list(window.Context(), &window, &window);
    list.SetPickHook([](gui::BatchPickDialog& d) {
      d.Pick(gui::BatchPick::Marked);
      QTimer::singleShot(0, &d, &QDialog::accept);
    });
    Modals modals;
    modals.LeaveAlone("batch_progress");
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    // The window still holds the first start's sender: asked about before anything is sent, and
    // printed without it.
    messages_.choice = 1;
    QVERIFY(list.PrintMany());
    QDir::setCurrent(old);
    QCOMPARE(PdfPages(chosenPdf_), 107);  // 120 less 10 unmarked less 3 in mourning
    const QStringList answers{QStringLiteral("差出人を設定"), QStringLiteral("差出人なしで印刷"),
                              QStringLiteral("キャンセル")};
    QCOMPARE(messages_.choices, QList<QStringList>{answers});
    messages_.shown.removeFirst();
    QCOMPARE(messages_.shown.size(), 2);
    QCOMPARE(messages_.shown[0], QStringLiteral("はがき 107 枚をPDFファイルに書き込みました。\r\n"
                                                "次の 3 人は印刷していません：\r\n"
                                                "7 行目 山田 太郎7（喪中）\r\n"
                                                "30 行目 山田 太郎30（喪中）\r\n"
                                                "88 行目 山田 太郎88（喪中）"));
    // The window offers the season's 送 for everybody printed, and marks them with one write.
    const int season = list.season();
    QCOMPARE(messages_.shown[1], QStringLiteral("はがきを印刷した 107 人に、%1年の「送」を付けますか？").arg(season));
    {
      addressbook::AddressBook book;
      QVERIFY(book.Open(Path("roviva.csv").toStdString()));
      std::size_t sent = 0;
      for (std::size_t i = 0; i < book.size(); ++i) {
        const bool printed = !(i == 6 || i == 29 || i == 87) && (i + 1) % 12 != 2;
        QCOMPARE(book.MarksOf(i, season, season).season.sent, printed);
        sent += printed;
      }
      QCOMPARE(sent, std::size_t{107});
      QVERIFY(list.SeasonSummaryLine().startsWith(QStringLiteral("%1年：送 107・受 0").arg(season)));
    }
    // The same group again is now nobody: the marked people were all sent a card this season.
    messages_ = {};
    list.SetPickHook([](gui::BatchPickDialog& d) {
      d.Pick(gui::BatchPick::Unsent);
      QVERIFY(d.selection().people.empty());
      QTimer::singleShot(0, &d, &QDialog::reject);
    });
    QVERIFY(!list.PrintMany());

    // The family's card (the tenth marked person) holds both joint names with their 様.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("10"), QStringLiteral("-l"),
                                          QStringLiteral("10"), chosenPdf_, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString page = QString::fromUtf8(p.readAllStandardOutput());
    for (const QChar c : QStringLiteral("花子一郎様１２")) QVERIFY2(page.contains(c), qPrintable(page));
    QVERIFY2(!page.contains(QStringLiteral("自分")), qPrintable(page));

    // The mourning people's cards after the New Year: on the screen the window asks nothing; into a
    // PDF it asks, and a "no" marks nobody.
    messages_.choice = 1;  // printed without the first start's sender, as above
    list.SetPickHook([](gui::BatchPickDialog& d) {
      d.Pick(gui::BatchPick::MourningCards);
      QCOMPARE(d.selection().people, (std::vector<std::uint32_t>{6, 29, 87}));
      QTimer::singleShot(0, &d, &QDialog::accept);
    });
    modals.Expect("rvpri_bx", Pick(QStringLiteral("gone"), "cmd_run_2"));
    modals.Expect("RVprintV", [](QWidget* preview) { Child<QPushButton>(preview, "Cmd_ok")->click(); });
    QVERIFY(list.PrintMany());
    QVERIFY(messages_.shown.filter(QStringLiteral("「送」")).isEmpty());
    messages_ = {};
    messages_.choice = 1;
    messages_.replies = {false};
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    QVERIFY(list.PrintMany());
    QCOMPARE(messages_.shown.filter(QStringLiteral("「送」を付けますか")).size(), 1);
    {
      addressbook::AddressBook book;
      QVERIFY(book.Open(Path("roviva.csv").toStdString()));
      for (const std::size_t i : {6, 29, 87}) QVERIFY(!book.MarksOf(i, season, season).season.sent);
    }
  }

  // After a calibration the user reads which way and how far the cards move, in tenths of a
  // millimetre as typed, and the offsets kept, in plain words.
  void theCalibrationSaysWhatChangesInPlainWords() {
    const struct {
      layout::Offsets before, after;
      const char* message;
    } cases[] = {
        {{-3, -3},
         {-4.5, -2},
         "プリンター「P」の印刷位置を調整しました。次からは、これまでより左へ 1.5 mm、下へ 1 mm"
         "ずらして印刷します。（位置の補正：横 -4.5 mm、縦 -2 mm）"},
        {{-4.5, -2},
         {-3.7, -2},
         "プリンター「P」の印刷位置を調整しました。次からは、これまでより右へ 0.8 mm"
         "ずらして印刷します。（位置の補正：横 -3.7 mm、縦 -2 mm）"},
        {{0, 0},
         {0, 0.4},
         "プリンター「P」の印刷位置を調整しました。次からは、これまでより下へ 0.4 mm"
         "ずらして印刷します。（位置の補正：横 0 mm、縦 0.4 mm）"},
        {{-3, -3},
         {-3, -3},
         "プリンター「P」の印刷位置を調整しました。印刷位置はこれまでのままで合っています。"
         "（位置の補正：横 -3 mm、縦 -3 mm）"},
    };
    for (const auto& c : cases)
      QCOMPARE(gui::CalibrationDone(QStringLiteral("P"), c.before, c.after), QString::fromUtf8(c.message));
  }

  // A sender still holding the first start's texts is asked about before 印刷 sends anything:
  // 差出人を設定 takes the user to the first such box, キャンセル prints nothing, 差出人なしで印刷 prints
  // the card without it; a sender of one's own is not asked about.
  void thePlaceholderSenderIsAskedAbout() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("needs pdftotext");
    gui::MainWindow window;
    QVERIFY(window.Start(setup::MakeRunContext(Path("roviva").toStdString(), "", setup::HomeFoldersFromEnvironment())));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("Txt_Name")), "yamada");
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("txt_S_name"));
    QCOMPARE(name->text(), QStringLiteral("自分の名前"));
    for (const int answer : {0, 2}) {
      messages_ = {};
      messages_.choice = answer;
      Modals modals;  // no printer box may open
      window.PrintCard();
      QCOMPARE(modals.seen, QStringList{});
      QCOMPARE(messages_.choices.size(), 1);
      QVERIFY2(messages_.shown[0].contains(QStringLiteral("自分の名前")), qPrintable(messages_.shown[0]));
      QVERIFY(!QFile::exists(chosenPdf_));
      if (answer == 0) QVERIFY(window.focusWidget() == name && name->selectedText() == name->text());
    }
    messages_ = {};
    messages_.choice = 1;
    {
      Modals modals;
      modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
      window.PrintCard();
    }
    const QString card = PdfText(chosenPdf_);
    QVERIFY2(card.contains(QStringLiteral("y")) && !card.contains(QStringLiteral("自")), qPrintable(card));
    QFile::remove(chosenPdf_);
    // A sender of one's own goes out without a question.
    for (const char* box : {"txt_S_name", "txt_S_zip", "txt_S_address_0", "txt_S_address_1"})
      window.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(QStringLiteral("鈴木"));
    messages_ = {};
    {
      Modals modals;
      modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
      window.PrintCard();
    }
    QVERIFY(messages_.choices.isEmpty());
    QVERIFY(PdfText(chosenPdf_).contains(QStringLiteral("鈴")));
  }

  // The calibration card to a PDF shows the card and asks nothing: a file says nothing of a printer.
  void calibrationToAFileAsksNothing() {
    int asked = 0;
    gui::CalibrationAsker() = [&asked](QWidget*) -> std::optional<std::pair<double, double>> {
      ++asked;
      return std::pair{12.0, 12.0};
    };
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("PDFファイル"), "cmd_run_1"));
    gui::RunCalibration(context_, main_.get());
    QCOMPARE(asked, 0);
    QVERIFY(QFile::exists(chosenPdf_));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QVERIFY(PdfText(chosenPdf_).contains(QStringLiteral("印刷位置の調整")));
    QCOMPARE(QString::fromStdU32String(context_.Settings().Read(U"RVPOST_CARD", U"YOKO")), QStringLiteral("-3"));
  }

  // Under a scheduler of its own: the calibration card goes to the chosen queue, the measured marks set
  // YOKO and TATE, and a later card on that printer brings them back into the section.
  void calibrationIsKeptForThePrinter() {
    const QString out = qEnvironmentVariable("ROVIVA_PRIVATE_CUPS");
    if (out.isEmpty()) QSKIP("needs the private scheduler");
    gui::SetPrinterServices({});
    gui::CalibrationAsker() = [](QWidget*) -> std::optional<std::pair<double, double>> {
      return std::pair{12.5, 9.0};  // the top mark 2.5 mm too far right, the left mark 1 mm too high
    };
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("roviva_two"), "cmd_run_1"));
    gui::RunCalibration(context_, main_.get());
    QCOMPARE(modals.seen, QStringList{"rvpri_bx"});
    QFile job(out + QStringLiteral("/roviva_two"));
    QTRY_VERIFY_WITH_TIMEOUT(job.size() > 0, 20000);
    auto offset = [this](const char32_t* key) {
      return settings::NumberValue(context_.Settings().Read(U"RVPOST_CARD", key));
    };
    QCOMPARE(offset(U"YOKO"), -5.5);
    QCOMPARE(offset(U"TATE"), -2.0);
    QCOMPARE(messages_.shown, QStringList{gui::CalibrationDone(QStringLiteral("roviva_two"), {-3, -3}, {-5.5, -2})});
    // The section changed by hand; a card on the measured printer puts its offsets back.
    QVERIFY(context_.Settings().Write(U"RVPOST_CARD", U"YOKO", U"0"));
    modals.Expect("rvpri_bx", Pick(QStringLiteral("roviva_two"), "cmd_run_1"));
    gui::RunPrintButton(context_, Card(), main_.get());
    QCOMPARE(modals.seen, (QStringList{"rvpri_bx", "rvpri_bx"}));
    QCOMPARE(offset(U"YOKO"), -5.5);
  }

  // Under a scheduler of its own (tests/support/private_cups.sh): "印刷" sends the card to the chosen queue.
  void paperJobReachesTheChosenQueue() {
    const QString out = qEnvironmentVariable("ROVIVA_PRIVATE_CUPS");
    if (out.isEmpty()) QSKIP("needs the private scheduler");
    gui::SetPrinterServices({});
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("roviva_two"), "cmd_run_1"));
    gui::RunPrintButton(context_, Card(), main_.get());
    QCOMPARE(modals.seen, QStringList{"rvpri_bx"});
    QCOMPARE(messages_.shown, QStringList());
    QFile job(out + QStringLiteral("/roviva_two"));
    QTRY_VERIFY_WITH_TIMEOUT(job.size() > 0, 20000);
    QVERIFY(job.open(QIODevice::ReadOnly));
    QVERIFY(job.read(5) == "%PDF-");
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QVERIFY(PdfText(job.fileName()).contains(QStringLiteral("郎")));
    QCOMPARE(QFileInfo(out + QStringLiteral("/roviva_one")).size(), 0);
  }

  // The question before a batch goes to a printer, as the user sees it: the count and the printer
  // named, キャンセル with the focus, so Enter prints nothing. Runs last: Qt's Japanese translation
  // stays installed.
  void theCountQuestionTakesEnterAsCancel() {
    QVERIFY(gui::InstallQtTranslations(*QCoreApplication::instance()));
    gui::SetMessageService(nullptr);  // the real message boxes
    addressbook::AddressBook book;
    MakeBook(book, 4);
    QString text, focused;
    Modals modals;
    modals.Expect("rvpri_bx", Pick(QStringLiteral("gone"), "cmd_run_1"));
    modals.Expect("", [&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      text = box->text();
      if (auto* b = qobject_cast<QAbstractButton*>(box->focusWidget())) focused = b->text();
      if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
        box->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/batch_question.png"));
      QTest::keyClick(box->focusWidget(), Qt::Key_Return);
    });
    const gui::BatchReport r = gui::RunBatchPrint(context_, book, batch::SelectAll(book), Card(), 1, main_.get());
    QCOMPARE(modals.seen, (QStringList{"rvpri_bx", ""}));
    QCOMPARE(text, QStringLiteral("3枚を『gone』で印刷します。よろしいですか？"));
    QCOMPARE(focused, QStringLiteral("キャンセル"));
    QCOMPARE(static_cast<int>(r.end), static_cast<int>(gui::BatchEnd::Chosen));
  }
};

QTEST_MAIN(PrintButtonTest)
#include "print_button_window_test.moc"
