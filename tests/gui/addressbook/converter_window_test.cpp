/*
 * Drives the window that turns free text into the address book's CSV, through its real controls,
 * and checks labels, messages and the bytes of the work file. A fresh folder and window are made
 * for each test. The folder object stands in for the user: it hands over the next file chosen,
 * answers the questions and records what was asked and shown, so replies must be set before the
 * click that needs them. The tests go from the sample panes to whole files, then to replacing or
 * appending, a long run, bad sources and the way in from the main menu.
 */
#include "gui/addressbook/converter_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/addressbook/text_converter.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"
#include "core/text/file_text.h"
#include "gui/addressbook/book_question.h"
#include "gui/main/main_window.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "paint/fonts.h"
#include "paint/qt_text.h"
#include "tests/support/window_test_support.h"

using namespace roviva;
using gui::ConverterWindow;

namespace {

// Bytes of no text encoding: NUL bytes and an unpaired UTF-16 mark.
constexpr char kBinary[] = "\x00\x01\xff\xfe\x00\x00garbage";

// Qt takes a std::u32string here, so the view is copied into one first.
QString Q(text::TextView t) {
  return QString::fromStdU32String(std::u32string(t));
}

}  // namespace

class ConverterWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::WindowTestFolder> folder_;
  setup::RunContext context_;
  std::unique_ptr<ConverterWindow> window_;

  // Stops the whole run when a control is missing or of another type, so callers may use the
  // result without a null check.
  template <typename W>
  W* Find(const char* name) const {
    W* w = window_->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  // The click is delivered directly and the conversion runs inside it, so results can be checked
  // on the next line.
  void Run() { QTest::mouseClick(Find<QPushButton>("cmd_run"), Qt::LeftButton); }

 private slots:
  // Runs once, ahead of the first init, so the substitutions are in place before a window is
  // built.
  void initTestCase() { paint::InstallFontSubstitutions(); }
  void init() {
    folder_ = std::make_unique<testing::WindowTestFolder>();
    window_ = std::make_unique<ConverterWindow>(context_);
  }
  // The window goes first, so it does not outlive the folder whose files and replies it works
  // with.
  void cleanup() {
    window_.reset();
    folder_.reset();
  }

  void opensWithTheSampleAndItsConversion() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("テキストＣＳＶ変換"));
    QCOMPARE(window_->size(), QSize(584, 389));  // 8760 × 5835 twips
    QCOMPARE(Find<QPushButton>("cmd_run")->text(), QStringLiteral("元TEXTﾌｧｲﾙを自動解析し、CSVファイルに一括変換－＞"));
    QCOMPARE(Find<QLineEdit>("txt_csv")->text(), QStringLiteral("roviva.csv"));
    QVERIFY(!Find<QLineEdit>("txt_csv")->isEnabled());
    QCOMPARE(Find<QLabel>("lbl_ninzu")->text(), QStringLiteral("変換人数："));
    QCOMPARE(Find<QPushButton>("cmd_conv")->text(), QStringLiteral("→"));
    QCOMPARE(Find<QLabel>("Label3_1")->text(),
             QStringLiteral("変換元TEXTの条件１：１人分のデータが空白行で区切られていること"));
    QCOMPARE(Find<QWidget>("cmd_run")->nextInFocusChain()->objectName(), QStringLiteral("Text1"));
    // Geometry from twips at 15 a pixel, relative to the containing frame.
    struct Place {
      const char* name;
      QRect rect;
    };
    const Place places[] = {{"cmd_run", {20, 20, 437, 29}}, {"txt_csv", {470, 22, 85, 27}},
                            {"Frame2", {8, 82, 567, 303}},  {"Frame1", {4, 104, 559, 193}},
                            {"Text1", {8, 40, 229, 143}},   {"cmd_conv", {242, 100, 27, 25}},
                            {"Text2", {274, 38, 277, 145}}, {"Label1_0", {36, 18, 159, 18}}};
    for (const Place& p : places) QCOMPARE(Find<QWidget>(p.name)->geometry(), p.rect);

    // The text box gives its line ends back as a bare LF, so the sample's CR LF is reduced before
    // comparing.
    QCOMPARE(Find<QPlainTextEdit>("Text1")->toPlainText(),
             QString(Q(addressbook::kConverterSample)).replace("\r\n", "\n"));
    const QStringList rows = Find<QPlainTextEdit>("Text2")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), 4);  // heading, two people, the final line end
    QCOMPARE(rows[0], Q(addressbook::AddressBookHeading));
    // 25 commas make 26 columns; a person with few details still gets the full row.
    for (const QString& r : rows.mid(1, 2)) QCOMPARE(r.count(QLatin1Char(',')), 25);
    QVERIFY(rows[1].contains(QStringLiteral("山田太郎")) && rows[1].contains(QStringLiteral("山田商事")));
    QVERIFY(rows[2].contains(QStringLiteral("鈴木はなこ")) && rows[2].contains(QStringLiteral("111-2222")));
    QCOMPARE(rows[3], QString());
  }

  void theArrowConvertsTheEditedSample() {
    QPlainTextEdit* sample = Find<QPlainTextEdit>("Text1");
    sample->clear();
    // Typed as the input method delivers it: words whole, line ends by the Return key.
    const QStringList typed{QStringLiteral("山田太郎"), {}, {}, {}, QStringLiteral("鈴木はなこ"), QStringLiteral("  "),
                            QStringLiteral("佐藤一郎")};
    for (const QString& line : typed) {
      // The first line is recognised by its text, not its position, so that name must not occur
      // again in the list or its line end would be left out.
      if (line != typed.first()) QTest::keyClick(sample, Qt::Key_Return);
      sample->insertPlainText(line);
    }
    QTest::mouseClick(Find<QPushButton>("cmd_conv"), Qt::LeftButton);
    const QStringList rows = Find<QPlainTextEdit>("Text2")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), 5);  // blank lines make no rows; the last person needs no blank line after it
    QVERIFY(rows[3].contains(QStringLiteral("佐藤一郎")));
  }

  void convertsAFileAndCountsThePeople() {
    // Three blocks, three people: the company line and the name below it belong to one person, two
    // blank lines separate like one, and the last block ends without a line end.
    const QString source = folder_->Write(
        "people.txt",
        QStringLiteral("山田商事\n山田太郎\nTEL 03-1111-2222\n\n\n鈴木はなこ\n〒111-2222\n\n佐藤一郎").toUtf8());
    folder_->ChooseNext(source);
    Run();
    QCOMPARE(folder_->requests.size(), 1);
    QCOMPARE(folder_->requests[0].title, QString());
    QCOMPARE(folder_->requests[0].filters.value(0), QStringLiteral("テキスト (*.txt)"));
    QCOMPARE(folder_->messages.shown, QStringList{QStringLiteral("ＣＳＶファイル「roviva.csv」書き出し完了")});
    QCOMPARE(Find<QLabel>("lbl_ninzu")->text(), QStringLiteral("変換人数：3人"));
    const QList<QByteArray> lines = folder_->WorkFileBytes().split('\n');
    QCOMPARE(lines.size(), 5);  // heading, three rows, nothing after the last CR LF
    for (const QByteArray& l : lines.mid(0, 4)) QVERIFY(l.endsWith('\r'));
    for (const QByteArray& l : lines.mid(1, 3)) QCOMPARE(l.count(','), 25);
    QVERIFY(window_->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The next dialog is titled with the source chosen last; a cancel changes nothing.
    folder_->ChooseNext(QString());
    folder_->messages.shown.clear();
    Run();
    QCOMPARE(folder_->requests[1].title, source);
    QCOMPARE(folder_->messages.shown, QStringList());
    QCOMPARE(Find<QLabel>("lbl_ninzu")->text(), QStringLiteral("変換人数：3人"));

    // A source of blank lines never empties a book that holds people; the count and a message say so.
    const QByteArray three = folder_->WorkFileBytes();
    // The file has lines but nobody in it, so the count drops to 0 while the book's three rows
    // must stay byte for byte.
    folder_->ChooseNext(folder_->Write("blank.txt", "\n  \n\n"));
    folder_->messages.shown.clear();
    Run();
    QCOMPARE(Find<QLabel>("lbl_ninzu")->text(), QStringLiteral("変換人数：0人"));
    QVERIFY(folder_->messages.shown.contains(paint::ToQString(addressbook::kNoPeopleInSource)));
    QCOMPARE(folder_->WorkFileBytes(), three);
    // Into a book of nobody it writes the heading alone.
    folder_->Write("roviva.csv", "");
    folder_->ChooseNext(folder_->Write("blank.txt", "\n  \n\n"));
    Run();
    const std::string heading = text::EncodeForFile(text::Text(addressbook::AddressBookHeading) + U"\r\n");
    QCOMPARE(folder_->WorkFileBytes(), QByteArray::fromStdString(heading));
  }

  void aBookWithPeopleIsReplacedOrAppendedToOnlyWhenTheUserSaysSo() {
    const QString source = folder_->Write("people.txt", QStringLiteral("山田太郎\nTEL 03-1111-2222\n").toUtf8());
    folder_->ChooseNext(source);
    Run();  // no book yet: no question
    QCOMPARE(folder_->messages.shown, QStringList{QStringLiteral("ＣＳＶファイル「roviva.csv」書き出し完了")});
    const QByteArray one = folder_->WorkFileBytes();
    // Clears the recorded messages and the replies together, so the checks below see this run
    // alone. The choice is the index of the button in the question.
    folder_->messages = {};
    folder_->messages.choice = 2;  // キャンセル
    Run();
    QCOMPARE(folder_->messages.shown, QStringList{QString::fromUtf16(gui::kBookQuestion)});
    QCOMPARE(folder_->messages.choices.value(0), QStringList({"置き換え", "追加", "キャンセル"}));
    QCOMPARE(folder_->WorkFileBytes(), one);
    // A cancel has to come before the backup is made, not just before the book is written.
    QVERIFY(!QFile::exists(folder_->Path("roviva.csv.bak")));
    folder_->messages.choice = 1;  // 追加
    Run();
    // The heading, the old row and the appended one make three line ends, while the label counts
    // just the person this run added.
    QCOMPARE(folder_->WorkFileBytes().count('\n'), 3);
    QCOMPARE(Find<QLabel>("lbl_ninzu")->text(), QStringLiteral("変換人数：1人"));
    QFile backup(folder_->Path("roviva.csv.bak"));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    // The backup holds the book as it was before the append, with one person.
    QCOMPARE(backup.readAll(), one);
    folder_->messages.choice = 0;  // 置き換え
    Run();
    QCOMPARE(folder_->WorkFileBytes(), one);
  }

  // An append asks about the people the book holds already, as the book window's does: 追加しない
  // appends the others and says how many were left out, 追加する appends everybody; a text of nobody
  // new leaves the book as it was and says so.
  void anAppendAsksAboutThePeopleAlreadyInTheBook() {
    const QString first =
        folder_->Write("first.txt", QStringLiteral("山田太郎\n〒100-0001\n東京都千代田区1\n").toUtf8());
    folder_->ChooseNext(first);
    Run();
    const QByteArray one = folder_->WorkFileBytes();
    const QString source = folder_->Write(
        "people.txt",
        QStringLiteral("佐藤次郎\n〒060-0000\n札幌市1\n\n山田太郎\n〒100-0001\n東京都千代田区1\n").toUtf8());
    const QString question = QStringLiteral(
        "読み込んだ2人のうち1人は、すでに住所録にいます（氏名と住所、または氏名と郵便番号が同じ）：\r\n"
        "山田太郎（〒100-0001 東京都千代田区1）\r\n\r\nこの1人は追加しないでおきますか？");
    for (const int answer : {0, 1}) {  // 追加しない, 追加する
      // Both passes start from the book of one person, or the second would count the first one's
      // additions.
      folder_->Write("roviva.csv", one);
      folder_->messages = {};
      // The replies are used up in order, one a question. Three messages are expected: replace or
      // append, the question about 山田太郎, and the result.
      folder_->messages.choiceReplies = {1, answer};  // 追加, then the question about 山田太郎
      folder_->ChooseNext(source);
      Run();
      QCOMPARE(folder_->messages.shown.size(), 3);
      QCOMPARE(folder_->messages.shown[1], question);
      QCOMPARE(folder_->messages.choices.value(1),
               (QStringList{QStringLiteral("追加しない"), QStringLiteral("追加する")}));
      QCOMPARE(
          folder_->messages.shown[2],
          answer == 0
              ? QStringLiteral("ＣＳＶファイル「roviva.csv」書き出し完了\r\nすでに住所録にいた1人は追加していません。")
              : QStringLiteral("ＣＳＶファイル「roviva.csv」書き出し完了"));
      // The work file is in CP932, so it is decoded before names are counted. Leaving him out
      // gives 山田太郎 once and a label of 1; adding him gives two of him and a label of 2.
      const QString book = QString::fromStdU32String(text::DecodeCp932(folder_->WorkFileBytes().toStdString()).text);
      QCOMPARE(book.count(QStringLiteral("山田太郎")), answer == 0 ? 1 : 2);
      QCOMPARE(book.count(QStringLiteral("佐藤次郎")), 1);
      QCOMPARE(Find<QLabel>("lbl_ninzu")->text(),
               answer == 0 ? QStringLiteral("変換人数：1人") : QStringLiteral("変換人数：2人"));
    }
    // Nobody new: nothing written, no backup made, and the count says none.
    folder_->Write("roviva.csv", one);
    // An append makes a backup, so the one from the loop has to go before its absence can prove
    // anything.
    QFile::remove(folder_->Path("roviva.csv.bak"));
    folder_->messages = {};
    folder_->messages.choiceReplies = {1, 0};
    folder_->ChooseNext(first);
    Run();
    QCOMPARE(folder_->messages.shown.value(2),
             QStringLiteral("変換した1人は全員すでに住所録にいるため、ＣＳＶファイルには誰も追加していません。"));
    QCOMPARE(folder_->WorkFileBytes(), one);
    QVERIFY(!QFile::exists(folder_->Path("roviva.csv.bak")));
    QCOMPARE(Find<QLabel>("lbl_ninzu")->text(), QStringLiteral("変換人数：0人"));
  }

  void aLongConversionKeepsTheWindowAliveAndClosed() {
    QByteArray text;
    for (int i = 1; i <= 3000; ++i) text += "株式会社山田" + QByteArray::number(i) + "\n山田太郎\nTEL 03-1111-2222\n\n";
    const QString source = folder_->Write("many.txt", text);
    window_->show();
    // Seen from inside the run: events still arrive, the window refuses input and closing.
    struct Seen {
      bool enabled;
      bool waitCursor;
      bool visible;
      QString count;
    };
    QList<Seen> seen;
    QTimer tick;
    // A timer of 0 ms fires whenever events are processed, so it ticks during the run just when
    // the conversion lets events through. A tick outside the run would record an enabled window
    // and fail below.
    connect(&tick, &QTimer::timeout, this, [&] {
      seen << Seen{window_->isEnabled(), QApplication::overrideCursor() != nullptr, window_->isVisible(),
                   Find<QLabel>("lbl_ninzu")->text()};
      // Tries both ways out, the close event and the dialog's reject. Visibility was recorded
      // before these calls, so a window that gave in shows up at the next tick or in the last
      // check.
      window_->close();
      window_->reject();
    });
    tick.start(0);
    folder_->ChooseNext(source);
    Run();
    tick.stop();
    QVERIFY(!seen.isEmpty());
    for (const Seen& s : seen) {
      QVERIFY(!s.enabled && s.waitCursor && s.visible);
    }
    QCOMPARE(Find<QLabel>("lbl_ninzu")->text(), QStringLiteral("変換人数：3000人"));
    QVERIFY(window_->isEnabled() && window_->isVisible());
  }

  void aBadSourceIsReportedAndKeepsTheWorkFile() {
    const QByteArray before = QByteArray("old\r\n");
    folder_->Write(addressbook::kWorkFileName, before);
    // The relative name relies on the test folder being the current directory. A folder named like
    // a text file must be refused as a missing source.
    QDir().mkdir(QStringLiteral("folder.txt"));
    struct Case {
      QString path;
      QString message;  // empty: the core's own message
    };
    // The binary source contains NUL bytes, so its length is passed explicitly; the 1 taken off is
    // the literal's own closing NUL.
    const Case cases[] = {
        {folder_->Path("missing.txt"), Q(addressbook::kConvertSourceMissing)},
        {folder_->Path("folder.txt"), Q(addressbook::kConvertSourceMissing)},
        {folder_->Write("binary.txt", QByteArray::fromRawData(kBinary, sizeof kBinary - 1)), QString()},
    };
    for (const Case& c : cases) {
      folder_->messages.shown.clear();
      folder_->ChooseNext(c.path);
      Run();
      // Exactly one message: the failure, with no completion after it. For the binary file its
      // wording is left open.
      QCOMPARE(folder_->messages.shown.size(), 1);
      if (!c.message.isEmpty()) QCOMPARE(folder_->messages.shown[0], c.message);
      QVERIFY(!folder_->messages.shown[0].contains(QStringLiteral("書き出し完了")));
      QCOMPARE(folder_->WorkFileBytes(), before);
      QVERIFY(window_->isEnabled());
    }
  }

  void theMenuOpensTheWindowModally() {
    // The main window makes a converter of its own, so the one from init is dropped first; cleanup
    // copes with the empty pointer.
    window_.reset();
    auto main = std::make_unique<gui::MainWindow>();
    main->show();
    QString name;
    QString converted;
    // Has to be set up before the trigger, which does not return until the modal window closes.
    // The values are copied out here because the checks come after the reject, when the dialog may
    // be gone.
    testing::WhenModalShown(this, [&](QDialog* w) {
      name = w->objectName();
      converted = w->findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->toPlainText();
      w->reject();
    });
    main->findChild<QAction*>(QStringLiteral("mnu_txt2csv"))->trigger();
    QCOMPARE(name, QStringLiteral("roviva1"));
    QVERIFY(converted.startsWith(Q(addressbook::AddressBookHeading)));
  }
};

QTEST_MAIN(ConverterWindowTest)
#include "converter_window_test.moc"
