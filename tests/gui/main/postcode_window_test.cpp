// The main window's postal-code lookup with the built-in dictionary: the button, the focus rule,
// the chooser, and the outside add-in that wins over the dictionary.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/postcode/dictionary.h"
#include "gui/main/candidate_chooser.h"
#include "gui/main/main_window.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "paint/fonts.h"
#include "tests/support/recording_messages.h"
#include "tests/support/window_test_support.h"

using namespace roviva;

namespace {

// The macro must expand to a string literal, because QStringLiteral builds the string at compile
// time. Test file names are appended with their own leading slash.
const QString kData = QStringLiteral(ROVIVA_TEST_DATA);

// Answers the next chooser that opens by running what with it.
void AnswerChooser(std::function<void(gui::CandidateChooser*)> what) {
  // Call this before the action that opens the chooser: the chooser's modal loop holds up the
  // calling test, so only a timer running inside that loop can reach it. What is kept by value,
  // but the locals it captures by reference must live until the chooser opens.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, what] {
    auto* chooser = qobject_cast<gui::CandidateChooser*>(QApplication::activeModalWidget());
    // Another modal widget gives a null cast and counts as no chooser, so the timer polls again in
    // 10 ms.
    if (!chooser || !chooser->isVisible()) return;
    // Stopped before the answer runs, so that events handled during it cannot answer the same
    // chooser twice. The deletion is deferred because this lambda is still running on the timer's
    // own signal.
    timer->stop();
    timer->deleteLater();
    what(chooser);
  });
  timer->start(10);
}

}  // namespace

// Each test gets a fresh temporary folder and an empty message record from init(), then opens its
// own window with Open(), which writes the settings file the window starts from. Tests type into
// the controls by object name, and read the result from the boxes and from messages_.
class PostcodeWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  // Registered by address in init(), so it is emptied by assignment and must outlive the window
  // that reports to it.
  gui::RecordingMessages messages_;
  std::unique_ptr<gui::MainWindow> window_;

  // Starts a window whose settings name the given dictionary files.
  gui::MainWindow* Open(const QStringList& files) {
    // The settings must be on disk before Start(). Several files are joined with a semicolon; an
    // empty list leaves the value empty, which aNewUserWithTheInstalledDictionary uses to get the
    // default files.
    QFile ini(dir_->filePath(QStringLiteral("roviva.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return nullptr;
    ini.write(QStringLiteral("[roviva]\r\nPOSTCODE_DICTIONARY=%1\r\n").arg(files.join(';')).toUtf8());
    ini.close();
    window_ = std::make_unique<gui::MainWindow>();
    if (!window_->Start(testing::ContextAt(dir_->filePath(QStringLiteral("roviva"))))) return nullptr;
    window_->activateWindow();
    // Drops whatever starting the window reported, so the tests count only messages from their own
    // actions.
    messages_ = {};
    return window_.get();
  }
  gui::MainWindow* OpenWithFixture() {
    return Open({kData + QStringLiteral("/towns.zipcode"), kData + QStringLiteral("/offices.zipcode")});
  }
  template <typename W>
  W* Find(const char* name) const {
    // Matches both the type and the object name. A missing control ends the whole run with its
    // name instead of a null pointer failing later.
    W* w = window_->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  QLineEdit* Box(const char* name) const { return Find<QLineEdit>(name); }
  // The click is delivered before this returns, so the boxes can be compared right after it. When
  // a chooser opens, this returns only once the chooser has closed.
  void Press() { QTest::mouseClick(Find<QPushButton>("cmd_zip"), Qt::LeftButton); }
  // Leaves the postal-code box for the company box, as the tab key would.
  void LeaveZip() {
    // A closed chooser may leave the window inactive, and an inactive window gets no focus events.
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get())) qWarning("the window did not become active");
    // The box must hold the focus first, or moving to the company box would not count as leaving
    // it.
    Box("Txt_Zip")->setFocus(Qt::TabFocusReason);
    Box("Txt_office")->setFocus(Qt::TabFocusReason);
  }
  // Leaves the postal-code box and waits until the lookup that starts has ended; false when it never did.
  bool LeaveZipAndWait() {
    // wait() runs the event loop and accepts only a signal that arrives while it waits, so this
    // relies on the lookup ending after LeaveZip() has returned.
    QSignalSpy done(window_.get(), &gui::MainWindow::autoLookupDone);
    LeaveZip();
    return done.wait(5000);
  }

 private slots:
  void initTestCase() { paint::InstallFontSubstitutions(); }
  void init() {
    // Replacing the pointer also deletes the previous test's folder and everything in it.
    dir_ = std::make_unique<QTemporaryDir>();
    messages_ = {};
    gui::SetMessageService(&messages_);
    // The clipboard is shared by the whole process, so text left by one test would otherwise be
    // there for the next.
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() {
    // The chooser callback captures a test's locals by reference, and those are gone by now.
    gui::SetFileChooser({});
    // The window goes before the message service is unset, so anything it reports while closing
    // still reaches the recorder.
    window_.reset();
    gui::SetMessageService(nullptr);
  }

  void theButtonLooksUpEitherWay() {
    QVERIFY(OpenWithFixture());
    struct Case {
      QString zip, address, office;  // typed
      QString zipAfter, addressAfter, officeAfter;
    } const kCases[] = {
        {"1500002", "", "", "1500002", "東京都渋谷区渋谷", ""},
        {"〒１５０－０００２", " ", "", "〒１５０－０００２", "東京都渋谷区渋谷", ""},
        {"", "東京都千代田区丸の内1-2-3", "", "100-0005", "東京都千代田区丸の内1-2-3", ""},
        {"  ", "東京都千代田区丸ノ内一丁目", "", "100-0005", "東京都千代田区丸ノ内一丁目", ""},
        // A business code puts the company into an empty company box, and only there.
        {"1508510", "", "", "1508510", "東京都渋谷区渋谷２丁目２１−１", "（株）見本工業"},
        {"1508510", "", "別の会社", "1508510", "東京都渋谷区渋谷２丁目２１−１", "別の会社"},
        // A business's code only for that business.
        {"", "東京都渋谷区渋谷2-21-1", "", "150-0002", "東京都渋谷区渋谷2-21-1", ""},
    };
    // One window serves all the rows, so each row sets all three boxes. The messages are not
    // emptied between rows: one from an earlier row would fail the later ones too.
    for (const Case& c : kCases) {
      Box("Txt_Zip")->setText(c.zip);
      Box("Txt_Address_0")->setText(c.address);
      Box("Txt_office")->setText(c.office);
      Press();
      QCOMPARE(messages_.shown, QStringList());
      // A typed code stays exactly as typed, full-width digits and all, while a code found from an
      // address is written with a hyphen, such as 100-0005.
      QCOMPARE(Box("Txt_Zip")->text(), c.zipAfter);
      QCOMPARE(Box("Txt_Address_0")->text(), c.addressAfter);
      QCOMPARE(Box("Txt_office")->text(), c.officeAfter);
      // The focus ends in the address box whichever way the lookup went.
      QCOMPARE(QApplication::focusWidget(), Box("Txt_Address_0"));
    }
  }

  void updatingTheDictionaryBringsJapanPostsFilesIn() {
    QVERIFY(OpenWithFixture());
    QStringList asked;
    // Several chosen files come back as one string with a newline between the paths; here one file
    // that is accepted and one that is refused.
    gui::SetFileChooser([&](const gui::FileDialogRequest& r) {
      asked << r.title;
      return QStringList{kData + QStringLiteral("/japan_post/ken_all.zip"), kData + QStringLiteral("/towns.zipcode")}
          .join(QLatin1Char('\n'));
    });
    Find<QAction>("mnu_postcode_update")->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(messages_.shown.size(), 1);
    const QString told = messages_.shown.front();
    // What came in, what was refused and why, and the data now in use with its date.
    QVERIFY2(told.contains(QStringLiteral("ken_all.zip」を取り込みました（23 件、2024-08-30）")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("towns.zipcode」は取り込みません")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("使用中の郵便番号データ")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("ken_all.zip!KEN_ALL.CSV: 日本郵便の町域データ、23 件、2024-08-30")),
             qPrintable(told));
    QCOMPARE(messages_.icons.front(), gui::MessageIcon::Exclamation);
    // The accepted archive is copied into a folder beside the settings file.
    QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("roviva-postcode/ken_all.zip"))));
    // 住所検索 answers from the data brought in, both ways, the Kyoto street written or not.
    messages_ = {};
    struct Case {
      QString zip, address, zipAfter, addressAfter;
    } const kCases[] = {
        {"6020033", "", "6020033", "京都府京都市上京区今出川町"},
        {"", "京都府京都市下京区烏丸通七条下る東塩小路町", "600-8216", "京都府京都市下京区烏丸通七条下る東塩小路町"},
        {"", "京都府京都市上京区今出川町1", "602-0033", "京都府京都市上京区今出川町1"},
        {"1500002", "", "1500002", "東京都渋谷区渋谷"},  // the dictionary's own codes still answer
    };
    for (const Case& c : kCases) {
      Box("Txt_Zip")->setText(c.zip);
      Box("Txt_Address_0")->setText(c.address);
      Press();
      QCOMPARE(messages_.shown, QStringList());
      QCOMPARE(Box("Txt_Zip")->text(), c.zipAfter);
      QCOMPARE(Box("Txt_Address_0")->text(), c.addressAfter);
    }
    // Choosing nothing changes nothing.
    gui::SetFileChooser([](const gui::FileDialogRequest&) { return QString(); });
    // An empty string from the chooser stands for a cancelled dialog, so not even a summary is
    // shown.
    Find<QAction>("mnu_postcode_update")->trigger();
    QCOMPARE(messages_.shown, QStringList());
  }

  void theButtonSaysWhatItCannotDo() {
    QVERIFY(OpenWithFixture());
    // The message shows the code in its hyphenated form: 1234567 is reported as 123-4567, while
    // the box keeps what was typed.
    struct Case {
      QString zip, address, message;
    } const kCases[] = {
        {"1234567", "", "郵便番号「123-4567」は辞書にありません"},
        {"12-34", "", "郵便番号は７桁の数字で入力してください"},
        {"", "大阪府大阪市北区梅田", "この住所の郵便番号は辞書に見つかりません"},
        {"", "", "郵便番号を入力すると住所を、住所を入力すると郵便番号を検索できます"},
        {"1500002", "東京都", "住所を空にすると郵便番号から住所を、郵便番号を空にすると住所から郵便番号を検索できます"},
    };
    for (const Case& c : kCases) {
      messages_ = {};
      Box("Txt_Zip")->setText(c.zip);
      Box("Txt_Address_0")->setText(c.address);
      Press();
      QCOMPARE(messages_.shown, QStringList{c.message});
      QCOMPARE(Box("Txt_Zip")->text(), c.zip);
      QCOMPARE(Box("Txt_Address_0")->text(), c.address);
    }
  }

  void leavingTheCodeBoxFillsAnEmptyAddress() {
    QVERIFY(OpenWithFixture());
    Box("Txt_Zip")->setText("1500002");
    LeaveZip();
    // The focus rule answers later, from the event loop, so the comparison is retried until the
    // address arrives.
    QTRY_COMPARE(Box("Txt_Address_0")->text(), QStringLiteral("東京都渋谷区渋谷"));
    QVERIFY(messages_.shown.isEmpty());
    // An address already there stays; a code still being typed says nothing; an unknown one says so.
    Box("Txt_Zip")->setText("1000005");
    // Nothing is expected to change here, so a retried comparison would pass at once, before the
    // lookup had run. Waiting for its end makes the check mean something.
    QVERIFY(LeaveZipAndWait());
    QCOMPARE(Box("Txt_Address_0")->text(), QStringLiteral("東京都渋谷区渋谷"));
    Box("Txt_Address_0")->clear();
    Box("Txt_Zip")->setText("100");
    QVERIFY(LeaveZipAndWait());
    QVERIFY(messages_.shown.isEmpty());
    Box("Txt_Zip")->setText("9990000");
    LeaveZip();
    QTRY_COMPARE(messages_.shown, QStringList{"郵便番号「999-0000」は辞書にありません"});
    QVERIFY(Box("Txt_Address_0")->text().isEmpty());
  }

  void severalTownsOpenTheChooser() {
    QVERIFY(OpenWithFixture());
    QStringList shown;
    AnswerChooser([&](gui::CandidateChooser* chooser) {
      for (int i = 0; i < chooser->list()->count(); ++i) shown << chooser->list()->item(i)->text();
      // Rows count from 0, so this takes the second of the three towns.
      chooser->list()->setCurrentRow(1);
      chooser->accept();
    });
    Box("Txt_Zip")->setText("452-0961");
    Press();
    QCOMPARE(shown, (QStringList{"愛知県清須市春日明河原", "愛知県清須市春日一番割", "愛知県清須市春日須ケ田"}));
    QCOMPARE(Box("Txt_Address_0")->text(), QStringLiteral("愛知県清須市春日一番割"));

    // Several codes for one address, by the focus rule's sibling the button; cancelled, nothing changes.
    Box("Txt_Zip")->clear();
    Box("Txt_Address_0")->setText("愛知県清須市春日須ヶ田1");
    shown.clear();
    AnswerChooser([&](gui::CandidateChooser* chooser) {
      for (int i = 0; i < chooser->list()->count(); ++i) shown << chooser->list()->item(i)->text();
      chooser->reject();
    });
    Press();
    // Each line is the code, a full-width space and the town. The address was typed with a small ヶ
    // and still finds the town spelled with a large ケ.
    QCOMPARE(shown, (QStringList{"452-0961　愛知県清須市春日須ケ田", "452-0962　愛知県清須市春日須ケ田"}));
    QVERIFY(Box("Txt_Zip")->text().isEmpty());

    // Leaving the box opens it too; the keys choose a line and Enter takes it.
    Box("Txt_Address_0")->clear();
    Box("Txt_Zip")->setText("4520961");
    // The list starts on row 0, so two presses of Down reach row 2, the third town.
    AnswerChooser([](gui::CandidateChooser* chooser) {
      QTest::keyClick(chooser->list(), Qt::Key_Down);
      QTest::keyClick(chooser->list(), Qt::Key_Down);
      QTest::keyClick(chooser->list(), Qt::Key_Return);
    });
    LeaveZip();
    QTRY_COMPARE(Box("Txt_Address_0")->text(), QStringLiteral("愛知県清須市春日須ケ田"));
  }

  void theChooserStartsOnTheFirstLineAndEscapeCancels() {
    gui::CandidateChooser chooser(QStringLiteral("選んでください"), {"一", "二"});
    // Shown without exec(), so no modal loop starts and the keys can be sent from here directly.
    chooser.show();
    QCOMPARE(chooser.chosen(), 0);
    QTest::keyClick(chooser.list(), Qt::Key_Down);
    QCOMPARE(chooser.chosen(), 1);
    QTest::keyClick(&chooser, Qt::Key_Escape);
    QCOMPARE(chooser.result(), int(QDialog::Rejected));
  }

  void withoutADictionaryTheButtonTellsHowToGetOne() {
    // The folder is new and empty, so the named file cannot exist.
    QVERIFY(Open({dir_->filePath(QStringLiteral("none.zipcode"))}));
    Box("Txt_Zip")->setText("1500002");
    QVERIFY(LeaveZipAndWait());
    QVERIFY(messages_.shown.isEmpty());  // the focus rule says nothing, as without the add-in
    Press();
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].contains(QStringLiteral("sudo apt install skkdic-extra")));
    QVERIFY(messages_.shown[0].endsWith(gui::AddinMissingMessage()));
    // value(0) gives a default value when the list is empty, where indexing would abort the run.
    QCOMPARE(messages_.icons.value(0), gui::MessageIcon::Information);
  }

  void aDamagedDictionaryIsToldOnceAndUsed() {
    QVERIFY(Open({kData + QStringLiteral("/damaged.zipcode")}));
    Box("Txt_Zip")->setText("1000005");
    Press();
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].contains(QStringLiteral("7 行")));
    QCOMPARE(Box("Txt_Address_0")->text(), QStringLiteral("東京都千代田区丸の内"));
    // With both boxes filled the button would only explain how to search. Emptying the address
    // makes the second press a real lookup, and the message count must still be 1 after it.
    Box("Txt_Address_0")->clear();
    Press();
    QCOMPARE(messages_.shown.size(), 1);
  }

  void aNewUserWithTheInstalledDictionary() {
    // Skipped if even one of the default files is missing.
    for (const char* f : postcode::kDefaultFiles)
      if (!QFile::exists(QString::fromUtf8(f))) QSKIP("skkdic-extra is not installed");
    QVERIFY(Open({}));
    Box("Txt_Zip")->setText("1500002");
    LeaveZip();
    QTRY_COMPARE(Box("Txt_Address_0")->text(), QStringLiteral("東京都渋谷区渋谷"));
    // The code must be empty for the button to search from the address.
    Box("Txt_Zip")->clear();
    Box("Txt_Address_0")->setText("東京都千代田区丸の内1-2-3");
    Press();
    QCOMPARE(Box("Txt_Zip")->text(), QStringLiteral("100-0005"));
    QVERIFY(messages_.shown.isEmpty());
  }

  void theAddinWinsAndItsPrintedAnswerIsTaken() {
    QVERIFY(OpenWithFixture());
    // The add-in is created after the window has started, so the window has to find it at lookup
    // time, not only at start.
    QFile addin(dir_->filePath("zevid"));
    QVERIFY(addin.open(QIODevice::WriteOnly));
    addin.write("#!/bin/sh\nprintf '%s\\n' '〒150-0002東京都渋谷区渋谷2-21-1'\n");
    // Closing writes the script out, and Linux refuses to run a file that is still open for
    // writing.
    addin.close();
    addin.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Box("Txt_Zip")->setText("1500002");
    Press();
    // The house number 2-21-1 shows which source answered: for this code the dictionary gives only
    // 東京都渋谷区渋谷.
    QCOMPARE(Box("Txt_Address_0")->text(), QStringLiteral("東京都渋谷区渋谷2-21-1"));
    // What the clipboard held before the add-in ran is no answer of it.
    Box("Txt_Address_0")->clear();
    // Shaped like an add-in's answer, with a code and then text, so it would show up in the
    // address box if old clipboard text were taken.
    QGuiApplication::clipboard()->setText(QStringLiteral("〒999-9999ずっと前にコピーした文"));
    LeaveZip();
    QTRY_COMPARE(Box("Txt_Address_0")->text(), QStringLiteral("東京都渋谷区渋谷2-21-1"));
    QVERIFY(messages_.shown.isEmpty());
  }
};

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(PostcodeWindowTest)
#include "postcode_window_test.moc"
