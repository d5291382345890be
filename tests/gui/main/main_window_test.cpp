#include "gui/main/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "core/addressbook/csv_import.h"
#include "core/analyser/analyser.h"
#include "core/layout/calibration.h"
#include "core/layout/postcard.h"
#include "core/layout/stationery.h"
#include "core/print/recording_device.h"
#include "core/settings/settings_file.h"
#include "gui/main/miniature_label.h"
#include "gui/main/qt_translations.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/focus_ring.h"
#include "gui/platform/message_service.h"
#include "paint/fonts.h"
#include "tests/support/recording_messages.h"
#include "tests/support/window_test_support.h"

using namespace roviva;
using gui::MiniatureLabel;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  gui::RecordingMessages messages_;
  std::unique_ptr<gui::MainWindow> window_;

  QString Folder() const { return dir_->path(); }
  QString Ini() const { return dir_->filePath(QStringLiteral("roviva.ini")); }
  // Starts a window as the program beside the temporary folder's roviva.ini.
  gui::MainWindow* Open() {
    window_ = std::make_unique<gui::MainWindow>();
    if (!window_->Start(testing::ContextAt(dir_->filePath(QStringLiteral("roviva"))))) return nullptr;
    return window_.get();
  }
  template <typename W>
  W* Find(const char* name) const {
    W* w = window_->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  // Returns the label drawn above the other labels of the miniature.
  MiniatureLabel* TopLabel() const {
    return Find<QWidget>("Picture1")->findChildren<MiniatureLabel*>(QString(), Qt::FindDirectChildrenOnly).last();
  }
  // Returns the settings file beside the program in the temporary folder.
  settings::SettingsFile Settings() const { return settings::SettingsFile(Ini().toStdString(), U"roviva"); }
  QString Setting(const char32_t* section, const char32_t* key) const {
    return QString::fromStdU32String(Settings().Read(section, key));
  }

 private slots:
  void initTestCase() { paint::InstallFontSubstitutions(); }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    messages_ = {};
    gui::SetMessageService(&messages_);
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() {
    window_.reset();
    gui::SetMessageService(nullptr);
  }

  // cd X; roviva --settings g.ini: the window uses X/g.ini, as the commands do, although it makes the
  // program folder the current one.
  void aRelativeSettingsPathIsInTheFolderStartedFrom() {
    QTemporaryDir startedFrom;
    const QString before = QDir::currentPath();
    QDir::setCurrent(startedFrom.path());
    window_ = std::make_unique<gui::MainWindow>();
    const bool started =
        window_->Start(testing::ContextAt(dir_->filePath(QStringLiteral("roviva")), QStringLiteral("g.ini")));
    const QString current = QDir::currentPath();
    QDir::setCurrent(before);
    QVERIFY(started);
    QCOMPARE(current, QDir(Folder()).canonicalPath());
    QVERIFY(QFileInfo::exists(startedFrom.filePath(QStringLiteral("g.ini"))));
    QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("g.ini"))));
  }

  void theControlsFollowTheDesignedTabOrderAndPlaces() {
    QVERIFY(Open());
    QCOMPARE(window_->windowTitle(), QStringLiteral("rvaddress CSVクリップボード宛名印刷"));
    // The tab order of the boxes and buttons, as designed.
    const char* order[] = {"Txt_Zip",       "cmd_zip",     "Txt_Address_0", "Txt_Address_1",   "Txt_office",
                           "Txt_Name",      "Cmb_sama",    "cmb_font_0",    "txt_S_address_0", "txt_S_address_1",
                           "txt_S_zip",     "txt_S_name",  "txt_maisu",     "Cmd_print",       "Cmb_Color_0",
                           "Cmb_Color_1",   "Cmb_Color_2", "Cmb_Color_3",   "Chk_sasidasi",    "cmb_type",
                           "cmd_clipboard", "txt_biko"};
    QWidget* w = Find<QWidget>(order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
      do w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty() || w->objectName().startsWith("qt_"));
      QCOMPARE(w->objectName(), QString::fromLatin1(order[i]));
    }
    // The miniature takes the mouse only: Tab never lands on it, where nothing would show the focus.
    QCOMPARE(Find<QWidget>("Picture1")->focusPolicy(), Qt::NoFocus);
    // Geometry from twips: Txt_Zip at 630, 270, 1395 × 405 inside Frame2.
    QCOMPARE(Find<QLineEdit>("Txt_Zip")->geometry(), QRect(42, 18, 93, 27));
    QCOMPARE(Find<QLineEdit>("Txt_Zip")->font().family(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(Find<QLineEdit>("txt_maisu")->text(), QStringLiteral("1"));
  }

  // On every paper each label stands where its item prints, at the size in millimetres it has on the
  // postcard: the envelopes' recipient labels stand apart, as their columns print, rather than piled
  // up at the postcard's pixel sizes; the code's label stands by the boxes the digits print in.
  void theMiniatureShowsEachPaperAsItPrints() {
    QVERIFY(Open());
    Find<QLineEdit>("Txt_Zip")->setText(QStringLiteral("123-4567"));
    Find<QLineEdit>("Txt_Address_0")->setText(QStringLiteral("東京都千代田区丸の内1-2-3"));
    Find<QLineEdit>("Txt_Address_1")->setText(QStringLiteral("新丸ビル4F"));
    Find<QLineEdit>("Txt_office")->setText(QStringLiteral("テスト商事株式会社"));
    Find<QLineEdit>("Txt_Name")->setText(QStringLiteral("山田太郎"));
    Find<QLineEdit>("txt_S_name")->setText(QStringLiteral("鈴木花子"));
    Find<QLineEdit>("txt_S_zip")->setText(QStringLiteral("100-0001"));
    Find<QLineEdit>("txt_S_address_0")->setText(QStringLiteral("東京都千代田区千代田1-1"));
    QWidget* picture = Find<QWidget>("Picture1");
    // A label's rectangle in millimetres of the paper (the layout's, as the card is drawn).
    auto unitsOf = [picture](const QWidget* l) {
      const QPointF corner = gui::PixelsToUnits(QPointF(l->pos() - picture->contentsRect().topLeft()));
      return QRectF(corner, QSizeF(gui::PixelsToUnits(QPointF(l->width(), l->height())).x(),
                                   gui::PixelsToUnits(QPointF(l->width(), l->height())).y()));
    };
    struct Item {
      const char* label;
      QChar first;  // the first character the item prints
    };
    const Item items[] = {{"lbl_zip", QLatin1Char('1')},    {"lbl_address_0", QChar(0x6771)},  // 東
                          {"lbl_address_1", QChar(0x65B0)},                                    // 新
                          {"lbl_OFFICE", QChar(0x30C6)},                                       // テ
                          {"Lbl_name", QChar(0x5C71)},                                         // 山
                          {"Lbl_S_zip", QLatin1Char('1')},  {"Lbl_S_name", QChar(0x9234)}};    // 鈴
    QMap<QString, QSizeF> onTheCard;
    for (const int paper : {0, 1, 2}) {
      Find<QComboBox>("cmb_type")->setCurrentIndex(paper);
      const QString where = Find<QComboBox>("cmb_type")->currentText();
      const text::Text& section = window_->Context().layoutSection;
      print::RecordingDevice card;
      layout::DrawPostcard(card, layout::ReadPrintLayout(Settings(), section).layout, window_->PostcardContents(),
                           layout::StationeryOf(section));
      for (const Item& item : items) {
        auto* label = Find<MiniatureLabel>(item.label);
        const QRectF shown = unitsOf(label);
        // The item's first character, the sender's among the sender's texts.
        const bool sender = QByteArray(item.label).startsWith("Lbl_S");
        const print::DrawnText* first = nullptr;
        for (const print::DrawnText& d : card.Texts())
          if (!d.text.empty() && (d.size <= 10) == sender &&
              (d.text.front() == item.first.unicode() || d.text.front() == item.first.unicode() + 0xFEE0u)) {
            first = &d;
            break;
          }
        QVERIFY2(first, qPrintable(where + QLatin1Char(' ') + QLatin1String(item.label)));
        const QString said = QStringLiteral("%1 %2: label %3,%4 %5×%6, printed at %7,%8")
                                 .arg(where, QLatin1String(item.label))
                                 .arg(shown.x(), 0, 'f', 1)
                                 .arg(shown.y(), 0, 'f', 1)
                                 .arg(shown.width(), 0, 'f', 1)
                                 .arg(shown.height(), 0, 'f', 1)
                                 .arg(first->x, 0, 'f', 1)
                                 .arg(first->y, 0, 'f', 1);
        QVERIFY2(shown.adjusted(-3, -3, 3, 3).contains(QPointF(first->x, first->y)), qPrintable(said));
        // The label keeps its size in millimetres on every paper (its caption may make it longer).
        if (paper == 0) onTheCard[QLatin1String(item.label)] = shown.size();
        QVERIFY2(std::abs(shown.width() - onTheCard[QLatin1String(item.label)].width()) < 1.5, qPrintable(said));
      }
      if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
        picture->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") +
                             QStringLiteral("/miniature_%1.png").arg(QString::fromStdU32String(section)));
      // The recipient's labels do not cover one another: at most their borders meet.
      for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
          const QRect overlap = Find<QWidget>(items[a].label)->geometry() & Find<QWidget>(items[b].label)->geometry();
          QVERIFY2(overlap.isEmpty() || overlap.width() <= 2 || overlap.height() <= 2,
                   qPrintable(where + QStringLiteral(": %1 over %2").arg(items[a].label, items[b].label)));
        }
      // The stamp keeps its size in millimetres too.
      QVERIFY2(std::abs(unitsOf(Find<QWidget>("Shape1")).width() - 49 * 15 / gui::kTwipsPerUnitX) < 1,
               qPrintable(where));
    }
    // A drag on the envelope (長形3号, the last one shown) moves its item by the envelope's scale, the
    // code's label as any other.
    auto* zip = Find<MiniatureLabel>("lbl_zip");
    QTest::mousePress(zip, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(zip, QPoint(10, 20));
    QTest::mouseRelease(zip, Qt::LeftButton, {}, QPoint(10, 25));
    QCOMPARE(Setting(U"RVPOST_L3", U"ZIP_X"), QStringLiteral("66"));
    QVERIFY(std::abs(Setting(U"RVPOST_L3", U"ZIP_Y").toDouble() - (42 + gui::PixelsToUnits(QPointF(0, 20)).y())) <
            1e-4);
    QVERIFY(gui::PixelsToUnits(QPointF(0, 20)).y() >
            20 * 15 / gui::kTwipsPerUnitY + 3);  // a millimetre is fewer pixels
  }

  // The paper list chooses the layout section the window prints and drags into; the choice is kept
  // for the next start.
  void paperChoiceSelectsTheSectionAndIsKept() {
    QVERIFY(Open());
    QComboBox* type = Find<QComboBox>("cmb_type");
    QCOMPARE(type->currentIndex(), 0);
    // The miniature takes the paper's proportions: the envelopes at one scale both ways.
    QWidget* picture = Find<QWidget>("Picture1");
    const QRect card = picture->geometry();
    auto ratio = [picture] { return double(picture->contentsRect().width()) / picture->contentsRect().height(); };
    type->setCurrentIndex(1);
    QVERIFY2(std::abs(ratio() - 90.0 / 205) < 0.01, qPrintable(QString::number(ratio())));
    QVERIFY(std::abs(gui::PixelsToUnits(QPointF(0, picture->contentsRect().height())).y() - 205) < 0.5);
    type->setCurrentIndex(2);
    QVERIFY2(std::abs(ratio() - 120.0 / 235) < 0.01, qPrintable(QString::number(ratio())));
    type->setCurrentIndex(0);
    QCOMPARE(picture->geometry(), card);
    QVERIFY(window_->Context().layoutSection == U"RVPOST_CARD");
    type->setCurrentIndex(1);
    QVERIFY(window_->Context().layoutSection == U"RVPOST_L4");
    window_->close();
    QCOMPARE(Setting(U"", U"LAYOUT"), QStringLiteral("RVPOST_L4"));
    window_.reset();
    QVERIFY(Open());
    QCOMPARE(Find<QComboBox>("cmb_type")->currentIndex(), 1);
    QVERIFY(window_->Context().layoutSection == U"RVPOST_L4");
    Find<QComboBox>("cmb_type")->setCurrentIndex(2);
    QVERIFY(window_->Context().layoutSection == U"RVPOST_L3");
    // The 縦中横 item is a setting of the chosen section, off until ticked.
    auto* across = window_->findChild<QAction*>(QStringLiteral("mnu_tatechuyoko"));
    QVERIFY(across && across->isCheckable() && !across->isChecked());
    across->trigger();
    QCOMPARE(Setting(U"RVPOST_L3", U"TATECHUYOKO"), QStringLiteral("1"));
    Find<QComboBox>("cmb_type")->setCurrentIndex(0);
    QVERIFY(!across->isChecked());
    Find<QComboBox>("cmb_type")->setCurrentIndex(2);
    QVERIFY(across->isChecked());
    // 氏名を均等割付 likewise: NAME_EVEN of the chosen section.
    auto* even = window_->findChild<QAction*>(QStringLiteral("mnu_name_even"));
    QVERIFY(even && even->isCheckable() && !even->isChecked());
    even->trigger();
    QCOMPARE(Setting(U"RVPOST_L3", U"NAME_EVEN"), QStringLiteral("1"));
    Find<QComboBox>("cmb_type")->setCurrentIndex(0);
    QVERIFY(!even->isChecked());
    Find<QComboBox>("cmb_type")->setCurrentIndex(2);
    QVERIFY(even->isChecked());
  }

  // 住所の数字 is a setting of the chosen section: three choices, one ticked, the first unless stored; the
  // miniature's address lines show their numbers in the chosen way at once, and the choice is kept.
  void numberStyleIsASettingOfTheSection() {
    QVERIFY(Open());
    QAction* styles[3];
    for (int i = 0; i < 3; ++i) {
      styles[i] = window_->findChild<QAction*>(QStringLiteral("mnu_number_style_%1").arg(i));
      QVERIFY(styles[i] && styles[i]->isCheckable());
    }
    QVERIFY(styles[0]->isChecked() && !styles[1]->isChecked() && !styles[2]->isChecked());
    Find<QLineEdit>("Txt_Address_0")->setText(QStringLiteral("渋谷区2丁目17番地ビル1-2"));
    Find<QLineEdit>("Txt_Address_1")->setText(QStringLiteral("ハイツ101号"));
    auto* line1 = Find<MiniatureLabel>("lbl_address_0");
    auto* line2 = Find<MiniatureLabel>("lbl_address_1");
    QCOMPARE(line1->caption(), QStringLiteral("渋谷区2丁目17番地ビル一｜二"));
    QCOMPARE(line2->caption(), QStringLiteral("ハイツ１０１号"));
    styles[1]->trigger();
    QCOMPARE(Setting(U"RVPOST_CARD", U"NUMBER_STYLE"), QStringLiteral("1"));
    QVERIFY(styles[1]->isChecked() && !styles[0]->isChecked());
    QCOMPARE(line1->caption(), QStringLiteral("渋谷区二丁目一七番地ビル一｜二"));
    QCOMPARE(line2->caption(), QStringLiteral("ハイツ一〇一号"));
    styles[2]->trigger();
    QCOMPARE(Setting(U"RVPOST_CARD", U"NUMBER_STYLE"), QStringLiteral("2"));
    QCOMPARE(line1->caption(), QStringLiteral("渋谷区２丁目１７番地ビル１-２"));
    // Another section has its own choice; coming back finds this one.
    Find<QComboBox>("cmb_type")->setCurrentIndex(1);
    QVERIFY(styles[0]->isChecked());
    QCOMPARE(line1->caption(), QStringLiteral("渋谷区2丁目17番地ビル一｜二"));
    Find<QComboBox>("cmb_type")->setCurrentIndex(0);
    QVERIFY(styles[2]->isChecked());
    window_->close();
    window_.reset();
    QVERIFY(Open());
    QVERIFY(window_->findChild<QAction*>(QStringLiteral("mnu_number_style_2"))->isChecked());
  }

  // A narrow label of the miniature draws its caption as paper does: the small ャ in its vertical form,
  // high and to the right of its cell; a kanji fills its cell's middle.
  void miniatureShowsVerticalForms_data() {
    // Qt Test calls this function first and then runs the test once for each row; the row name
    // appears in a failure.
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("upperRight");
    QTest::newRow("small kana") << QStringLiteral("ャ") << true;
    QTest::newRow("full stop") << QStringLiteral("。") << true;
    QTest::newRow("kanji") << QStringLiteral("田") << false;
  }
  void miniatureShowsVerticalForms() {
    QFETCH(QString, character);
    QFETCH(bool, upperRight);
    QVERIFY(Open());
    Find<QLineEdit>("Txt_Address_1")->setText(character);
    auto* label = Find<MiniatureLabel>("lbl_address_1");
    QVERIFY(label->IsNarrow());
    // The image is read below with the label's own coordinates, which match its pixels only on a
    // screen of scale 1.
    const QImage image = label->grab().toImage();
    // One more pixel is left off on each side, so that an outline at the edge does not count as
    // ink.
    const QRect inside = label->contentsRect().adjusted(1, 1, -1, -1);
    // QFontInfo gives the size of the font really used, in pixels even where the label's font was
    // set in points.
    const double em = QFontInfo(label->font()).pixelSize();
    // Adds up the positions of the dark pixels to find the centre of the ink, measured in ems from
    // the corner of the contents. With an em of 16, ink centred 12 pixels across and 4 down gives
    // 0.75 and 0.25: the upper right of the cell.
    double sx = 0, sy = 0, n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        if (qGray(image.pixel(x, y)) < 128) sx += x, sy += y, ++n;
    // A blank picture has no centre; this stops the test before the division by n.
    QVERIFY(n > 0);
    const double cx = (sx / n - label->contentsRect().left()) / em, cy = (sy / n - label->contentsRect().top()) / em;
    const QString at = QStringLiteral("%1, %2 of an em").arg(cx).arg(cy);
    QVERIFY2(cy < 1.0, qPrintable(at));  // in the first cell
    if (upperRight) {
      QVERIFY2(cx > 0.5 && cy < 0.5, qPrintable(at));
    } else {
      QVERIFY2(std::abs(cx - 0.5) < 0.2 && std::abs(cy - 0.5) < 0.2, qPrintable(at));
    }
  }

  // A line too long for the card marks its label, with how paper fits it; a short one takes the mark away.
  void miniatureMarksFittedItems() {
    QVERIFY(Open());
    auto* label = Find<MiniatureLabel>("lbl_address_1");
    QVERIFY(!label->fitted());
    Find<QLineEdit>("Txt_Address_1")->setText(QString(30, QChar(0x6771)));
    QVERIFY(label->fitted());
    QVERIFY(label->toolTip().startsWith(QStringLiteral("住所2を用紙の下端に収めるため")));
    QVERIFY(!Find<MiniatureLabel>("lbl_address_0")->fitted());
    Find<QLineEdit>("Txt_Address_1")->setText(QStringLiteral("東"));
    QVERIFY(!label->fitted());
    QVERIFY(label->toolTip().isEmpty());
    // On the longer envelope the same line fits.
    Find<QLineEdit>("Txt_Address_1")->setText(QString(20, QChar(0x6771)));
    QVERIFY(label->fitted());
    Find<QComboBox>("cmb_type")->setCurrentIndex(2);
    QVERIFY(!label->fitted());
  }

  void listsAreFilledAtStart() {
    QVERIFY(Open());
    auto items = [](QComboBox* c) {
      QStringList l;
      for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
      return l;
    };
    // The honorifics of every window, the book's form included.
    QCOMPARE(items(Find<QComboBox>("Cmb_sama")), QStringList({"様", "御中", "殿", "先生", "くん", "ちゃん"}));
    QCOMPARE(items(Find<QComboBox>("Cmb_Color_3")), QStringList({"黒", "青", "緑", "空", "赤", "紫", "黄"}));
    QCOMPARE(items(Find<QComboBox>("cmb_type")), QStringList({"はがき 縦", "長形4号 縦", "長形3号 縦"}));
    const QStringList fonts = items(Find<QComboBox>("cmb_font_0"));
    QCOMPARE(fonts.mid(0, 5), paint::StandardFontNames() << "-------------------");
    for (const QString& f : fonts.mid(5)) {
      QVERIFY(!f.startsWith('@'));
      QVERIFY(!paint::StandardFontNames().contains(f));
    }
    QCOMPARE(Find<QComboBox>("cmb_font_0")->currentIndex(), 0);
  }

  void typingMirrorsIntoTheMiniature() {
    QVERIFY(Open());
    // Real key presses pass through the box's key filter, which setText does not. The kanji are
    // set as text because keyClicks types only plain characters.
    QTest::keyClicks(Find<QLineEdit>("Txt_Zip"), "123-4567");
    QCOMPARE(Find<MiniatureLabel>("lbl_zip")->caption(), QStringLiteral("１２３－４５６７"));
    Find<QLineEdit>("Txt_Address_0")->setText(QStringLiteral("東京都港区芝"));
    QTest::keyClicks(Find<QLineEdit>("Txt_Address_0"), "1-2-3");
    // Digits after the street address turn into kanji numerals and the hyphen into an upright bar,
    // as vertical writing needs. ABC101 in the second address box becomes full-width instead, and
    // the sender's postal code stays as typed.
    QCOMPARE(Find<MiniatureLabel>("lbl_address_0")->caption(), QStringLiteral("東京都港区芝一｜二｜三"));
    // A narrow label shows one character a line.
    QCOMPARE(Find<MiniatureLabel>("lbl_address_0")->text(),
             QStringLiteral("東\n京\n都\n港\n区\n芝\n一\n｜\n二\n｜\n三"));
    QTest::keyClicks(Find<QLineEdit>("Txt_Address_1"), "ABC101");
    QCOMPARE(Find<MiniatureLabel>("lbl_address_1")->caption(), QStringLiteral("ＡＢＣ１０１"));
    Find<QLineEdit>("txt_S_zip")->setText("100-0001");
    QCOMPARE(Find<MiniatureLabel>("Lbl_S_zip")->caption(), QStringLiteral("100-0001"));
  }

  // The joint names stand left of the name, a column each, their given names at the height of the
  // name's given name; the card is printed with them.
  void jointNamesShowOnTheMiniatureAndTheCard() {
    QVERIFY(Open());
    Find<QLineEdit>("Txt_Name")->setText(QStringLiteral("山本 花子"));
    Find<QPlainTextEdit>("txt_joint")->setPlainText(QStringLiteral("太郎\n\n山本 一郎\n"));
    auto* name = Find<MiniatureLabel>("Lbl_name");
    auto* first = Find<MiniatureLabel>("Lbl_joint_0");
    auto* second = Find<MiniatureLabel>("Lbl_joint_1");
    QVERIFY(first->isVisible() && second->isVisible() && !Find<MiniatureLabel>("Lbl_joint_2")->isVisible());
    QCOMPARE(first->caption(), QStringLiteral("太郎"));
    QCOMPARE(second->caption(), QStringLiteral("山本 一郎"));  // as the card draws it
    const int line = QFontMetrics(name->font()).lineSpacing();
    QVERIFY(first->x() < name->x() && second->x() < first->x());
    QCOMPARE(first->y(), name->y() + 3 * line);
    QCOMPARE(second->y(), name->y() + 3 * line - 3 * QFontMetrics(second->font()).lineSpacing());
    QVERIFY(second->x() + second->width() <= first->x());  // side by side, not over each other
    if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
      window_->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/main_window_joint.png"));
    const layout::PostcardInput in = window_->PostcardContents();
    QCOMPARE(in.joint[0].name, U"太郎");
    QCOMPARE(in.joint[1].name, U"山本 一郎");
    QCOMPARE(in.joint[0].honorific, U"");  // typed: printed with the name's honorific
    // On an envelope they keep their millimetres, as every label does: 1.1 em of 24 points apart.
    const double step = gui::PixelsToUnits(QPointF(first->x() - second->x(), 0)).x();
    Find<QComboBox>("cmb_type")->setCurrentIndex(1);
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(first->x() + first->width() <= name->x() && second->x() + second->width() <= first->x());
    QVERIFY2(std::abs(gui::PixelsToUnits(QPointF(first->x() - second->x(), 0)).x() - step) < 0.8,
             qPrintable(QString::number(step)));
    if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
      window_->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/main_window_joint_l4.png"));
    Find<QPlainTextEdit>("txt_joint")->clear();
    QVERIFY(!first->isVisible());
  }

  // A drag of the name (or any item) shows the card composed anew: the name block and the joint names
  // stand as a fresh start on the layout now stored shows them.
  void aDragShowsTheCardComposedAnew() {
    auto fill = [this] {
      Find<QLineEdit>("Txt_Name")->setText(QStringLiteral("山本 花子"));
      Find<QPlainTextEdit>("txt_joint")->setPlainText(QStringLiteral("太郎\n山本 一郎"));
    };
    auto places = [this] {
      QList<QPoint> at;
      for (const char* n : {"Lbl_name", "Lbl_joint_0", "Lbl_joint_1", "lbl_address_0"}) at << Find<QWidget>(n)->pos();
      return at;
    };
    QVERIFY(Open());
    Find<QComboBox>("cmb_type")->setCurrentIndex(1);
    fill();
    const QList<QPoint> before = places();
    auto* name = Find<MiniatureLabel>("Lbl_name");
    QTest::mousePress(name, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(name, QPoint(5, 40));
    QTest::mouseRelease(name, Qt::LeftButton, {}, QPoint(5, 45));
    const QList<QPoint> dragged = places();
    QVERIFY(dragged[1].y() > before[1].y() && dragged[2].y() > before[2].y());  // the joint names came along
    window_->close();
    QVERIFY(Open());
    QCOMPARE(Find<QComboBox>("cmb_type")->currentIndex(), 1);
    fill();
    QCOMPARE(places(), dragged);
  }

  // With joint names the card centres the name block; the miniature shows the name and the joint
  // names where the card prints them, evenly apart, while the name's label keeps the layout's corner
  // for dragging. The joint names' labels stood 13 mm and then 1.1 em left of NAME_X, 9 mm off centre.
  void theNameBlockStandsOnTheMiniatureWhereTheCardPrintsIt() {
    QVERIFY(Open());
    Find<QLineEdit>("Txt_Name")->setText(QStringLiteral("山田 太郎"));
    Find<QPlainTextEdit>("txt_joint")->setPlainText(QStringLiteral("花子\n一郎\n次郎"));
    auto* name = Find<MiniatureLabel>("Lbl_name");
    std::vector<MiniatureLabel*> joint;
    for (int j = 0; j < 3; ++j)
      joint.push_back(Find<MiniatureLabel>(qPrintable(QStringLiteral("Lbl_joint_%1").arg(j))));
    const double pxPerMm = gui::UnitsToPixels(QPointF(1, 0)).x() - gui::UnitsToPixels(QPointF(0, 0)).x();
    const int inset = Find<QWidget>("Picture1")->contentsRect().left();
    // The block from the last joint name's left to the name's column (as wide as a joint name's).
    const double left = joint[2]->x() - inset, right = name->x() - inset + joint[0]->width();
    const double centre = gui::UnitsToPixels(QPointF(47, 0)).x();  // the postcard's middle, origin 3 mm in
    QVERIFY2(std::abs((left + right) / 2 - centre) <= 2 * pxPerMm + 1,
             qPrintable(QStringLiteral("%1 %2 %3").arg(left).arg(right).arg(centre)));
    QVERIFY(joint[0]->x() < name->x() && joint[1]->x() < joint[0]->x() && joint[2]->x() < joint[1]->x());
    QVERIFY(std::abs((joint[0]->x() - joint[1]->x()) - (joint[1]->x() - joint[2]->x())) <= 1);
    QCOMPARE(name->unitPos().x(), 45.0);  // NAME_X 48 and YOKO -3: a drag starts from the layout's place
    // Without joint names the name stands at the layout's place again.
    Find<QPlainTextEdit>("txt_joint")->clear();
    QCOMPARE(name->x() - inset, qRound(gui::UnitsToPixels(QPointF(45, 0)).x()));
  }

  void aLetterInThePostalCodeBoxIsRefused() {
    QVERIFY(Open());
    QLineEdit* zip = Find<QLineEdit>("Txt_Zip");
    // The two letters are dropped, while digits, the blank and the hyphen stay.
    QTest::keyClicks(zip, "12a3 b-4");
    QCOMPARE(zip->text(), QStringLiteral("123 -4"));
    // Backspace also arrives as a key with a character code; the filter for letters must let it
    // through.
    QTest::keyClick(zip, Qt::Key_Backspace);
    QCOMPARE(zip->text(), QStringLiteral("123 -"));
  }

  void focusHighlightsTheLabelOfTheBox() {
    QVERIFY(Open());
    // Focus changes reach the boxes only in an active window, and the highlight follows those
    // changes.
    window_->activateWindow();
    Find<QLineEdit>("Txt_office")->setFocus(Qt::TabFocusReason);
    // The test asks only that the colour is not white, so the shade may be changed freely.
    QVERIFY(Find<MiniatureLabel>("lbl_OFFICE")->background() != QColor(Qt::white));
    Find<QLineEdit>("Txt_Name")->setFocus(Qt::TabFocusReason);
    QCOMPARE(Find<MiniatureLabel>("lbl_OFFICE")->background(), QColor(Qt::white));
    QVERIFY(Find<MiniatureLabel>("Lbl_name")->background() != QColor(Qt::white));
  }

  void aColourChoiceColoursTheMiniature() {
    QVERIFY(Open());
    // This list colours the name alone, and the font list below likewise changes the name but not
    // the postal code. The second check of each pair guards against a choice that spreads to every
    // label.
    Find<QComboBox>("Cmb_Color_2")->setCurrentIndex(4);  // 赤
    QCOMPARE(Find<MiniatureLabel>("Lbl_name")->textColor(), QColor(255, 0, 0));
    QCOMPARE(Find<MiniatureLabel>("lbl_zip")->textColor(), QColor(Qt::black));
    Find<QComboBox>("cmb_font_0")->setCurrentIndex(1);
    QCOMPARE(Find<MiniatureLabel>("Lbl_name")->font().family(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(Find<MiniatureLabel>("lbl_zip")->font().family(), QStringLiteral("ＭＳ ゴシック"));
  }

  void aDragOfTheZipLabelWritesItsPosition() {
    QVERIFY(Open());
    QVERIFY(Settings().Write(U"RVPOST_CARD", U"YOKO", U"-3"));
    QVERIFY(Settings().Write(U"RVPOST_CARD", U"TATE", U"2"));
    MiniatureLabel* zip = Find<MiniatureLabel>("lbl_zip");
    const QPointF before = zip->unitPos();
    QTest::mousePress(zip, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(zip, QPoint(20, 10));
    QTest::mouseRelease(zip, Qt::LeftButton, {}, QPoint(23, 15));
    const QPointF moved = gui::PixelsToUnits(QPointF(13, 10));
    QVERIFY(std::abs(zip->unitPos().x() - (before.x() + moved.x())) < 1e-9);
    const QString x = Setting(U"RVPOST_CARD", U"ZIP_X");
    const QString y = Setting(U"RVPOST_CARD", U"ZIP_Y");
    QFile ini(Ini());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    QVERIFY(bytes.contains("\r\nZIP_X= " + x.toLatin1() + "\r\n"));  // with its leading blank
    QVERIFY(bytes.contains("\r\nZIP_Y= " + y.toLatin1() + "\r\n"));
    QVERIFY(std::abs(x.toDouble() - (zip->unitPos().x() + 3)) < 1e-4);
    QVERIFY(std::abs(y.toDouble() - (zip->unitPos().y() - 2)) < 1e-4);
    // The layout section keeps its keys in place; the label's box gets the focus.
    QCOMPARE(QString::fromStdU32String(Settings().Read(U"RVPOST_CARD", U"ZIP_S")), QStringLiteral("12"));
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>("Txt_Zip"));
    // A drop outside the picture only ends the drag.
    const QPointF now = zip->unitPos();
    QTest::mousePress(zip, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(zip, Qt::LeftButton, {}, QPoint(600, 2));
    QCOMPARE(zip->unitPos(), now);
    QCOMPARE(Setting(U"RVPOST_CARD", U"ZIP_X"), x);
  }

  void theLabelsStartWhereTheirItemsPrint() {
    // A first start writes the default layout: NAME_X 48, NAME_Y 40, YOKO and TATE -3.
    QVERIFY(Open());
    QCOMPARE(Find<MiniatureLabel>("Lbl_name")->unitPos(), QPointF(45, 37));
    QCOMPARE(Find<MiniatureLabel>("lbl_zip")->unitPos(), QPointF(40, 12));
    window_->close();
    QVERIFY(Settings().Write({{U"RVPOST_CARD", U"S_ZIP_X", U" 10.5"},
                              {U"RVPOST_CARD", U"S_ZIP_Y", U"120"},
                              {U"RVPOST_CARD", U"TATE", U"2"}}));
    QVERIFY(Open());
    QCOMPARE(Find<MiniatureLabel>("Lbl_S_zip")->unitPos(), QPointF(7.5, 122));
    QCOMPARE(Find<MiniatureLabel>("Lbl_name")->unitPos(), QPointF(45, 42));
  }

  void aDragWritesOnlyTheAxisThatMovedAndRaisesTheLabel() {
    QVERIFY(Open());
    MiniatureLabel* zip = Find<MiniatureLabel>("lbl_zip");
    MiniatureLabel* name = Find<MiniatureLabel>("Lbl_name");
    QTest::mousePress(zip, Qt::LeftButton, {}, QPoint(10, 5));
    // The label being dragged lies above every other label of the card.
    QCOMPARE(TopLabel(), zip);
    QTest::mouseMove(zip, QPoint(10, 40));
    QTest::mouseRelease(zip, Qt::LeftButton, {}, QPoint(10, 45));
    QCOMPARE(Setting(U"RVPOST_CARD", U"ZIP_X"), QStringLiteral("43"));
    QVERIFY(std::abs(Setting(U"RVPOST_CARD", U"ZIP_Y").toDouble() - (15 + gui::PixelsToUnits(QPointF(0, 40)).y())) <
            1e-4);
    QCOMPARE(zip->unitPos().x(), 40.0);
    QTest::mousePress(name, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(name, Qt::LeftButton, {}, QPoint(12, 5));
    QCOMPARE(Setting(U"RVPOST_CARD", U"NAME_Y"), QStringLiteral("40"));
    QVERIFY(Setting(U"RVPOST_CARD", U"NAME_X") != QStringLiteral("48"));
    QCOMPARE(TopLabel(), name);
    // A click without a move writes nothing.
    const QByteArray before = [&] {
      QFile f(Ini());
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(5, 5));
    QFile f(Ini());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
  }

  void theLabelsShowTheirWholeCaption() {
    QVERIFY(Open());
    Find<QComboBox>("cmb_font_0")->setCurrentIndex(1);  // ＭＳ 明朝: taller lines
    Find<QLineEdit>("Txt_Address_0")->setText(QStringLiteral("東京都千代田区千代田一丁目一番地一号"));
    Find<QLineEdit>("Txt_Zip")->setText(QStringLiteral("123-4567"));
    Find<QLineEdit>("txt_S_zip")->setText(QStringLiteral("100-0001"));
    Find<QLineEdit>("Txt_Name")->setText(QStringLiteral("山田 太郎"));
    for (const char* n : {"lbl_address_0", "lbl_zip", "Lbl_S_zip", "Lbl_name"}) {
      const MiniatureLabel* l = Find<MiniatureLabel>(n);
      // Measured in a space far larger than the label, so that nothing wraps. A narrow label
      // already holds its line breaks in its text, which makes the needed height one line for each
      // character.
      const QRect need =
          QFontMetrics(l->font()).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, l->text());
      QVERIFY2(need.width() <= l->contentsRect().width() && need.height() <= l->contentsRect().height(),
               qPrintable(QStringLiteral("%1: %2×%3 in %4×%5")
                              .arg(QString::fromLatin1(n))
                              .arg(need.width())
                              .arg(need.height())
                              .arg(l->contentsRect().width())
                              .arg(l->contentsRect().height())));
    }
    // An empty caption keeps the designed box, so the label can still be grabbed.
    Find<QLineEdit>("Txt_Address_0")->clear();
    // The box grew for the long address; with no caption it goes back to its designed size and
    // does not shrink to nothing.
    QCOMPARE(Find<MiniatureLabel>("lbl_address_0")->size(), QSize(25, 233));
  }

  void untickingTheSenderHidesTheSenderLabels() {
    QVERIFY(Open());
    QCheckBox* box = Find<QCheckBox>("Chk_sasidasi");
    QVERIFY(box->isChecked());
    // Clicks near the left edge, where the tick box is drawn. The middle of a wide check box can
    // lie beyond its text, where a click does nothing.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(!box->isChecked());
    // isHidden asks whether the label itself was hidden, whatever the state of the window around
    // it.
    for (const char* n : {"Lbl_S_zip", "Lbl_S_address_0", "Lbl_S_address_1", "Lbl_S_name"})
      QVERIFY2(Find<QWidget>(n)->isHidden(), n);
    QVERIFY(!Find<QWidget>("Lbl_name")->isHidden());
    QVERIFY(!window_->PostcardContents().sender);
  }

  void aStoredZeroUnticksTheSenderAtStart() {
    QVERIFY(Settings().Write({{U"roviva", U"VERSION", U"1.01.00"}, {U"RVPOST", U"SASIDASI", U"0"}}));
    QVERIFY(Open());
    QVERIFY(!Find<QCheckBox>("Chk_sasidasi")->isChecked());
    QVERIFY(Find<QWidget>("Lbl_S_name")->isHidden());
    QVERIFY(messages_.shown.isEmpty());  // not a first start: no version message
  }

  void closingStoresTheSenderAndThePosition() {
    QVERIFY(Open());
    QCOMPARE(messages_.shown, QStringList{window_->VersionMessage()});
    QCOMPARE(Find<QLineEdit>("txt_S_name")->text(), QStringLiteral("自分の名前"));
    Find<QLineEdit>("txt_S_name")->setText(" 佐藤 花子 ");
    Find<QLineEdit>("txt_S_zip")->setText("100-0001");
    // The recipient is not kept between starts; the last check before the next Open looks for a
    // trace of it beside the sender's name.
    Find<QLineEdit>("Txt_Name")->setText("not stored");
    window_->move(150, 120);
    window_->close();
    QCOMPARE(Setting(U"RVPOST", U"NAME1"), QStringLiteral("佐藤 花子"));  // reading trims
    QVERIFY(QFile(Ini()).open(QIODevice::ReadOnly));
    QFile f(Ini());
    f.open(QIODevice::ReadOnly);
    // The file is compared as raw bytes: it keeps the blanks around the name, which the reading
    // above removed, and holds the name in code page 932 and not in UTF-8.
    QVERIFY(f.readAll().contains("NAME1= \x8D\xB2\x93\xA1 \x89\xD4\x8E\x71 \r\n"));
    QCOMPARE(Setting(U"RVPOST", U"ZIP"), QStringLiteral("100-0001"));
    // Positions are stored in twips, 15 to a pixel: 150 becomes 2250 and 120 becomes 1800. The
    // next start divides again.
    QCOMPARE(Setting(U"", U"X"), QString::number(150 * 15));
    QCOMPARE(Setting(U"", U"Y"), QString::number(120 * 15));
    QCOMPARE(Setting(U"RVPOST", U"NAME"), QString());
    // The next start opens where the window was closed.
    QVERIFY(Open());
    QCOMPARE(window_->pos(), QPoint(150, 120));
    QCOMPARE(Find<QLineEdit>("txt_S_zip")->text(), QStringLiteral("100-0001"));
    // Closed while minimised, the window keeps its old place.
    window_->showMinimized();
    window_->move(5, 5);
    window_->close();
    QCOMPARE(Setting(U"", U"X"), QString::number(150 * 15));
  }

  void aStoredPlaceOffTheScreenOpensOnIt() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
      int x, y;
    };
    for (const Case c : {Case{4000, 3000}, Case{-5000, -200}, Case{area.right() - 10, 20}}) {
      QVERIFY(Settings().Write({{U"roviva", U"VERSION", U"1.01.00"},
                                {U"roviva", U"X", text::FromUtf8(std::to_string(c.x * 15))},
                                {U"roviva", U"Y", text::FromUtf8(std::to_string(c.y * 15))}}));
      QVERIFY(Open());
      const QRect at = window_->frameGeometry();
      QVERIFY2(area.contains(at), qPrintable(QStringLiteral("%1,%2 -> %3,%4 %5x%6 in %7x%8")
                                                 .arg(c.x)
                                                 .arg(c.y)
                                                 .arg(at.x())
                                                 .arg(at.y())
                                                 .arg(at.width())
                                                 .arg(at.height())
                                                 .arg(area.width())
                                                 .arg(area.height())));
      window_->close();
    }
    // A place on the screen is kept as it was.
    QVERIFY(
        Settings().Write({{U"roviva", U"VERSION", U"1.01.00"}, {U"roviva", U"X", U"1500"}, {U"roviva", U"Y", U"750"}}));
    QVERIFY(Open());
    QCOMPARE(window_->pos(), QPoint(100, 50));
  }

  void closingStoresTheChoicesAndTheNextStartRestoresThem() {
    QVERIFY(Open());
    Find<QComboBox>("Cmb_sama")->setCurrentIndex(3);  // 先生
    for (int i = 0; i < 4; ++i)
      Find<QComboBox>(qPrintable(QStringLiteral("Cmb_Color_%1").arg(i)))->setCurrentIndex(i + 3);
    Find<QComboBox>("cmb_font_0")->setCurrentIndex(1);  // ＭＳ 明朝
    Find<QCheckBox>("Chk_sasidasi")->setChecked(false);
    window_->close();
    QCOMPARE(Setting(U"", U"HONORIFIC"), QStringLiteral("先生"));
    QCOMPARE(Setting(U"", U"COLOR_ADDRESS"), QStringLiteral("3"));
    QCOMPARE(Setting(U"", U"COLOR_SENDER"), QStringLiteral("6"));
    QCOMPARE(Setting(U"", U"FONT_NAME"), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(Setting(U"", U"LAYOUT"), QStringLiteral("RVPOST_CARD"));
    QCOMPARE(Setting(U"RVPOST", U"SASIDASI"), QStringLiteral("0"));
    QVERIFY(Open());
    QCOMPARE(Find<QComboBox>("Cmb_sama")->currentText(), QStringLiteral("先生"));
    for (int i = 0; i < 4; ++i)
      QCOMPARE(Find<QComboBox>(qPrintable(QStringLiteral("Cmb_Color_%1").arg(i)))->currentIndex(), i + 3);
    QCOMPARE(Find<MiniatureLabel>("Lbl_name")->textColor(), QColor(255, 0, 255));  // 紫 on the miniature too
    QCOMPARE(Find<QComboBox>("cmb_font_0")->currentText(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(Find<MiniatureLabel>("Lbl_name")->font().family(), QStringLiteral("ＭＳ 明朝"));
    QVERIFY(!Find<QCheckBox>("Chk_sasidasi")->isChecked());
    QVERIFY(!window_->PostcardContents().sender);
    // A typed honorific comes back as typed; values that cannot be used keep the defaults.
    Find<QComboBox>("Cmb_sama")->setEditText(QStringLiteral("御一同様"));
    window_->close();
    QVERIFY(Settings().Write({{U"roviva", U"COLOR_NAME", U"9"},
                              {U"roviva", U"FONT_NAME", U"no such font"},
                              {U"roviva", U"LAYOUT", U"NO_SUCH_SECTION"}}));
    QVERIFY(Open());
    QCOMPARE(Find<QComboBox>("Cmb_sama")->currentText(), QStringLiteral("御一同様"));
    QCOMPARE(window_->PostcardContents().honorific, U"御一同様");
    QCOMPARE(Find<QComboBox>("Cmb_Color_2")->currentIndex(), 0);
    QCOMPARE(Find<QComboBox>("Cmb_Color_1")->currentIndex(), 4);
    QCOMPARE(Find<QComboBox>("cmb_font_0")->currentIndex(), 0);
    QCOMPARE(Find<QComboBox>("cmb_type")->currentIndex(), 0);
  }

  void aSenderOutsideCodePage932IsStoredInUtf8AndToldOnce() {
    QVERIFY(Open());
    messages_ = {};
    Find<QLineEdit>("txt_S_name")->setText(QStringLiteral("𠮷田花子"));
    window_->close();
    QCOMPARE(messages_.shown, QStringList{QString::fromStdU32String(std::u32string(settings::kSettingsUtf8Notice))});
    QCOMPARE(messages_.icons.value(0), gui::MessageIcon::Information);
    QCOMPARE(Setting(U"RVPOST", U"NAME1"), QStringLiteral("𠮷田花子"));
    QVERIFY(Open());
    QCOMPARE(Find<QLineEdit>("txt_S_name")->text(), QStringLiteral("𠮷田花子"));
    // The miniature draws it from a font that has it.
    const MiniatureLabel* label = Find<MiniatureLabel>("Lbl_S_name");
    QTextLayout layout(label->caption(), label->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
      for (const quint32 g : run.glyphIndexes()) QVERIFY2(g != 0, qPrintable(run.rawFont().familyName()));
    messages_ = {};
    window_->close();
    QCOMPARE(messages_.shown, QStringList());
  }

  void theClipboardButtonWithABlankClipboardShowsTheUsage() {
    QVERIFY(Open());
    messages_ = {};
    Find<QLineEdit>("Txt_Name")->setText("kept");
    Find<QPlainTextEdit>("txt_biko")->setPlainText("kept too");
    // Spaces, TABs, ideographic spaces and line breaks, in any mix.
    const QString blanks[] = {QString(), QStringLiteral("   "), QStringLiteral("   \n  "), QStringLiteral("\t\r\n"),
                              QStringLiteral("\u3000 \n\u3000\r\n\t")};
    for (const QString& blank : blanks) {
      QGuiApplication::clipboard()->setText(blank);
      QTest::mouseClick(Find<QPushButton>("cmd_clipboard"), Qt::LeftButton);
    }
    QCOMPARE(messages_.shown.size(), int(std::size(blanks)));
    for (const QString& m : messages_.shown)
      QCOMPARE(m, QString::fromStdU32String(analyser::ClipboardHelpText(U"住所情報", U"氏名")));
    QCOMPARE(messages_.icons.value(0), gui::MessageIcon::Information);
    QCOMPARE(Find<QLineEdit>("Txt_Name")->text(), QStringLiteral("kept"));
    QCOMPARE(Find<QPlainTextEdit>("txt_biko")->toPlainText(), QStringLiteral("kept too"));
  }

  void aClipboardTextOverSixteenMegabytesIsRefusedWithAMessage() {
    QVERIFY(Open());
    messages_ = {};
    Find<QLineEdit>("Txt_Name")->setText("kept");
    QGuiApplication::clipboard()->setText(QString(9 << 20, QLatin1Char('a')));
    QTest::mouseClick(Find<QPushButton>("cmd_clipboard"), Qt::LeftButton);
    QCOMPARE(messages_.shown, QStringList{gui::kClipboardTooLarge});
    QCOMPARE(messages_.icons.value(0), gui::MessageIcon::Exclamation);
    QCOMPARE(Find<QLineEdit>("Txt_Name")->text(), QStringLiteral("kept"));
  }

  void theClipboardButtonFillsTheBoxesFromASignature() {
    QVERIFY(Open());
    messages_ = {};
    // LF and a lone CR end lines as CR LF would; the web minus counts as the full-width one.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("株式会社テスト商事\n山田太郎\n〒100−0001\r東京都千代田区千代田1−1 テストビル3F\n"
                       "TEL:03−1234−5678\nE-mail: taro@example.co.jp\nhttps://www.example.co.jp/\n"
                       "ご購入日：2024/01/15\nよろしくお願いします\n"));
    // The one click sorts nine lines. The address is divided at its blank into street and
    // building, and the postal mark before the code is left out.
    QTest::mouseClick(Find<QPushButton>("cmd_clipboard"), Qt::LeftButton);
    QVERIFY(messages_.shown.isEmpty());
    const struct {
      const char* box;
      const char* text;
    } boxes[] = {{"Txt_Zip", "100-0001"},
                 {"Txt_Address_0", "東京都千代田区千代田1-1"},
                 {"Txt_Address_1", "テストビル3F"},
                 {"Txt_office", "株式会社テスト商事"},
                 {"Txt_Name", "山田太郎"}};
    for (const auto& b : boxes) QCOMPARE(Find<QLineEdit>(b.box)->text(), QString::fromUtf8(b.text));
    // The memo begins with the line that fitted no box, followed by the details in a fixed order.
    // fax[] is there although the text has no fax number, so the lines keep their places.
    QCOMPARE(Find<QPlainTextEdit>("txt_biko")->toPlainText(),
             QStringLiteral("よろしくお願いします\nmail[taro@example.co.jp]\ntel[03-1234-5678]\nfax[]\n"
                            "url[https://www.example.co.jp/]\n日付[2024/01/15]"));
    // The boxes' change handlers ran, so the miniature follows.
    QCOMPARE(Find<MiniatureLabel>("lbl_zip")->caption(), QStringLiteral("１００－０００１"));
  }

  // A new recipient carries nothing of the one before: after a family from the book (three joint
  // names, their honorifics, remarks, 先生), a business contact from the clipboard comes alone, and
  // so does a person from the book after it, or 新規.
  void aNewRecipientCarriesNothingOver() {
    QVERIFY(Open());
    gui::Recipient family{QStringLiteral("100-0001"),  QStringLiteral("東京都千代田区千代田1-1"),
                          QStringLiteral("1F"),        QString(),
                          QStringLiteral("山田 太郎"), QStringLiteral("古い備考")};
    family.honorific = QStringLiteral("先生");
    family.joint = {QStringLiteral("花子"), QStringLiteral("一郎"), QStringLiteral("二郎")};
    family.jointHonorifics = {QString(), QStringLiteral("くん"), QStringLiteral("ちゃん")};
    auto empty = [this](std::initializer_list<const char*> boxes) {
      for (const char* b : boxes)
        if (!Find<QLineEdit>(b)->text().isEmpty()) return QString::fromLatin1(b);
      if (!Find<QPlainTextEdit>("txt_joint")->toPlainText().isEmpty()) return QStringLiteral("txt_joint");
      for (const addressbook::JointName& j : window_->PostcardContents().joint)
        if (!j.name.empty() || !j.honorific.empty()) return QStringLiteral("joint");
      return QString();
    };
    window_->SetRecipient(family);
    QCOMPARE(window_->JointNames().size(), 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("株式会社テスト商事\n鈴木一郎\nTEL:03-1234-5678\n"));
    QTest::mouseClick(Find<QPushButton>("cmd_clipboard"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>("Txt_Name")->text(), QStringLiteral("鈴木一郎"));
    QCOMPARE(empty({"Txt_Zip", "Txt_Address_0", "Txt_Address_1"}), QString());
    QVERIFY(!Find<QPlainTextEdit>("txt_biko")->toPlainText().contains(QStringLiteral("古い備考")));
    QCOMPARE(Find<QComboBox>("Cmb_sama")->currentText(), QStringLiteral("様"));

    window_->SetRecipient(family);
    window_->SetRecipient(
        {QString(), QStringLiteral("大阪府大阪市北区梅田1-1"), {}, QStringLiteral("梅田商店"), {}, {}});
    QCOMPARE(empty({"Txt_Zip", "Txt_Address_1", "Txt_Name"}), QString());
    QCOMPARE(Find<QPlainTextEdit>("txt_biko")->toPlainText(), QString());
    QCOMPARE(Find<QComboBox>("Cmb_sama")->currentText(), QStringLiteral("御中"));  // a company's card

    window_->SetRecipient(family);
    Find<QAction>("mnu_new")->trigger();
    QCOMPARE(empty({"Txt_Zip", "Txt_Address_0", "Txt_Address_1", "Txt_office", "Txt_Name"}), QString());
    QCOMPARE(Find<QPlainTextEdit>("txt_biko")->toPlainText(), QString());
    QCOMPARE(Find<QAction>("mnu_new")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
  }

  // The honorific follows the recipient as it is typed (御中 for a company, 様 once a person's name is
  // there, 御中 again for a company's name) until the user picks one; a new recipient follows again.
  void theHonorificFollowsTheRecipientUntilPicked() {
    QVERIFY(Open());
    auto* honorific = Find<QComboBox>("Cmb_sama");
    auto* name = Find<QLineEdit>("Txt_Name");
    auto* office = Find<QLineEdit>("Txt_office");
    const struct {
      const char* office;
      const char* name;
      const char* expected;
    } steps[] = {{"テスト商事", "", "御中"},
                 {"テスト商事", "山田", "様"},
                 {"", "株式会社テスト商事", "御中"},
                 {"", "山田太郎", "様"}};
    for (const auto& s : steps) {
      office->setText(QString::fromUtf8(s.office));
      name->setText(QString::fromUtf8(s.name));
      QCOMPARE(honorific->currentText(), QString::fromUtf8(s.expected));
    }
    // Picked with the keyboard (殿), it stays whatever is typed.
    honorific->setFocus();
    QTest::keyClick(honorific->lineEdit(), Qt::Key_Down);
    QTest::keyClick(honorific->lineEdit(), Qt::Key_Down);
    QCOMPARE(honorific->currentText(), QStringLiteral("殿"));
    name->setText(QStringLiteral("株式会社テスト商事"));
    QCOMPARE(honorific->currentText(), QStringLiteral("殿"));
    Find<QAction>("mnu_new")->trigger();
    name->setText(QStringLiteral("佐藤花子"));
    QCOMPARE(honorific->currentText(), QStringLiteral("様"));
  }

  void theLookupAddinGetsAnArgumentListAndItsAnswerComesFromTheClipboard() {
    // Neither the add-in nor a postal-code dictionary: the button says how to get them.
    QFile ini(Ini());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[roviva]\r\nPOSTCODE_DICTIONARY=" + dir_->filePath("none.zipcode").toUtf8() + "\r\n");
    ini.close();
    QVERIFY(Open());
    messages_ = {};
    QTest::mouseClick(Find<QPushButton>("cmd_zip"), Qt::LeftButton);
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].endsWith(gui::AddinMissingMessage()));
    QCOMPARE(messages_.icons.value(0), gui::MessageIcon::Information);

    // The add-in writes its arguments one a line; a postal code from a file must stay one argument.
    const QString args = dir_->filePath("args");
    QFile addin(dir_->filePath("zevid"));
    QVERIFY(addin.open(QIODevice::WriteOnly));
    addin.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1'\n").arg(args).toUtf8());
    addin.close();
    addin.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QGuiApplication::clipboard()->setText(QStringLiteral("〒100-0001東京都千代田区千代田1−1"));
    messages_ = {};
    Find<QLineEdit>("Txt_Zip")->setText(" 1$(touch pwned); `touch pwned2` ");
    QTest::mouseClick(Find<QPushButton>("cmd_zip"), Qt::LeftButton);
    QVERIFY(messages_.shown.isEmpty());
    QFile written(args);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), QStringLiteral("/C\n1$(touch pwned); `touch pwned2`\n"));
    QVERIFY(!QFile::exists(dir_->filePath("pwned")) && !QFile::exists(dir_->filePath("pwned2")));
    QCOMPARE(Find<QLineEdit>("Txt_Address_0")->text(), QStringLiteral("東京都千代田区千代田1－1"));
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>("Txt_Address_0"));
    // With an address in the box the add-in is not started.
    QFile::remove(args);
    QTest::mouseClick(Find<QPushButton>("cmd_zip"), Qt::LeftButton);
    QCOMPARE(messages_.shown, QStringList{"住所をスペースにすると、郵便番号から住所を検索できます"});
    QVERIFY(!QFile::exists(args));

    // Leaving the postal-code box with an empty address looks the address up without a word.
    messages_ = {};
    window_->activateWindow();
    Find<QLineEdit>("Txt_Address_0")->clear();
    Find<QLineEdit>("Txt_Zip")->setText("100-0001");
    Find<QLineEdit>("Txt_Zip")->setFocus(Qt::TabFocusReason);
    Find<QLineEdit>("Txt_office")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(QFile::exists(args));
    QTRY_COMPARE(Find<QLineEdit>("Txt_Address_0")->text(), QStringLiteral("東京都千代田区千代田1－1"));
    QVERIFY(messages_.shown.isEmpty());

    // An add-in that cannot be started is reported, not fatal.
    Find<QLineEdit>("Txt_Address_0")->clear();
    addin.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QTest::mouseClick(Find<QPushButton>("cmd_zip"), Qt::LeftButton);
    QCOMPARE(messages_.shown.size(), 1);
    QCOMPARE(messages_.icons.value(0), gui::MessageIcon::Exclamation);
  }

  void helpAndVersionMessages() {
    QVERIFY(Open());
    messages_ = {};
    Find<QAction>("mnu_version")->trigger();
    Find<QAction>("mnu_help")->trigger();
    QCOMPARE(messages_.shown.value(0), QStringLiteral("rvaddress CSVクリップボード宛名印刷 Ver.1.01.00"));
    QVERIFY(messages_.shown.value(1).startsWith(QStringLiteral("<使い方>\r\n１．住所氏名を入力して")));
    // The usage covers the book and printing many cards too.
    for (const char* part : {"自動的に入力される\r\n", "３．住所録", "スペースキー", "Ctrl+Z", "４．まとめて印刷",
                             "枚数を確かめてから印刷する", "Ctrl+N"})
      QVERIFY2(messages_.shown.value(1).contains(QString::fromUtf8(part)), part);
  }

  void aSecondCopyIsRefusedAndALeftLockIsTakenOver() {
    QVERIFY(Open());
    auto second = std::make_unique<gui::MainWindow>();
    messages_ = {};
    QVERIFY(!second->Start(testing::ContextAt(dir_->filePath(QStringLiteral("roviva")))));
    QCOMPARE(messages_.shown, QStringList{"既に起動されています"});
    window_.reset();
    second.reset();

    // A lock whose owner has gone, and one cut short while it was written.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForFinished());
    const qint64 deadPid = gone.processId();
    for (const QByteArray& content : {QByteArray::number(deadPid > 0 ? deadPid : 999999) + "\nroviva\n" +
                                          QSysInfo::machineHostName().toUtf8() + "\n",
                                      QByteArray()}) {
      QFile lock(dir_->filePath("roviva.lock"));
      QVERIFY(lock.open(QIODevice::WriteOnly));
      lock.write(content);
      lock.close();
      messages_ = {};
      QVERIFY(Open());
      QVERIFY(!messages_.shown.contains("既に起動されています"));
      window_.reset();
    }
  }

  void fileDialogFiltersAndInitialName() {
    struct Case {
      QString filter;
      QStringList expected;
    } cases[] = {
        {"テキスト (*.txt)|*.txt|全て (*.*)|*.*||", {"テキスト (*.txt)", "全て (*.*)"}},
        {"CSV|*.csv;*.tsv||", {"CSV (*.csv *.tsv)"}},
        {"", {}},
    };
    for (const Case& c : cases) QCOMPARE(gui::QtFilters(c.filter), c.expected);
    gui::FileDialogRequest seen;
    gui::SetFileChooser([&](const gui::FileDialogRequest& r) {
      seen = r;
      return QStringLiteral("/tmp/chosen.csv");
    });
    int flags = 0;
    QCOMPARE(gui::ChooseFile({.flags = &flags,
                              .initialName = "C:\\DATA\\",
                              .title = "C:\\DATA\\a.csv",
                              .filter = "CSV|*.csv|全て|*.*||",
                              .filterIndex = 2,
                              .defaultExtension = "csv"}),
             QStringLiteral("/tmp/chosen.csv"));
    QCOMPARE(seen.name, QString());
    QCOMPARE(seen.title, QStringLiteral("C:\\DATA\\a.csv"));
    QCOMPARE(seen.folder, QDir::currentPath());
    QCOMPARE(seen.filterIndex, 1);
    gui::SetFileChooser({});
  }

  void theFocusIsRingedOnTheTealBackground() {
    QVERIFY(Open());
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto* ring = window_->findChild<gui::FocusRing*>();
    QVERIFY(ring);
    for (const char* n : {"Cmd_print", "cmb_font_0", "Cmb_Color_2", "Chk_sasidasi", "cmd_clipboard", "Cmb_sama"}) {
      QWidget* w = Find<QWidget>(n);
      w->setFocus(Qt::TabFocusReason);
      QVERIFY2(ring->isVisible() && ring->target() == w, n);
      QVERIFY2(ring->geometry().contains(w->geometry()) && ring->parentWidget() == w->parentWidget(), n);
      // Dark blue pixels stand around the control on the window's picture.
      const QImage shot = window_->grab().toImage();
      const QRect around = QRect(w->mapTo(window_.get(), QPoint(0, 0)), w->size()).adjusted(-2, -2, 2, 2);
      int ringed = 0;
      for (int x = around.left(); x <= around.right(); ++x)
        ringed += shot.pixelColor(x, around.top()) == gui::kFocusRingColor;
      QVERIFY2(ringed > around.width() / 2,
               qPrintable(QStringLiteral("%1: %2 of %3").arg(n).arg(ringed).arg(around.width())));
    }
    // A text box shows its caret; the ring goes.
    Find<QWidget>("Txt_Name")->setFocus(Qt::TabFocusReason);
    QVERIFY(!ring->isVisible());
  }

  void theMenusHaveMnemonics() {
    QVERIFY(Open());
    const struct {
      const char* action;
      const char* text;
    } menus[] = {{"mnu_version", "バージョン(&V)"},
                 {"mnu_help", "使い方(&H)"},
                 {"mnu_CSVread", "CSVﾌｧｲﾙから住所選択(&C)"},
                 {"mnu_txt2csv", "ﾃｷｽﾄ→CSVﾌｧｲﾙ変換(&T)"}};
    for (const auto& m : menus) QCOMPARE(Find<QAction>(m.action)->text(), QString::fromUtf8(m.text));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    messages_ = {};
    QTest::keyClick(window_.get(), Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(messages_.shown, QStringList{gui::HelpMessage()});
  }

  void aSmallerWindowKeepsThePrintButton() {
    QVERIFY(Open());
    // Asks for less than the smallest size allowed; the window has to stop at its minimum, and the
    // print button must lie wholly inside that.
    window_->resize(200, 150);
    QVERIFY(window_->width() >= window_->minimumWidth() && window_->minimumWidth() > 0);
    QWidget* print = Find<QWidget>("Cmd_print");
    // Converted to window coordinates, since the button's own position is counted from its parent.
    const QRect inWindow(print->mapTo(window_.get(), QPoint(0, 0)), print->size());
    QVERIFY(window_->rect().contains(inWindow));
  }

  void theFontListShowsJapaneseFontsFirstWithoutFoundryTags() {
    QVERIFY(Open());
    QComboBox* fonts = Find<QComboBox>("cmb_font_0");
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    bool otherSeen = false;
    QStringList seen;
    for (int i = 5; i < fonts->count(); ++i) {
      const QString f = fonts->itemText(i);
      // Qt adds the maker in square brackets when two makers supply a family of the same name.
      // With that part taken off the names can become equal, hence the check for doubles next.
      QVERIFY2(!f.contains(QLatin1Char('[')), qPrintable(f));
      QVERIFY2(!seen.contains(f), qPrintable(f));
      seen << f;
      const bool isJapanese = japanese.contains(f);
      // Once a font without Japanese has come, no Japanese one may follow. For the order Japanese,
      // other, Japanese the third entry fails.
      QVERIFY2(!(otherSeen && isJapanese), qPrintable(f + QStringLiteral(" after a font without Japanese")));
      otherSeen = otherSeen || !isJapanese;
    }
    // With no family after the dividing line the text would be empty and the check would fail, so
    // the machine needs a Japanese font besides the four standard names.
    QVERIFY(japanese.contains(fonts->itemText(5)));
  }

  // With ROVIVA_SCREENSHOTS=FOLDER, leaves there the main window with a card filled in, for the README.
  void screenshotOfTheMainWindow() {
    if (!qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS")) QSKIP("ROVIVA_SCREENSHOTS is not set");
    QVERIFY(Open());
    Find<QLineEdit>("Txt_Zip")->setText(QStringLiteral("123-4567"));
    Find<QLineEdit>("Txt_Address_0")->setText(QStringLiteral("東京都千代田区丸の内1-2-3"));
    Find<QLineEdit>("Txt_Address_1")->setText(QStringLiteral("丸の内ビル4F"));
    Find<QLineEdit>("Txt_office")->setText(QStringLiteral("テスト商事株式会社"));
    Find<QLineEdit>("Txt_Name")->setText(QStringLiteral("山田太郎"));
    Find<QLineEdit>("txt_S_name")->setText(QStringLiteral("鈴木花子"));
    Find<QLineEdit>("txt_S_zip")->setText(QStringLiteral("100-0001"));
    Find<QLineEdit>("txt_S_address_0")->setText(QStringLiteral("東京都千代田区千代田1-1"));
    Find<QLineEdit>("txt_S_address_1")->setText(QStringLiteral("千代田ハイツ101"));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    Find<QWidget>("Cmd_print")->setFocus(Qt::TabFocusReason);
    const QString folder = qEnvironmentVariable("ROVIVA_SCREENSHOTS");
    QVERIFY(Find<QWidget>("Picture1")->grab().save(folder + QStringLiteral("/miniature.png")));
    // The menu items the bar has no room for, as its » button opens them, drawn over the window.
    const QImage window = window_->grab().toImage();
    QImage shot = window;
    auto* more = window_->menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(more && more->isVisible());
    QTimer::singleShot(200, [&] {
      if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        // The picture grows to hold the menu where it opens beyond the window's edge.
        const QImage menu = popup->grab().toImage();
        const QRect at(window_->mapFromGlobal(popup->pos()), menu.size() / menu.devicePixelRatio());
        const QRect all = QRect(QPoint(0, 0), window.size() / window.devicePixelRatio()).united(at);
        shot = QImage(all.size() * window.devicePixelRatio(), QImage::Format_ARGB32);
        shot.setDevicePixelRatio(window.devicePixelRatio());
        shot.fill(Qt::transparent);
        QPainter p(&shot);
        p.drawImage(-all.topLeft(), window);
        p.drawImage(at.topLeft() - all.topLeft(), menu);
        popup->close();
      }
    });
    more->showMenu();
    QVERIFY(shot.save(folder + QStringLiteral("/main_window.png")));
  }

  // The file dialog names a folder and the file types in Japanese, and every column of its list shows
  // what it holds whole.
  void theFileDialogSpeaksJapaneseAndFitsItsColumns() {
    gui::SetFileChooser({});
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("年賀状"));
    QFile(folder.filePath(QStringLiteral("住所録.csv"))).open(QIODevice::WriteOnly);
    QStringList types;
    bool fits = true;
    QTimer::singleShot(300, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d) return;
      auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
      QAbstractItemModel* model = tree->model();
      const QModelIndex root = tree->rootIndex();
      for (int r = 0; r < model->rowCount(root); ++r) {
        types << model->index(r, 2, root).data().toString();
        for (int c = 1; c < model->columnCount(root); ++c) {
          const QString shown = model->index(r, c, root).data().toString();
          fits = fits && tree->fontMetrics().horizontalAdvance(shown) < tree->header()->sectionSize(c);
        }
      }
      d->close();
    });
    gui::ChooseFileArgs a;
    a.initialFolder = folder.path();
    a.filter = QString::fromStdU32String(std::u32string(addressbook::kImportFileFilter));
    gui::ChooseFile(a);
    types.sort();
    QCOMPARE(types, (QStringList{QStringLiteral("CSV ファイル"), QStringLiteral("フォルダー")}));
    QVERIFY(fits);
  }

  // Runs last: the translation stays installed for the rest of the process.  // Runs last: the translation stays
  // installed for the rest of the process.
  void qtDialogsSpeakJapaneseUnderAnyLocale() {
    QVERIFY(gui::InstallQtTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QVERIFY2(dialog.labelText(QFileDialog::FileName).contains(QStringLiteral("ファイル")),
             qPrintable(dialog.labelText(QFileDialog::FileName)));
    QVERIFY2(dialog.labelText(QFileDialog::Reject).contains(QStringLiteral("キャンセル")),
             qPrintable(dialog.labelText(QFileDialog::Reject)));
    if (!qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS")) return;
    // The open dialog of the address list's read button, as the program shows it.
    gui::SetFileChooser({});
    QTemporaryDir folder;
    for (const char* name : {"住所録.csv", "年賀状2026.csv", "メモ.txt"})
      QFile(folder.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
    QTimer::singleShot(300, [] {
      if (QWidget* d = QApplication::activeModalWidget()) {
        d->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/file_dialog.png"));
        d->close();
      }
    });
    gui::ChooseFileArgs a;
    a.initialFolder = folder.path();
    a.filter = QString::fromStdU32String(std::u32string(addressbook::kImportFileFilter));
    gui::ChooseFile(a);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
