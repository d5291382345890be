#include "gui/addressbook/address_list_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/addressbook/address_list.h"
#include "core/addressbook/work_file.h"
#include "core/text/file_text.h"
#include "gui/main/main_window.h"
#include "gui/main/miniature_label.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "paint/fonts.h"
#include "tests/support/window_test_support.h"

using namespace roviva;
using addressfiles::AddressListWindow;

namespace {

QString Q(text::TextView t) {
  return QString::fromStdU32String(std::u32string(t));
}

// Returns a work-file row of 21 quoted fields with the given fields filled.
QString Row(std::initializer_list<std::pair<int, QString>> fields) {
  QStringList f(21);
  for (const auto& [n, v] : fields) f[n - 1] = v;
  return QLatin1Char('"') + f.join(QStringLiteral("\",\"")) + QLatin1Char('"');
}

}  // namespace

class AddressListWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::WindowTestFolder> folder_;
  std::unique_ptr<app::MainWindow> main_;
  std::unique_ptr<AddressListWindow> window_;

  // Writes the work file in code page 932 with CR LF: the heading, then the rows.
  void WriteWorkFile(const QStringList& rows) {
    QString all = Q(addressfiles::AddressBookHeading) + QStringLiteral("\r\n");
    for (const QString& r : rows) all += r + QStringLiteral("\r\n");
    folder_->Write(addressfiles::kWorkFileName, QByteArray::fromStdString(text::EncodeForFile(all.toStdU32String())));
  }
  AddressListWindow* Open() {
    main_ = std::make_unique<app::MainWindow>();
    window_ = std::make_unique<AddressListWindow>(main_.get());
    return window_.get();
  }
  template <typename W>
  W* Find(QWidget* in, const char* name) const {
    W* w = in->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  QStringList Lines() const {
    QStringList l;
    for (int i = 0; i < window_->list()->count(); ++i) l << window_->list()->item(i)->text();
    return l;
  }
  void DoubleClick(int row) {
    QListWidget* list = window_->list();
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A double-click as the system delivers it: a press first, then the double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

 private slots:
  void initTestCase() { app::InstallFontSubstitutions(); }
  void init() { folder_ = std::make_unique<testing::WindowTestFolder>(); }
  void cleanup() {
    window_.reset();
    main_.reset();
    folder_.reset();
  }

  void showsTheWorkFileWithNamesAndCompaniesInColumns() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}, {8, QStringLiteral("山田商事")}}),
                   Row({{3, QStringLiteral("Smith")}, {8, QStringLiteral("ACME")}}),
                   Row({{3, QStringLiteral("長谷川長谷川長谷川長谷川")}, {8, QStringLiteral("長い会社")}}),
                   Row({{3, QStringLiteral("A長谷川長谷川長谷川長")}, {8, QStringLiteral("半端")}})});
    Open();
    QCOMPARE(window_->objectName(), QStringLiteral("roviva2"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("CSVﾌｧｲﾙから住所選択"));
    QCOMPARE(Find<QPushButton>(window_.get(), "cmd_read")->text(), QStringLiteral("住所情報を取出すCSVﾌｧｲﾙを指定"));
    QCOMPARE(Find<QPushButton>(window_.get(), "cmd_cancel")->text(), QStringLiteral("戻る"));
    QCOMPARE(Find<QLabel>(window_.get(), "Label3_1")->text(),
             QStringLiteral("印刷したいデータをダブルクリックしてください"));
    QVERIFY(folder_->messages.shown.isEmpty());
    // The name takes 20 bytes (a kanji counts two), then two spaces and the company.
    auto line = [](const char16_t* name, int pad, const char16_t* company) {
      return QString::fromUtf16(name) + QString(pad + 2, QLatin1Char(' ')) + QString::fromUtf16(company);
    };
    QCOMPARE(Lines(),
             QStringList({line(u"氏名", 16, u"会社名"), line(u"山田太郎", 12, u"山田商事"), line(u"Smith", 15, u"ACME"),
                          line(u"長谷川長谷川長谷川長", 0, u"長い会社"), line(u"A長谷川長谷川長谷川", 1, u"半端")}));
    // The list's font is fixed-pitch with double-width kanji, so the company column lines up.
    const QFontMetrics m(window_->list()->font());
    QCOMPARE(m.horizontalAdvance(QStringLiteral("山")), 2 * m.horizontalAdvance(QLatin1Char('a')));
    QCOMPARE(m.horizontalAdvance(QStringLiteral("ｶ")), m.horizontalAdvance(QLatin1Char('a')));
    // Tab order: the list, the back button, the read button.
    auto next = [](QWidget* w) {
      do w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().startsWith(QLatin1String("qt_")));
      return w->objectName();
    };
    QCOMPARE(next(window_->list()), QStringLiteral("cmd_cancel"));
    QCOMPARE(next(Find<QWidget>(window_.get(), "cmd_cancel")), QStringLiteral("cmd_read"));
  }

  void theListFillsTheWindowWhichKeepsItsMinimumSize() {
    WriteWorkFile({});
    Open();
    QCOMPARE(window_->size(), QSize(564, 357));  // 8460 × 5355 twips
    QCOMPARE(Find<QPushButton>(window_.get(), "cmd_cancel")->geometry(), QRect(516, 4, 44, 22));
    QCOMPARE(Find<QPushButton>(window_.get(), "cmd_read")->geometry(), QRect(2, 2, 225, 22));
    QCOMPARE(window_->list()->geometry(), QRect(0, 50, 564, 307));
    window_->show();
    window_->resize(200, 100);
    QCOMPARE(window_->size(), QSize(465, 347));  // 6975 × 5205 twips
    QCOMPARE(window_->list()->geometry(), QRect(0, 50, 465, 297));
    QCOMPARE(Find<QPushButton>(window_.get(), "cmd_cancel")->geometry(), QRect(417, 4, 44, 22));
    window_->resize(800, 600);
    QCOMPARE(window_->list()->geometry(), QRect(0, 50, 800, 550));
  }

  void listsAtMostFiveHundredPeople() {
    struct Case {
      int people;
      int lines;
      bool notice;
    };
    const Case cases[] = {{0, 1, false}, {500, 501, false}, {501, 502, true}, {2000, 502, true}};
    for (const Case& c : cases) {
      QStringList rows;
      for (int i = 1; i <= c.people; ++i) rows << Row({{3, QStringLiteral("人%1").arg(i)}});
      WriteWorkFile(rows);
      Open();
      QCOMPARE(window_->list()->count(), c.lines);
      const QString last = window_->list()->item(c.lines - 1)->text();
      QCOMPARE(last == Q(addressfiles::kListOverLimitNotice), c.notice);
      if (c.notice) QVERIFY(window_->list()->item(500)->text().startsWith(QStringLiteral("人500 ")));
    }
  }

  void aDoubleClickPutsThePersonIntoTheMainWindow() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}}), Row({{3, QStringLiteral("鈴木はなこ")},
                                                                {5, QStringLiteral("03-1111-2222")},
                                                                {7, QStringLiteral("0|0")},
                                                                {8, QStringLiteral("すずき産業")},
                                                                {10, QStringLiteral("111-2222")},
                                                                {11, QStringLiteral("川崎市多摩区向ケ丘遊園2-3-4")},
                                                                {12, QStringLiteral("コーポ桜202号")},
                                                                {13, QStringLiteral("hanako@example.jp")},
                                                                {14, QStringLiteral("  ")},
                                                                {19, QStringLiteral("友人")}})});
    Open();
    window_->show();
    DoubleClick(2);
    QVERIFY(folder_->messages.shown.isEmpty());
    QVERIFY(!window_->isVisible());
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Zip")->text(), QStringLiteral("111-2222"));
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Address_0")->text(), QStringLiteral("川崎市多摩区向ケ丘遊園2-3-4"));
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Address_1")->text(), QStringLiteral("コーポ桜202号"));
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_office")->text(), QStringLiteral("すずき産業"));
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Name")->text(), QStringLiteral("鈴木はなこ"));
    // Telephone, mail and remarks in field order; the flags and the blank remarks stay out.
    QCOMPARE(Find<QPlainTextEdit>(main_.get(), "txt_biko")->toPlainText(),
             QStringLiteral("03-1111-2222\nhanako@example.jp\n友人\n"));
    // The miniature follows as it does for typing.
    QCOMPARE(Find<app::MiniatureLabel>(main_.get(), "lbl_zip")->caption(), QStringLiteral("１１１－２２２２"));
    QCOMPARE(Find<app::MiniatureLabel>(main_.get(), "Lbl_name")->caption(), QStringLiteral("鈴木はなこ"));
    // The import's dialog is titled with the name remembered from taking an entry.
    folder_->ChooseNext(QString());
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->requests.value(0).title, QStringLiteral("roviva.csv"));
  }

  void theHeadingAndTheNoticeLineAreRefused() {
    QStringList rows;
    for (int i = 1; i <= 501; ++i) rows << Row({{3, QStringLiteral("人%1").arg(i)}, {10, QStringLiteral("100-0001")}});
    WriteWorkFile(rows);
    Open();
    window_->show();
    for (int row : {0, 501}) {
      folder_->messages.shown.clear();
      DoubleClick(row);
      QCOMPARE(folder_->messages.shown, QStringList{Q(addressfiles::kChoosePerson)});
      QVERIFY(window_->isVisible());
      QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Zip")->text(), QString());
    }
    // Nothing selected at all.
    window_->list()->clearSelection();
    folder_->messages.shown.clear();
    window_->TakeSelectedEntry();
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressfiles::kChoosePerson)});
  }

  void aMissingWorkFileIsReported() {
    Open();
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressfiles::kWorkFileMissing)});
    QCOMPARE(window_->list()->count(), 0);
    folder_->messages.shown.clear();
    window_->TakeSelectedEntry();
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressfiles::kWorkFileMissing)});
    QVERIFY(window_->isEnabled());
  }

  void aWorkFileReplacedMeanwhileIsReadAgain() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    Open();
    window_->show();
    window_->list()->setCurrentRow(1);
    WriteWorkFile({Row({{3, QStringLiteral("鈴木はなこ")}}), Row({{3, QStringLiteral("佐藤一郎")}})});
    // The line shown is not the file's any more: the list is refreshed and nobody is taken.
    window_->TakeSelectedEntry();
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressfiles::kChoosePerson)});
    QCOMPARE(window_->list()->count(), 3);
    QVERIFY(window_->list()->item(1)->text().startsWith(QStringLiteral("鈴木はなこ")));
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Name")->text(), QString());
  }

  void theReadButtonImportsAndShowsTheNewList() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    const QString source = folder_->Path("export.csv");
    {
      QFile f(source);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QStringLiteral("名,姓,会社,電話\r\nはなこ,鈴木,すずき産業,03-1111-2222\r\n一郎,佐藤,,03-3333-4444\r\n")
                  .toUtf8());
    }
    Open();
    folder_->ChooseNext(QString());
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(window_->list()->count(), 2);  // cancelled: nothing changes
    QCOMPARE(folder_->requests.size(), 1);
    QVERIFY(folder_->requests[0].open);
    QCOMPARE(folder_->requests[0].title, QString());
    QCOMPARE(folder_->requests[0].filters.value(0), QStringLiteral("CSVファイル (*.csv)"));

    folder_->ChooseNext(source);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->messages.shown, QStringList());
    QCOMPARE(window_->list()->count(), 3);
    QVERIFY(window_->list()->item(1)->text().startsWith(QStringLiteral("鈴木 はなこ")));
    QVERIFY(window_->isEnabled());
  }

  void aLongImportKeepsTheWindowAliveAndOpen() {
    QByteArray csv = "氏名,電話,住所\r\n";
    for (int i = 1; i <= 5000; ++i) csv += "山田" + QByteArray::number(i) + ",03-1111-2222,東京都新宿区\r\n";
    const QString source = folder_->Write("many.csv", csv);
    Open();
    window_->show();
    int seen = 0;
    bool alwaysBusy = true;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
      ++seen;
      alwaysBusy = alwaysBusy && !window_->isEnabled() && QApplication::overrideCursor() && window_->isVisible();
      window_->close();
      QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_cancel"), Qt::LeftButton);
    });
    tick.start(0);
    folder_->ChooseNext(source);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    tick.stop();
    QVERIFY(seen > 0);
    QVERIFY(alwaysBusy);
    QVERIFY(window_->isVisible() && window_->isEnabled());
    QCOMPARE(window_->list()->count(), 502);
  }

  void aNameOutsideTheCodePageIsKeptAndTold() {
    const QString source =
        folder_->Write("export.csv", "\xEF\xBB\xBF氏名,会社名,電話\r\n𠮷田花子,𠮷野家,03-1111-2222\r\n");
    Open();
    folder_->messages.shown.clear();
    folder_->ChooseNext(source);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressfiles::kWorkFileUtf8Notice)});
    QVERIFY(folder_->WorkFileBytes().startsWith("\xEF\xBB\xBF"));
    // 𠮷 counts as a double-byte character in the padding.
    QCOMPARE(window_->list()->item(1)->text(),
             QStringLiteral("𠮷田花子") + QString(14, QLatin1Char(' ')) + QStringLiteral("𠮷野家"));
    window_->show();
    DoubleClick(1);
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Name")->text(), QStringLiteral("𠮷田花子"));
  }

  void aFileWithoutHeadingsLeavesListAndWorkFile() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    const QByteArray before = folder_->WorkFileBytes();
    const QString source = folder_->Path("plain.txt");
    {
      QFile f(source);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("a\r\nb\r\nc\r\nd\r\n");
    }
    Open();
    folder_->ChooseNext(source);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->messages.shown.size(), 4);
    QVERIFY(folder_->messages.shown[0].startsWith(QStringLiteral("「1行目」は、見出し行と違うので読み飛ばします")));
    QVERIFY(folder_->messages.shown[3].contains(QStringLiteral("には、見出し項目が無いようです")));
    QCOMPARE(folder_->messages.icons[3], app::MessageIcon::Exclamation);
    QCOMPARE(folder_->WorkFileBytes(), before);
    QCOMPARE(window_->list()->count(), 2);
  }

  void theExportMenuWritesEachFormatAndAVCardReadsBack() {
    WriteWorkFile({Row({{3, QStringLiteral("山田 太郎")}, {10, QStringLiteral("123-4567")}})});
    Open();
    struct Case {
      const char* action;
      const char* file;
      QByteArray start;
    };
    const Case cases[] = {{"mnu_export_google", "g.csv",
                           "\xEF\xBB\xBF"
                           "First Name,"},
                          {"mnu_export_vcard", "c.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\n"},
                          {"mnu_export_book", "b.csv", "\xEF\xBB\xBF\xE3\x82\xAB\xE3\x83\x8A\xE5\x90\x8D,"}};
    for (const Case& c : cases) {
      folder_->messages.shown.clear();
      folder_->requests.clear();
      folder_->ChooseNext(folder_->Path(c.file));
      auto* action = window_->findChild<QAction*>(QString::fromLatin1(c.action));
      QVERIFY2(action, c.action);
      action->trigger();
      QCOMPARE(folder_->requests.size(), 1);
      QVERIFY(!folder_->requests[0].open);
      QCOMPARE(folder_->messages.shown.size(), 1);
      QVERIFY(folder_->messages.shown[0].startsWith(QStringLiteral("1人を書き出しました")));
      QFile f(folder_->Path(c.file));
      QVERIFY(f.open(QIODevice::ReadOnly));
      QVERIFY2(f.readAll().startsWith(c.start), c.file);
    }
    // The card is read back through the read button.
    folder_->messages.shown.clear();
    folder_->ChooseNext(folder_->Path("c.vcf"));
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QVERIFY(folder_->messages.shown.isEmpty());
    QCOMPARE(window_->list()->count(), 2);
    QVERIFY(window_->list()->item(1)->text().startsWith(QStringLiteral("山田 太郎")));
  }

  void anUnreadableSourceIsReportedAndChangesNothing() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    const QByteArray before = folder_->WorkFileBytes();
    QDir().mkdir(QStringLiteral("folder.csv"));
    folder_->Write("empty.csv", {});
    folder_->Write("binary.csv", QByteArray("\xff\xfe\x00\x00TEL,\x00\x81", 10));
    folder_->Write("unclosed.csv", "氏名,電話\r\n\"山田,03\r\n");
    struct Case {
      const char* name;
    };
    const Case cases[] = {{"folder.csv"}, {"vanished.csv"}, {"empty.csv"}, {"binary.csv"}};
    Open();
    for (const Case& c : cases) {
      folder_->messages.shown.clear();
      folder_->ChooseNext(folder_->Path(c.name));
      QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
      QVERIFY2(!folder_->messages.shown.isEmpty(), c.name);
      QCOMPARE(folder_->WorkFileBytes(), before);
      QCOMPARE(window_->list()->count(), 2);
      QVERIFY(window_->isEnabled());
    }
    // A quote never closed: its line is read alone, with a warning naming it, and the import goes on.
    folder_->messages.shown.clear();
    folder_->ChooseNext(folder_->Path("unclosed.csv"));
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->messages.shown.size(), 1);
    QVERIFY(folder_->messages.shown[0].contains(QStringLiteral("2行目：引用符(\")が閉じていません")));
    QVERIFY(folder_->WorkFileBytes() != before);
    QCOMPARE(window_->list()->count(), 2);
  }

  void theMenuOpensTheWindowModallyAndKeepsIt() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    main_ = std::make_unique<app::MainWindow>();
    main_->show();
    QPointer<QDialog> first;
    testing::WhenModalShown(this, [&first](QDialog* d) {
      first = d;
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmd_cancel")), Qt::LeftButton);
    });
    Find<QAction>(main_.get(), "mnu_CSVread")->trigger();
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("roviva2"));
    QVERIFY(!first->isVisible());
    // The same window comes back, showing the work file the converter (here, a rewrite) left meanwhile.
    WriteWorkFile({Row({{3, QStringLiteral("鈴木はなこ")}}), Row({{3, QStringLiteral("佐藤一郎")}})});
    QPointer<QDialog> second;
    int lines = 0;
    testing::WhenModalShown(this, [&second, &lines](QDialog* d) {
      second = d;
      lines = d->findChild<QListWidget*>(QStringLiteral("List1"))->count();
      d->reject();
    });
    Find<QAction>(main_.get(), "mnu_CSVread")->trigger();
    QCOMPARE(second.data(), first.data());
    QCOMPARE(lines, 3);
    main_.reset();
    QVERIFY(!first);  // it goes with the main window
  }
};

QTEST_MAIN(AddressListWindowTest)
#include "address_list_window_test.moc"
