// A season as a new user walks through it, with every click and key counted: the sender typed, 120
// people from a Google export and 6 vCards from a handset read into the book, the postal codes the dictionary
// disputes corrected, three people marked 喪中, the cards printed as one job on a printer of a
// scheduler of the test's own, then the cards that came marked 受 one after another.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <clocale>
#include <functional>
#include <memory>

#include "core/addressbook/season.h"
#include "core/postcode/shared_dictionary.h"
#include "core/setup/run_context.h"
#include "gui/addressbook/address_list_window.h"
#include "gui/addressbook/batch_pick_dialog.h"
#include "gui/addressbook/book_model.h"
#include "gui/addressbook/tick_delegate.h"
#include "gui/main/main_window.h"
#include "gui/main/qt_translations.h"
#include "gui/platform/default_printer.h"
#include "gui/platform/file_dialog.h"
#include "gui/print/printer_box.h"
#include "paint/fonts.h"
#include "tests/support/recording_messages.h"

using namespace roviva;
using gui::BookTableModel;

namespace {

struct Town {
  const char *zip, *prefecture, *city, *town;
};
constexpr Town kTowns[] = {
    {"1000005", "東京都", "千代田区", "丸の内"}, {"1500002", "東京都", "渋谷区", "渋谷"},
    {"1600022", "東京都", "新宿区", "新宿"},     {"1700013", "東京都", "豊島区", "東池袋"},
    {"1130033", "東京都", "文京区", "本郷"},     {"1040061", "東京都", "中央区", "銀座"},
    {"1110032", "東京都", "台東区", "浅草"},     {"1530064", "東京都", "目黒区", "下目黒"},
    {"1560043", "東京都", "世田谷区", "松原"},   {"2310023", "神奈川県", "横浜市中区", "山下町"},
};
// Twelve family names and ten given names, with their readings: 120 people, each name once.
constexpr const char* kFamilies[][2] = {{"佐藤", "さとう"},   {"鈴木", "すずき"},   {"高橋", "たかはし"},
                                        {"田中", "たなか"},   {"伊藤", "いとう"},   {"渡辺", "わたなべ"},
                                        {"山本", "やまもと"}, {"中村", "なかむら"}, {"小林", "こばやし"},
                                        {"加藤", "かとう"},   {"吉田", "よしだ"},   {"山田", "やまだ"}};
constexpr const char* kGiven[][2] = {{"太郎", "たろう"},   {"花子", "はなこ"}, {"一郎", "いちろう"}, {"美咲", "みさき"},
                                     {"健太", "けんた"},   {"由美", "ゆみ"},   {"翔", "しょう"},     {"陽子", "ようこ"},
                                     {"大輔", "だいすけ"}, {"恵", "めぐみ"}};
// People 10, 50 and 90 have another town's code; 33 and 77 no address at all.
bool WrongCode(int i) {
  return i == 10 || i == 50 || i == 90;
}
bool NoAddress(int i) {
  return i == 33 || i == 77;
}
QString Katakana(const QString& hiragana) {
  QString k = hiragana;
  for (QChar& c : k)
    if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) c = QChar(c.unicode() + 0x60);
  return k;
}

}  // namespace

class SeasonWalkTest : public QObject {
  Q_OBJECT

 public:
  bool japanese = false;  // the walk runs under ja_JP.UTF-8

 private:
  QTemporaryDir dir_;
  gui::RecordingMessages messages_;
  int clicks_ = 0, keys_ = 0;

  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  template <typename W>
  static W* Child(QObject* in, const char* name) {
    W* w = in->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  void Click(QWidget* w, QPoint at = {}) {
    ++clicks_;
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
  }
  void Key(QWidget* w, Qt::Key key) {
    ++keys_;
    QTest::keyClick(w, key);
  }
  // Types kana as the input method takes them: about two keys a kana in romaji.
  void TypeKana(QLineEdit* box, const QString& kana) {
    keys_ += 2 * static_cast<int>(kana.size());
    box->insert(kana);
  }
  // A question or message answered: the default by Enter, another button by a click.
  void Answered(bool byEnter) { ++(byEnter ? keys_ : clicks_); }

  QString GoogleExport() const {
    QString csv = QStringLiteral(
        "Last Name,First Name,Phonetic Last Name,Phonetic First Name,Address 1 - Postal Code,Address 1 - Region,"
        "Address 1 - City,Address 1 - Street,Phone 1 - Label,Phone 1 - Value\r\n");
    int i = 0;
    for (const auto& f : kFamilies)
      for (const auto& g : kGiven) {
        ++i;
        const Town& t = kTowns[i % std::size(kTowns)];
        const Town& code = WrongCode(i) ? kTowns[(i + 3) % std::size(kTowns)] : t;
        QStringList row{QString::fromUtf8(f[0]), QString::fromUtf8(g[0]), Katakana(QString::fromUtf8(f[1])),
                        Katakana(QString::fromUtf8(g[1]))};
        if (NoAddress(i))
          row << QString() << QString() << QString() << QString();
        else
          row << QString::fromLatin1(code.zip).insert(3, QLatin1Char('-')) << QString::fromUtf8(t.prefecture)
              << QString::fromUtf8(t.city)
              << QString::fromUtf8(t.town) + QStringLiteral("%1-%2-%3").arg(i % 9 + 1).arg(i % 5 + 1).arg(i % 7 + 1);
        row << QStringLiteral("Mobile") << QStringLiteral("090-0000-%1").arg(i, 4, 10, QLatin1Char('0'));
        csv += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
      }
    return csv;
  }
  // Six cards from a handset: four people, a company, and 佐藤 太郎 again (the Google export has him).
  static QString HandsetCards() {
    const char* people[][5] = {{"木村", "拓也", "1000005", "丸の内2-2-2", "千代田区"},
                               {"林", "真理", "1500002", "渋谷3-3-3", "渋谷区"},
                               {"清水", "健", "1600022", "新宿4-4-4", "新宿区"},
                               {"山口", "愛", "1700013", "東池袋5-5-5", "豊島区"},
                               {"佐藤", "太郎", "1500002", "渋谷2-2-2", "渋谷区"}};
    QString v;
    for (const auto& p : people)
      v += QStringLiteral(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2;;;\r\nFN:%1 %2\r\n"
               "ADR;TYPE=HOME:;;%4;%5;東京都;%3;\r\nEND:VCARD\r\n")
               .arg(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromLatin1(p[2]),
                    QString::fromUtf8(p[3]), QString::fromUtf8(p[4]));
    v += QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:株式会社テスト商事\r\n"
        "ORG:株式会社テスト商事\r\nADR;TYPE=WORK:;;東京都中央区銀座9-9-9;;;104-0061;\r\n"
        "END:VCARD\r\n");
    return v;
  }

 private slots:
  // Starts as the program does: Qt's dialogs in Japanese, the fonts substituted.
  void initTestCase() {
    gui::InstallQtTranslations(*QCoreApplication::instance());
    paint::InstallFontSubstitutions();
    if (japanese)
      QCOMPARE(QLocale::system().language(), QLocale::Japanese);
    else
      qInfo("The walk runs in the locale it was given: ja_JP.UTF-8 is not installed (scripts/setup makes it)");
  }

  void aSeasonWalkedThroughAsANewUser() {
    const QString out = qEnvironmentVariable("ROVIVA_PRIVATE_CUPS");
    if (out.isEmpty()) QSKIP("needs the private scheduler");
    gui::SetMessageService(&messages_);
    const QString google = Path("contacts.csv"), cards = Path("handset.vcf"), dictionary = Path("towns.zipcode");
    auto write = [](const QString& path, const QString& text) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(text.toUtf8());
    };
    write(google, GoogleExport());
    write(cards, HandsetCards());
    QString towns = QStringLiteral(";; -*- coding: utf-8 -*-\n");
    for (const Town& t : kTowns)
      towns += QString::fromLatin1(t.zip) + QStringLiteral(" /") + QString::fromUtf8(t.prefecture) +
               QString::fromUtf8(t.city) + QString::fromUtf8(t.town) + QStringLiteral("/\n");
    write(dictionary, towns);

    gui::MainWindow main;
    QVERIFY(main.Start(setup::MakeRunContext(Path("roviva").toStdString(), "", setup::HomeFoldersFromEnvironment())));
    // First the sender, over the first start's texts: a click into each box, its reading typed.
    const struct {
      const char* box;
      const char* text;
      int keys;
    } sender[] = {{"txt_S_name", "鈴木 一郎", 16},
                  {"txt_S_zip", "105-0011", 8},
                  {"txt_S_address_0", "東京都港区芝公園1-2-3", 40},
                  {"txt_S_address_1", "", 2}};
    for (const auto& b : sender) {
      auto* box = Child<QLineEdit>(&main, b.box);
      Click(box);
      keys_ += b.keys;  // the reading in romaji, and Ctrl+A with Delete over the old text
      box->setText(QString::fromUtf8(b.text));
    }
    postcode::DictionaryLoader loader;
    loader.Start({dictionary.toStdString()});
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    gui::AddressListWindow book(main.Context(), &main, &main);
    book.UseDictionary(&loader);
    ++clicks_;  // the menu CSVﾌｧｲﾙから住所選択
    book.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book));
    QTableView* table = book.list();
    BookTableModel* model = book.model();
    auto* find = Child<QLineEdit>(&book, "txt_find");

    // Reading: the file dialog is a click on the file and one on 開く.
    auto read = [&](const QString& file) {
      gui::SetFileChooser([&](const gui::FileDialogRequest&) {
        clicks_ += 2;
        return file;
      });
      Click(Child<QPushButton>(&book, "cmd_read"));
    };
    read(google);
    Answered(true);  // 「contacts.csv」から120人を読み込みました。
    QCOMPARE(model->rowCount(), 120);
    messages_.choiceReplies = {1, 0};  // 追加 (Enter), then 追加しない for 佐藤 太郎 (Enter)
    read(cards);
    Answered(true);
    Answered(true);
    Answered(true);  // the count
    QCOMPARE(model->rowCount(), 125);
    QVERIFY(messages_.shown.last().contains(QStringLiteral("住所録に5人を追加しました")));

    // The postal codes the dictionary disputes: 印刷… names them (確認…), the table's menu corrects them.
    QTRY_VERIFY_WITH_TIMEOUT(!book.checking(), 20000);
    QCOMPARE(model->findingCount(), std::size_t{3});
    ++clicks_;       // 印刷…
    clicks_ += 2;    // 確認…, and キャンセル of the question
    Answered(true);  // the list of names
    for (const int i : {10, 50, 90}) {
      const auto& f = kFamilies[(i - 1) / 10];
      const auto& g = kGiven[(i - 1) % 10];
      find->clear();
      Click(find);
      TypeKana(find, QString::fromUtf8(f[1]) + QString::fromUtf8(g[1]));
      QCOMPARE(model->rowCount(), 1);
      const std::size_t person = static_cast<std::size_t>(model->PersonAt(0));
      const bookcheck::Finding* finding = model->FindingOf(person);
      QVERIFY(finding && !finding->suggestions.empty());
      clicks_ += 2;  // the context menu and its entry 「郵便番号を … にする」
      QVERIFY(book.TakeSuggestedCode(person, finding->suggestions.front()));
    }
    QCOMPARE(model->findingCount(), std::size_t{0});

    // 喪中: find the person, one click on the box.
    for (const char* kana : {"たかはしはなこ", "なかむらいちろう", "かとうみさき"}) {
      Click(find);
      ++keys_;  // Ctrl+A, so the new name replaces the last
      find->clear();
      TypeKana(find, QString::fromUtf8(kana));
      QCOMPARE(model->rowCount(), 1);
      const QModelIndex box = model->index(0, BookTableModel::MourningColumn);
      Click(table->viewport(), gui::TickDelegate::TickRect(table->visualRect(box), table).center());
      QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int{Qt::Checked});
    }

    // The season's cards, as one job on the printer roviva_two: 125 less 3 in mourning, less 2 without an address.
    Click(find);
    ++keys_;  // Esc empties the search
    find->clear();
    QCOMPARE(model->rowCount(), 125);
    int cardsAsked = -1;
    book.SetPickHook([&](gui::BatchPickDialog& d) {
      cardsAsked = static_cast<int>(d.selection().people.size());
      QTimer::singleShot(0, &d, [&d, this] { Click(d.okButton()); });
    });
    QTimer boxes;
    connect(&boxes, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<gui::PrinterBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      boxes.stop();
      auto* printers = Child<QComboBox>(box, "Combo1");
      clicks_ += 2;  // open the list, pick roviva_two
      printers->setCurrentIndex(printers->findText(QStringLiteral("roviva_two")));
      emit printers->activated(printers->currentIndex());
      Click(Child<QPushButton>(box, "cmd_run_1"));
    });
    boxes.start(5);
    messages_.replies = {true, true};  // 120枚を『roviva_two』で印刷します (a click on OK); 送 for them (Enter)
    Click(Child<QPushButton>(&book, "cmd_print"));
    Answered(false);
    Answered(true);  // the summary
    Answered(true);
    QCOMPARE(cardsAsked, 120);
    QVERIFY2(messages_.shown.join(QLatin1Char('\n')).contains(QStringLiteral("120枚を『roviva_two』で印刷します")),
             qPrintable(messages_.shown.join(QLatin1Char('\n'))));
    QFile job(out + QStringLiteral("/roviva_two"));
    QTRY_VERIFY_WITH_TIMEOUT(job.size() > 0, 30000);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
      QProcess p;
      p.start(QStringLiteral("pdfinfo"), {job.fileName()});
      QVERIFY(p.waitForFinished(20000));
      QVERIFY(
          QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+120"))));
    }

    // The cards that came: in the box of received cards, a name's reading and Enter each.
    const int keysBefore = keys_;
    auto* received = Child<QLineEdit>(&book, "txt_received");
    Click(received);
    int marked = 0;
    for (int i = 1; i <= 120 && marked < 30; i += 3) {
      if (WrongCode(i) || NoAddress(i)) continue;
      const auto& f = kFamilies[(i - 1) / 10];
      const auto& g = kGiven[(i - 1) % 10];
      TypeKana(received, QString::fromUtf8(f[1]) + QString::fromUtf8(g[1]));
      Key(received, Qt::Key_Return);
      ++marked;
    }
    const int season = book.season();
    int sent = 0, got = 0;
    for (std::size_t p = 0; p < book.book().size(); ++p) {
      const addressbook::SeasonMarks m = addressbook::SeasonOf(book.book().Person(p), season, season);
      sent += m.sent;
      got += m.received;
    }
    QCOMPARE(sent, 120);
    QCOMPARE(got, 30);
    Click(Child<QPushButton>(&book, "cmd_cancel"));
    QDir::setCurrent(old);
    qInfo("The season walked through: %d clicks and %d keys (%d of the keys for the 30 cards that came)", clicks_,
          keys_, keys_ - keysBefore);
    gui::SetFileChooser({});
    gui::SetMessageService(nullptr);
  }
};

// Walks under ja_JP.UTF-8, as a Japanese user's desktop runs the program, where that locale is installed.
int main(int argc, char** argv) {
  const bool japanese = std::setlocale(LC_ALL, "ja_JP.UTF-8") != nullptr;
  if (japanese) {
    // Qt reads the locale from the environment when the application starts.
    for (const char* name : {"LC_ALL", "LANG"}) qputenv(name, "ja_JP.UTF-8");
    qputenv("LANGUAGE", "ja");
  }
  QApplication app(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  SeasonWalkTest walk;
  walk.japanese = japanese;
  return QTest::qExec(&walk, argc, argv);
}

#include "season_walk_test.moc"
