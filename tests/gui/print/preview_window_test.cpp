#include "gui/print/preview_window.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "core/layout/stationery.h"
#include "core/print/job.h"
#include "core/print/primitives.h"
#include "gui/platform/message_service.h"
#include "paint/fonts.h"
#include "paint/qt_device.h"
#include "tests/support/recording_messages.h"

using namespace roviva;

// Held as an int because the guides table passes its kinds through an int column, with 0 for no
// kind.
constexpr int kPostcard = static_cast<int>(print::PrintKind::Postcard);

class PreviewWindowTest : public QObject {
  Q_OBJECT

 private:
  gui::RecordingMessages messages_;
  std::unique_ptr<gui::PreviewWindow> window_;
  // Counts the calls of the hook that stands in for ending the program.
  int quits_ = 0;

  template <typename W>
  W* Find(const char* name) const {
    W* w = window_->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  // Opens the window as a finished job of the kind would show it, on the paper of the section.
  void Show(int kind, int marginMm, const char32_t* section = U"RVPOST_CARD") {
    window_->SetKind(static_cast<print::PrintKind>(kind));
    window_->SetPaper(layout::StationeryOf(section), marginMm);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

 private slots:
  void initTestCase() { paint::InstallFontSubstitutions(); }
  void init() {
    messages_ = {};
    gui::SetMessageService(&messages_);
    quits_ = 0;
    gui::SetForceQuit([this] { ++quits_; });
    window_ = std::make_unique<gui::PreviewWindow>();
  }
  void cleanup() {
    window_.reset();
    gui::SetForceQuit({});
    gui::SetMessageService(nullptr);
  }

  void canvasIsAnA4PageAtRealSizeWithItsScrollBars() {
    Show(kPostcard, 0);
    QCOMPARE(window_->windowTitle(), QStringLiteral("プレビュー"));
    const QRectF page = window_->MmRect(Find<QWidget>("Pic1"));
    QCOMPARE(page.topLeft(), QPointF(0, 0));
    QVERIFY(qAbs(page.width() - 201.3) < 0.3);
    QVERIFY(qAbs(page.height() - 284.8) < 0.3);
    auto* v = Find<QScrollBar>("VScroll1");
    auto* h = Find<QScrollBar>("HScroll1");
    QVERIFY(v->isVisible());
    QVERIFY(!h->isVisible());
    // The viewport shows about 135 mm of the page's height.
    QVERIFY2(v->maximum() >= 146 && v->maximum() <= 152, qPrintable(QString::number(v->maximum())));
    v->setValue(40);
    QVERIFY(qAbs(window_->MmRect(Find<QWidget>("Pic1")).top() + 40) < 0.3);
    QCOMPARE(Find<QPushButton>("Cmd_ok")->text(), QStringLiteral("OK"));
    QCOMPARE(Find<QPushButton>("cmd_end")->text(), QStringLiteral("ソフト強制終了"));
  }

  void guides_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("shown");
    QTest::newRow("postcard, no margin measured") << kPostcard << 0 << true << true;
    QTest::newRow("postcard, margin of 4 mm") << kPostcard << 4 << true << true;
    QTest::newRow("postcard, guides unticked") << kPostcard << 4 << false << true;
    QTest::newRow("no print kind") << 0 << 0 << true << false;
  }
  void guides() {
    QFETCH(int, kind);
    QFETCH(int, margin);
    QFETCH(bool, ticked);
    QFETCH(bool, shown);
    // The click after the show flips this tick, so each row passes through both states.
    Find<QCheckBox>("Chk_waku")->setChecked(ticked);
    Show(kind, margin);
    // Clicking the switch redraws the guides, and changes nothing for a postcard.
    QTest::mouseClick(Find<QCheckBox>("Chk_waku"), Qt::LeftButton, {}, QPoint(6, 8));
    auto* outline = Find<QWidget>("Shape1");
    QCOMPARE(outline->isVisible(), shown);
    QCOMPARE(Find<QWidget>("Shape2_0")->isVisible(), shown);
    QCOMPARE(Find<QWidget>("Shape2_1")->isVisible(), shown);
    if (!shown) return;
    const QRectF r = window_->MmRect(outline);
    QCOMPARE(r.topLeft(), QPointF(0, 0));
    // The margin is taken once from each length: 0 leaves 100 x 147 mm, 4 leaves 96 x 143 mm,
    // while the top left corner stays at 0, 0.
    QVERIFY2(qAbs(r.width() - (100 - margin)) < 0.3 && qAbs(r.height() - (147 - margin)) < 0.3,
             qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
    const QRectF g = window_->MmRect(Find<QWidget>("Shape2_1"));
    // The same numbers are expected for margins of 0 and 4, so this guide does not move with the
    // margin.
    QVERIFY(qAbs(g.left() - 11.1) < 0.3 && qAbs(g.top() - 10.3) < 0.3 && qAbs(g.width() - 18.5) < 0.3);
  }

  // The outline is the paper of the section the window prints: an envelope's for RVPOST_L4 and RVPOST_L3.
  void outlineIsTheSectionsPaper() {
    const struct {
      const char32_t* section;
      double width, height;
    } kPapers[] = {{U"RVPOST_L4", 90, 205}, {U"RVPOST_L3", 120, 235}, {U"RVPOST_CARD", 100, 148}};
    for (const auto& p : kPapers) {
      Show(kPostcard, 0, p.section);
      const QRectF r = window_->MmRect(Find<QWidget>("Shape1"));
      QVERIFY2(
          qAbs(r.width() - p.width) < 0.3 && qAbs(r.height() - (p.height - 1)) < 0.3,
          qPrintable(
              QStringLiteral("%1: %2 x %3").arg(QString::fromStdU32String(p.section)).arg(r.width()).arg(r.height())));
      QTest::mouseClick(Find<QPushButton>("Cmd_ok"), Qt::LeftButton);
    }
  }

  void okHidesAndForceQuitAsksFirst() {
    Show(kPostcard, 0);
    // A reply of false declines the question, so the hook must not run and the window stays open
    // for the second try.
    messages_.reply = false;
    QTest::mouseClick(Find<QPushButton>("cmd_end"), Qt::LeftButton);
    QCOMPARE(messages_.shown, QStringList{"ソフトを強制終了します"});
    QCOMPARE(quits_, 0);
    QVERIFY(window_->isVisible());
    messages_.reply = true;
    QTest::mouseClick(Find<QPushButton>("cmd_end"), Qt::LeftButton);
    QCOMPARE(quits_, 1);
    QTest::mouseClick(Find<QPushButton>("Cmd_ok"), Qt::LeftButton);
    QVERIFY(!window_->isVisible());
  }

  void showsWhatTheJobRecorded() {
    print::Device& canvas = window_->Recording().device();
    canvas.SetFontName(U"ＭＳ ゴシック");
    canvas.SetFontSize(40);
    canvas.SetX(20);
    canvas.SetY(20);
    canvas.DrawText(U"山", false);
    window_->SetKind(print::PrintKind::Postcard);
    QTimer::singleShot(0, window_.get(), [this] {
      const QImage shot = window_->grab().toImage();
      if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
        shot.save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/preview_window.png"));
      window_->findChild<QPushButton*>(QStringLiteral("Cmd_ok"))->click();
    });
    window_->ShowJob();
    QVERIFY(window_->Canvas().HasDrawing());
    // Dark pixels where the character stands, 20 mm and more in from the canvas corner.
    const QImage page = window_->Canvas().grab().toImage();
    const int at = qRound(30 * gui::kPreviewPixelsPerMm);
    int dark = 0;
    for (int y = qRound(20 * gui::kPreviewPixelsPerMm); y < at; ++y)
      for (int x = qRound(21 * gui::kPreviewPixelsPerMm); x < at; ++x) dark += qGray(page.pixel(x, y)) < 128;
    QVERIFY(dark > 20);
  }

  // A character outside the BMP, drawn from a fallback font (𠮷), stays in its own em square on the
  // preview, as on paper: the replay of a recorded text would draw it larger, over the next character.
  void aCharacterOutsideTheBmpStaysInItsSquare() {
    if (paint::CharactersNoFontHas(U"𠮷", U"ＭＳ 明朝") == U"𠮷") QSKIP("no installed font has 𠮷 (fonts-noto-cjk)");
    const double em = print::EmMm(40);
    // Returns the dark pixels' box of one character drawn at 20, 20 mm, in millimetres.
    auto inkOf = [this](const char32_t* character) {
      print::Device& canvas = window_->Recording().device();
      canvas.Clear();
      canvas.SetFontName(U"ＭＳ 明朝");
      canvas.SetFontSize(40);
      canvas.SetX(20);
      canvas.SetY(20);
      canvas.DrawText(character, true);
      QRectF ink;
      QTimer::singleShot(0, window_.get(), [&ink, this] {
        const QImage page = window_->Canvas().grab().toImage();
        QRect box;
        for (int y = 0; y < qRound(60 * gui::kPreviewPixelsPerMm); ++y)
          for (int x = qRound(10 * gui::kPreviewPixelsPerMm); x < qRound(60 * gui::kPreviewPixelsPerMm); ++x)
            if (const QRgb p = page.pixel(x, y); qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100)
              box |= QRect(x, y, 1, 1);  // black ink, not the red guides
        ink = QRectF(box.x() / gui::kPreviewPixelsPerMm, box.y() / gui::kPreviewPixelsPerMm,
                     box.width() / gui::kPreviewPixelsPerMm, box.height() / gui::kPreviewPixelsPerMm);
        Find<QPushButton>("Cmd_ok")->click();
      });
      window_->ShowJob();
      return ink;
    };
    const QRectF square(20, 20, em, em);
    const QRectF kichi = inkOf(U"𠮷"), kichiBmp = inkOf(U"吉");
    // The fonts' ascents may lift a glyph a little above the square, never into the next one.
    const QRectF room = square.adjusted(-0.3, -1, 0.3, 0);
    for (const QRectF& ink : {kichi, kichiBmp})
      QVERIFY2(room.contains(ink),
               qPrintable(QStringLiteral("%1 %2 %3 %4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    QVERIFY(kichi.height() < em && kichi.height() > 0.6 * em);
  }

  // A job of three pages: 前へ and 次へ turn them, "k / N" says where; each page shows its own drawing.
  void turnsThePagesOfABatch() {
    print::Device& canvas = window_->Recording().device();
    canvas.Clear();
    canvas.SetFontName(U"ＭＳ ゴシック");
    canvas.SetFontSize(40);
    for (int page = 0; page < 3; ++page) {
      if (page > 0) canvas.NewPage();
      canvas.SetX(40 + 30 * page);  // each page's character stands somewhere else, clear of the guides
      canvas.SetY(20);
      canvas.DrawText(U"山", false);
    }
    // Returns the dark pixels of the canvas in the 10 mm square right of x mm, 20 mm down.
    auto darkAt = [this](int xMm) {
      const QImage page = window_->Canvas().grab().toImage();
      int dark = 0;
      for (int y = qRound(20 * gui::kPreviewPixelsPerMm); y < qRound(30 * gui::kPreviewPixelsPerMm); ++y)
        for (int x = qRound((xMm + 1) * gui::kPreviewPixelsPerMm); x < qRound((xMm + 10) * gui::kPreviewPixelsPerMm);
             ++x)
          dark += qGray(page.pixel(x, y)) < 128;
      return dark;
    };
    QStringList labels;
    QList<bool> onlyItsOwn;
    QTimer::singleShot(0, window_.get(), [&, this] {
      auto* previous = Find<QPushButton>("cmd_previous");
      auto* next = Find<QPushButton>("cmd_next");
      auto* label = Find<QLabel>("lbl_page");
      QVERIFY(previous->isVisible() && next->isVisible() && label->isVisible());
      QVERIFY(!previous->isEnabled());
      auto look = [&](int page) {
        labels << label->text();
        onlyItsOwn << (darkAt(40 + 30 * page) > 20 && darkAt(40 + 30 * ((page + 1) % 3)) == 0);
      };
      look(0);
      next->click();
      look(1);
      next->click();
      look(2);
      QVERIFY(!next->isEnabled());
      next->click();  // nothing past the last page
      previous->click();
      look(1);
      Find<QPushButton>("Cmd_ok")->click();
    });
    window_->ShowJob();
    QCOMPARE(labels, QStringList({QStringLiteral("1 / 3"), QStringLiteral("2 / 3"), QStringLiteral("3 / 3"),
                                  QStringLiteral("2 / 3")}));
    QCOMPARE(onlyItsOwn, QList<bool>({true, true, true, true}));
    // A job of one page shows no page turner.
    canvas.Clear();
    canvas.DrawText(U"山", false);
    bool turnerShown = true;
    QTimer::singleShot(0, window_.get(), [&, this] {
      turnerShown = Find<QPushButton>("cmd_next")->isVisible() || Find<QLabel>("lbl_page")->isVisible();
      Find<QPushButton>("Cmd_ok")->click();
    });
    window_->ShowJob();
    QVERIFY(!turnerShown);
  }

  void aNewPreviewOpensAtTheCardsTop() {
    auto* v = Find<QScrollBar>("VScroll1");
    v->setValue(60);  // where the last card was left
    window_->Recording().device().DrawText(U"山", false);
    window_->SetKind(print::PrintKind::Postcard);
    // Differs from the expected 0, so a callback that did not run cannot pass for a bar at the
    // top.
    int shownAt = -1;
    QTimer::singleShot(0, window_.get(), [this, v, &shownAt] {
      shownAt = v->value();
      window_->findChild<QPushButton*>(QStringLiteral("Cmd_ok"))->click();
    });
    window_->ShowJob();
    QCOMPARE(shownAt, 0);
    QCOMPARE(window_->MmRect(Find<QWidget>("Pic1")).top(), 0.0);
  }

  // Run in a child process by the test below: ending the program leaves every event loop for good.
  void forceQuitChild() {
    if (!qEnvironmentVariableIsSet("ROVIVA_FORCE_QUIT_CHILD")) QSKIP("runs in a child process");
    gui::SetForceQuit({});
    messages_.reply = true;
    window_->SetKind(print::PrintKind::Postcard);
    QEventLoop outer;
    QTimer::singleShot(0, window_.get(), [this] { window_->ShowJob(); });
    QTimer::singleShot(100, window_.get(), [this] { Find<QPushButton>("cmd_end")->click(); });
    QTimer::singleShot(10000, &outer, [&outer] { outer.exit(2); });
    QElapsedTimer clock;
    clock.start();
    const int ended = outer.exec();
    std::printf("ended %d after %s ms\n", ended, clock.elapsed() < 5000 ? "few" : "many");
    QVERIFY(!window_->isVisible());
  }

  void forceQuitEndsTheProgramAtOnce() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ROVIVA_FORCE_QUIT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // A test name as argument makes the program run that test alone.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("forceQuitChild")});
    QVERIFY(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    // Qt Test's exit code counts failures, and a skipped test gives 0 as well. The text checked
    // below is printed only when the child really ran the test.
    QVERIFY2(child.exitCode() == 0, out.constData());
    // The window's own loop and the one around it both ended before the safety timer.
    QVERIFY2(out.contains("after few ms") && !out.contains("ended 2"), out.constData());
  }
};

QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"
