#include "gui/addressbook/address_list_window.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "core/addressbook/address_list.h"
#include "core/addressbook/book.h"
#include "core/addressbook/season.h"
#include "core/addressbook/work_file.h"
#include "core/postcode/shared_dictionary.h"
#include "core/settings/keys.h"
#include "core/settings/settings_file.h"
#include "core/text/file_text.h"
#include "gui/addressbook/batch_pick_dialog.h"
#include "gui/addressbook/book_model.h"
#include "gui/addressbook/book_question.h"
#include "gui/addressbook/person_form.h"
#include "gui/addressbook/tick_delegate.h"
#include "gui/main/main_window.h"
#include "gui/main/miniature_label.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "paint/fonts.h"
#include "tests/support/window_test_support.h"

using namespace roviva;
using gui::AddressListWindow;

namespace {

// Copies the view into a std::u32string, the type that fromStdU32String takes.
QString Q(text::TextView t) {
  return QString::fromStdU32String(std::u32string(t));
}

// Returns a work-file row of 21 quoted fields with the given fields filled.
QString Row(std::initializer_list<std::pair<int, QString>> fields) {
  // Field numbers count from 1 and must lie in 1 to 21: {3, name} lands at index 2, the third
  // field. Fields not given stay as empty quoted fields. Values go in unescaped, so a quote in one
  // would break the row. The line end is left to the caller.
  QStringList f(21);
  for (const auto& [n, v] : fields) f[n - 1] = v;
  return QLatin1Char('"') + f.join(QStringLiteral("\",\"")) + QLatin1Char('"');
}

}  // namespace

class AddressListWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::WindowTestFolder> folder_;
  std::unique_ptr<gui::MainWindow> main_;
  std::unique_ptr<AddressListWindow> window_;
  setup::RunContext context_;  // the program's files in the test's folder

  // Writes the work file in code page 932 with CR LF: the heading, then the rows.
  void WriteWorkFile(const QStringList& rows) {
    QString all = Q(addressbook::AddressBookHeading) + QStringLiteral("\r\n");
    for (const QString& r : rows) all += r + QStringLiteral("\r\n");
    folder_->Write(addressbook::kWorkFileName, QByteArray::fromStdString(text::EncodeForFile(all.toStdU32String())));
  }
  AddressListWindow* Open() {
    main_ = std::make_unique<gui::MainWindow>();
    window_ = std::make_unique<AddressListWindow>(context_, main_.get());
    return window_.get();
  }
  template <typename W>
  W* Find(QWidget* in, const char* name) const {
    W* w = in->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  // Returns the text of one cell of the table.
  QString Cell(int row, int column = gui::BookTableModel::NameColumn) const {
    return window_->model()->index(row, column).data().toString();
  }
  int Rows() const { return window_->model()->rowCount(); }
  // Returns whether the tick box of a cell is ticked.
  bool Ticked(int row, int column) const {
    return window_->model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
  }
  // Returns the names shown, top to bottom.
  QStringList Names() const {
    QStringList l;
    for (int i = 0; i < Rows(); ++i) l << Cell(i);
    return l;
  }
  void DoubleClick(int row) {
    QTableView* list = window_->list();
    const QModelIndex index = window_->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    // A double-click as the system delivers it: a press first, then the double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  void Select(int row) { window_->list()->selectRow(row); }

 private slots:
  void initTestCase() { paint::InstallFontSubstitutions(); }
  void init() {
    folder_ = std::make_unique<testing::WindowTestFolder>();
    context_ = {};
    context_.places.settingsPath = folder_->Path("roviva.ini").toStdString();
  }
  void cleanup() {
    window_.reset();
    main_.reset();
    folder_.reset();
  }

  // 印刷… asks which people: the selected rows first when more than one is selected, else the marked
  // ones; each group counts its cards and the mourning people it leaves out; OK needs a card.
  void printAsksWhichPeopleWithTheirCounts() {
    QString all = Q(addressbook::AddressBookHeading) +
                  QStringLiteral(",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中\r\n");
    // name, print mark, mourning mark
    const std::tuple<const char*, const char*, const char*> people[] = {{"山田太郎", "", ""},
                                                                        {"佐藤花子", "0", ""},
                                                                        {"鈴木一郎", "", "1"},
                                                                        {"山本二郎", "0", "1"},
                                                                        {"田中三郎", "", ""}};
    for (const auto& [name, print, mourning] : people) {
      QStringList f(38);
      f[2] = QString::fromUtf8(name);
      f[10] = QStringLiteral("東京都港区芝公園1-2-3");
      f[36] = QString::fromLatin1(print);
      f[37] = QString::fromLatin1(mourning);
      all += QLatin1Char('"') + f.join(QStringLiteral("\",\"")) + QStringLiteral("\"\r\n");
    }
    folder_->Write(addressbook::kWorkFileName, QByteArray::fromStdString(text::EncodeForFile(all.toStdU32String())));
    Open();
    auto* print = Find<QPushButton>(window_.get(), "cmd_print");
    QCOMPARE(print->text(), QStringLiteral("印刷…"));
    QCOMPARE(print->parentWidget(), window_->printSlot());
    struct Seen {
      int picked;
      QString selected, shown, marked, count;
      bool ok;
    };
    QList<Seen> seen;
    window_->SetPickHook([&](gui::BatchPickDialog& d) {
      using gui::BatchPick;
      auto look = [&] {
        seen.push_back({static_cast<int>(d.picked()), d.button(BatchPick::Selected)->text(),
                        d.button(BatchPick::Shown)->text(), d.button(BatchPick::Marked)->text(), d.CountText(),
                        d.okButton()->isEnabled()});
      };
      look();
      d.button(BatchPick::Shown)->click();
      look();
      QTimer::singleShot(0, &d, [&d] {
        if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
          d.grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/batch_pick.png"));
        d.reject();
      });
    });
    Find<QLineEdit>(window_.get(), "txt_find")->setText(QStringLiteral("山"));  // 山田, 山本
    window_->list()->selectAll();
    QVERIFY(!window_->PrintMany());
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].picked, 0);
    QCOMPARE(seen[0].selected, QStringLiteral("選択した行の人（2 人）"));
    QCOMPARE(seen[0].marked, QStringLiteral("印刷マークの付いた人（3 人）"));
    QCOMPARE(seen[0].count, QStringLiteral("はがき 1 人分（喪中の 1 人は印刷しません）"));
    QCOMPARE(seen[1].shown, QStringLiteral("表示している全員（2 人）"));
    QVERIFY(seen[0].ok && seen[1].ok);

    // One row selected: the marked people come first; only mourning people selected: OK cannot be pressed.
    seen.clear();
    Find<QLineEdit>(window_.get(), "txt_find")->setText(QStringLiteral("山本"));
    window_->list()->selectAll();
    window_->SetPickHook([&](gui::BatchPickDialog& d) {
      seen.push_back({static_cast<int>(d.picked()), {}, {}, {}, d.CountText(), d.okButton()->isEnabled()});
      d.Pick(gui::BatchPick::Selected);
      seen.push_back({static_cast<int>(d.picked()), {}, {}, {}, d.CountText(), d.okButton()->isEnabled()});
      QTimer::singleShot(0, &d, &QDialog::reject);
    });
    QVERIFY(!window_->PrintMany());
    QCOMPARE(seen[0].picked, 2);
    QCOMPARE(seen[0].count, QStringLiteral("はがき 2 人分（喪中の 1 人は印刷しません）"));
    QCOMPARE(seen[1].count, QStringLiteral("はがき 0 人分（喪中の 1 人は印刷しません）"));
    QVERIFY(seen[0].ok && !seen[1].ok);
  }

  // People without an address are named before a batch and left out, unless the user keeps them;
  // the summary names them with the others left out. The cards come in the order the window shows.
  void peopleWithoutAnAddressAreLeftOutUnlessKept() {
    WriteWorkFile(
        {Row({{1, QStringLiteral("ﾔﾏﾀﾞ")}, {3, QStringLiteral("山田太郎")}, {11, QStringLiteral("東京都港区1")}}),
         Row({{1, QStringLiteral("ｻﾄｳ")}, {3, QStringLiteral("佐藤花子")}, {10, QStringLiteral("100-0001")}}),
         Row({{1, QStringLiteral("ｱｵｷ")}, {3, QStringLiteral("青木一郎")}, {12, QStringLiteral("青木ビル")}}),
         Row({{1, QStringLiteral("ｽｽﾞｷ")}, {3, QStringLiteral("鈴木次郎")}})});
    Open();
    Find<QComboBox>(window_.get(), "cmb_sort")->setCurrentIndex(1);  // カナ順: 青木, 佐藤, 鈴木, 山田
    QString line, count, kept;
    bool lineShown = false;
    window_->SetPickHook([&](gui::BatchPickDialog& d) {
      d.Pick(gui::BatchPick::Marked);
      line = d.NoAddressText();
      lineShown =
          d.findChild<QLabel*>(QStringLiteral("lbl_no_address"))->isVisibleTo(&d) && d.keepBox()->isVisibleTo(&d);
      count = d.CountText();
      d.keepBox()->click();
      kept = d.CountText();
      QCOMPARE(d.selection().people, (std::vector<std::uint32_t>{2, 1, 3, 0}));
      d.keepBox()->click();
      QCOMPARE(d.selection().people, (std::vector<std::uint32_t>{2, 0}));
      QTimer::singleShot(0, &d, &QDialog::reject);
    });
    window_->PrintMany();
    QCOMPARE(line, QStringLiteral("住所のない人が 2 人います：佐藤花子、鈴木次郎"));
    QVERIFY(lineShown);
    QCOMPARE(count, QStringLiteral("はがき 2 人分（住所のない 2 人は印刷しません）"));
    QCOMPARE(kept, QStringLiteral("はがき 4 人分"));
  }

  // An append names the people of the source the book holds already and leaves them out when asked
  // to; the window says how many people it read and how many it appended.
  void anAppendOffersToLeaveOutPeopleAlreadyInTheBook() {
    const QString source = folder_->Write("contacts.csv", QStringLiteral("氏名,郵便番号,住所1,電話\r\n"
                                                                         "鈴木 花子,2223333,川崎市麻生区2,044\r\n"
                                                                         "伊藤一郎,,仙台市1,022\r\n")
                                                              .toUtf8());
    for (const int answer : {0, 1}) {  // 追加しない, 追加する
      WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}, {10, QStringLiteral("100-0001")}}),
                     Row({{3, QStringLiteral("鈴木花子")}, {10, QStringLiteral("222-3333")}})});
      Open();
      folder_->messages = {};
      folder_->messages.choiceReplies = {1, answer};  // 追加, then the question about 鈴木 花子
      folder_->ChooseNext(source);
      QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
      QCOMPARE(folder_->messages.shown.size(), 3);
      QCOMPARE(folder_->messages.shown[1],
               QStringLiteral(
                   "読み込んだ2人のうち1人は、すでに住所録にいます（氏名と住所、または氏名と郵便番号が同じ）：\r\n"
                   "鈴木 花子（〒2223333 川崎市麻生区2）\r\n\r\nこの1人は追加しないでおきますか？"));
      QCOMPARE(folder_->messages.choices[1], (QStringList{QStringLiteral("追加しない"), QStringLiteral("追加する")}));
      if (answer == 0) {
        QCOMPARE(Names(),
                 (QStringList{QStringLiteral("山田太郎"), QStringLiteral("鈴木花子"), QStringLiteral("伊藤一郎")}));
        QCOMPARE(folder_->messages.shown[2],
                 QStringLiteral("「contacts.csv」から2人を読み込み、住所録に1人を追加しました。"
                                "すでに住所録にいた1人は追加していません。"));
      } else {
        QCOMPARE(Rows(), 4);
        QCOMPARE(folder_->messages.shown[2],
                 QStringLiteral("「contacts.csv」から2人を読み込み、住所録に2人を追加しました。"));
      }
    }
    // A source of people all in the book already: 追加しない writes nothing and says so, rather than
    // that the source holds nobody.
    const QByteArray before = folder_->WorkFileBytes();
    folder_->messages = {};
    folder_->messages.choiceReplies = {1, 0};
    folder_->ChooseNext(
        folder_->Write("again.csv", QStringLiteral("氏名,郵便番号,住所1,電話\r\n山田太郎,1000001,,03\r\n").toUtf8()));
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(
        folder_->messages.shown.value(2),
        QStringLiteral("「again.csv」から1人を読み込みましたが、全員すでに住所録にいるため、誰も追加していません。"));
    QCOMPARE(folder_->WorkFileBytes(), before);
  }

  // No button of the window takes Enter: three presses of Enter from the search box go to the first
  // person found, open their form and close it unchanged (nothing written); Enter after 複製 does
  // nothing. None of them reaches 印刷….
  void enterNeverPrints() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}}), Row({{3, QStringLiteral("山本花子")}}),
                   Row({{3, QStringLiteral("佐藤一郎")}})});
    Open();
    int picks = 0;
    window_->SetPickHook([&picks](gui::BatchPickDialog& d) {
      ++picks;
      QTimer::singleShot(0, &d, &QDialog::reject);
    });
    window_->show();
    for (const QPushButton* b : window_->findChildren<QPushButton*>())
      QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
    auto* find = Find<QLineEdit>(window_.get(), "txt_find");
    find->setFocus();
    find->insert(QStringLiteral("山"));  // as the input method gives it
    const QByteArray before = folder_->WorkFileBytes();
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(window_->focusWidget(), window_->list());
    QCOMPARE(window_->list()->currentIndex().row(), 0);
    QString form;
    testing::WhenModalShown(this, [&form](QDialog* d) {
      form = d->objectName();
      QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(window_->list(), Qt::Key_Return);
    QCOMPARE(form, QStringLiteral("personForm"));
    QCOMPARE(folder_->WorkFileBytes(), before);
    QVERIFY(!QFile::exists(QStringLiteral("roviva.csv.bak")));

    auto* copy = Find<QPushButton>(window_.get(), "cmd_copy");
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(Rows(), 3);  // 山田太郎 twice, 山本花子
    QTest::keyClick(copy, Qt::Key_Return);
    QTest::keyClick(copy, Qt::Key_Enter);
    QTest::keyClick(find, Qt::Key_Enter);
    QCOMPARE(picks, 0);
    QCOMPARE(Rows(), 3);
  }

  // The mouse wheel over the form scrolls it: no list it passes changes unless it has the focus.
  void theWheelScrollsTheFormAndChangesNoList() {
    addressbook::Contact c;
    c.name() = U"山田太郎";
    c.joint[0] = {U"花子", U""};
    gui::PersonForm form(c, 2027);
    form.resize(460, 300);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* scroll = form.findChild<QScrollArea*>();
    auto* bar = scroll->verticalScrollBar();
    const QList<QComboBox*> boxes = form.findChildren<QComboBox*>();
    QCOMPARE(boxes.size(), 4);  // the honorific and those of the three joint names
    // A turn of the wheel over a control, as the window system hands it to the window.
    auto wheel = [&form](QWidget* w) {
      const QPointF at = w->mapTo(&form, QPointF(w->width() / 2.0, w->height() / 2.0));
      QWheelEvent e(at, form.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QSpontaneKeyEvent::setSpontaneous(&e);
      qApp->notify(form.windowHandle(), &e);  // as QTest sends keys: sendEvent would make it unspontaneous
    };
    for (QComboBox* b : boxes) {
      scroll->ensureWidgetVisible(b);
      const int before = bar->value();
      wheel(b);
      QVERIFY2(b->currentText().isEmpty(), qPrintable(b->objectName()));
      QVERIFY2(bar->value() > before || bar->value() == bar->maximum(), qPrintable(b->objectName()));
    }
    QCOMPARE(form.contact(), c);
    // With the focus, the wheel chooses as before.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    scroll->ensureWidgetVisible(boxes[0]);
    boxes[0]->setFocus();
    wheel(boxes[0]);
    QCOMPARE(boxes[0]->currentText(), QStringLiteral("様"));
    QCOMPARE(boxes[0]->itemText(6), QStringLiteral("ちゃん"));  // the list every window offers, after the blank
  }

  // Esc (or キャンセル) in the form asks before it throws typed changes away, naming the person.
  void escapeAsksBeforeThrowingChangesAway() {
    addressbook::Contact c;
    c.name() = U"山田太郎";
    gui::PersonForm form(c, 2027);
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);  // nothing typed: closed, nothing asked
    QVERIFY(!form.isVisible());
    QVERIFY(folder_->messages.shown.isEmpty());
    form.show();
    form.field(addressbook::Column::Address1)->setText(QStringLiteral("大阪府"));
    folder_->messages.reply = false;
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(folder_->messages.shown, QStringList{QStringLiteral("「山田太郎」への変更を保存せずに閉じますか？")});
    QVERIFY(form.isVisible());
    QCOMPARE(form.field(addressbook::Column::Address1)->text(), QStringLiteral("大阪府"));
    folder_->messages.reply = true;
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
  }

  // The marks are tick boxes: Space ticks the current cell's mark on every selected row (all on turns
  // them off), a click on a selected row's box does the same, on another row's box that row alone;
  // each is written at once, the selection kept; a double-click on a box takes nobody.
  void marksAreTickedInTheTable() {
    WriteWorkFile({Row({{3, QStringLiteral("甲")}}), Row({{3, QStringLiteral("乙")}}), Row({{3, QStringLiteral("丙")}}),
                   Row({{3, QStringLiteral("丁")}})});
    Open();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    using M = gui::BookTableModel;
    QTableView* table = window_->list();
    auto select = [&](std::initializer_list<int> rows, int currentColumn) {
      table->clearSelection();
      for (int r : rows)
        table->selectionModel()->select(window_->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
      table->selectionModel()->setCurrentIndex(window_->model()->index(*rows.begin(), currentColumn),
                                               QItemSelectionModel::NoUpdate);
    };
    auto marks = [&](int column) {
      QString s;
      for (int r = 0; r < Rows(); ++r) s += Ticked(r, column) ? QLatin1Char('x') : QLatin1Char('.');
      return s;
    };
    // The marks in the file: 印刷, or 喪中 of the season shown.
    const int season = window_->season();
    auto onDisk = [this, season](bool addressbook::Contact::*mark) {
      addressbook::AddressBook b;
      if (!b.Open(gui::WorkFilePath(context_))) return QString();
      QString s;
      for (std::size_t i = 0; i < b.size(); ++i) {
        const addressbook::Contact c = b.Person(i);
        const bool on =
            mark == &addressbook::Contact::mourning ? addressbook::SeasonOf(c, season, season).mourning : c.*mark;
        s += on ? QLatin1Char('x') : QLatin1Char('.');
      }
      return s;
    };
    select({0, 2}, M::MourningColumn);
    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(marks(M::MourningColumn), QStringLiteral("x.x."));
    QCOMPARE(onDisk(&addressbook::Contact::mourning), QStringLiteral("x.x."));
    QCOMPARE(window_->SelectedPeople(), (std::vector<std::uint32_t>{0, 2}));
    QTest::keyClick(table, Qt::Key_Space);  // all on: off
    QCOMPARE(onDisk(&addressbook::Contact::mourning), QStringLiteral("...."));
    select({1}, M::MourningColumn);
    QTest::keyClick(table, Qt::Key_Space);
    select({1, 2}, M::MourningColumn);
    QTest::keyClick(table, Qt::Key_Space);  // one on, one off: both on
    QCOMPARE(onDisk(&addressbook::Contact::mourning), QStringLiteral(".xx."));

    // Space in a column of no mark's changes the mark changed last (喪中).
    select({1, 3}, M::NameColumn);
    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(onDisk(&addressbook::Contact::mourning), QStringLiteral(".xxx"));

    auto tick = [&](int row, int column) {
      const QModelIndex i = window_->model()->index(row, column);
      return gui::TickDelegate::TickRect(table->visualRect(i), table).center();
    };
    select({0, 1}, M::NameColumn);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, tick(1, M::PrintColumn));
    QCOMPARE(onDisk(&addressbook::Contact::print), QStringLiteral("..xx"));
    QCOMPARE(window_->SelectedPeople(), (std::vector<std::uint32_t>{0, 1}));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, tick(3, M::PrintColumn));
    QCOMPARE(onDisk(&addressbook::Contact::print), QStringLiteral("..x."));
    QCOMPARE(window_->SelectedPeople(), std::vector<std::uint32_t>{3});
    // A click beside the box selects as before and changes nothing.
    const QRect cell = table->visualRect(window_->model()->index(2, M::PrintColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 1, cell.top() + 1));
    QCOMPARE(onDisk(&addressbook::Contact::print), QStringLiteral("..x."));
    QCOMPARE(window_->SelectedPeople(), std::vector<std::uint32_t>{2});

    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, tick(2, M::MourningColumn));
    QVERIFY(window_->isVisible());
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Name")->text(), QString());
    QVERIFY(folder_->messages.shown.isEmpty());
    if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS"))
      window_->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/book_tick_boxes.png"));
  }

  // Ctrl+Z undoes the last change of the book from the backup it kept, naming it; a second Ctrl+Z
  // does it again. Without a change there is nothing to undo.
  void ctrlZUndoesTheLastChange() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}}), Row({{3, QStringLiteral("鈴木花子")}})});
    Open();
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->list()->setFocus();
    auto undo = [this] { QTest::keyClick(window_->list(), Qt::Key_Z, Qt::ControlModifier); };
    undo();
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressbook::kNothingToUndo)});
    const QByteArray before = folder_->WorkFileBytes();
    Select(1);
    QTest::keyClick(window_->list(), Qt::Key_Delete);
    QCOMPARE(Rows(), 1);
    folder_->messages = {};
    undo();
    QCOMPARE(Names(), (QStringList{QStringLiteral("山田太郎"), QStringLiteral("鈴木花子")}));
    QCOMPARE(folder_->WorkFileBytes(), before);
    QCOMPARE(folder_->messages.shown, QStringList{QStringLiteral("「鈴木花子」の削除を元に戻しました。"
                                                                 "もう一度 Ctrl+Z を押すと、元に戻す前に戻ります。")});
    undo();
    QCOMPARE(Names(), QStringList{QStringLiteral("山田太郎")});
    undo();
    // A mark ticked on both is undone as one change.
    window_->list()->selectAll();
    window_->list()->selectionModel()->setCurrentIndex(window_->model()->index(0, gui::BookTableModel::MourningColumn),
                                                       QItemSelectionModel::NoUpdate);
    QTest::keyClick(window_->list(), Qt::Key_Space);
    QVERIFY(Ticked(0, gui::BookTableModel::MourningColumn) && Ticked(1, gui::BookTableModel::MourningColumn));
    folder_->messages = {};
    undo();
    QVERIFY(!Ticked(0, gui::BookTableModel::MourningColumn) && !Ticked(1, gui::BookTableModel::MourningColumn));
    QVERIFY(folder_->messages.shown.value(0).startsWith(QStringLiteral("2 人の「喪中」の印を元に戻しました。")));
  }

  // The season list holds the book's seasons and the current one; the 送, 受 and 喪中 columns, the
  // greyed rows and the summary follow the choice, which is stored; the batch question offers the
  // season's groups: not sent yet (print mark on), replies due, and the mourning people's cards.
  void theSeasonsListColumnsSummaryAndGroups() {
    QVERIFY(context_.Settings().Write(settings::kGeneral, settings::kSeason, U"2027").ok());
    QString all =
        Q(addressbook::AddressBookHeading) +
        QStringLiteral(",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中,2025年賀,2027年賀\r\n");
    // name, print mark, 喪中 of an older book, 2025, 2027
    const std::tuple<const char*, const char*, const char*, const char*, const char*> people[] = {
        {"山田太郎", "", "", "送受", "送受"}, {"佐藤花子", "", "", "受", "受"}, {"鈴木一郎", "0", "", "", "受"},
        {"山本二郎", "", "1", "", ""},        {"田中三郎", "", "", "", "喪"},   {"伊藤四郎", "", "", "送", ""}};
    for (const auto& [name, print, mourning, y2025, y2027] : people) {
      QStringList f(40);
      f[2] = QString::fromUtf8(name);
      f[36] = QString::fromLatin1(print);
      f[37] = QString::fromLatin1(mourning);
      f[10] = QStringLiteral("東京都港区芝公園1-2-3");
      f[38] = QString::fromUtf8(y2025);
      f[39] = QString::fromUtf8(y2027);
      all += QLatin1Char('"') + f.join(QStringLiteral("\",\"")) + QStringLiteral("\"\r\n");
    }
    folder_->Write(addressbook::kWorkFileName, QByteArray::fromStdString(text::EncodeForFile(all.toStdU32String())));
    Open();
    auto* seasons = Find<QComboBox>(window_.get(), "cmb_season");
    QCOMPARE(window_->season(), 2027);
    QCOMPARE(seasons->count(), 2);
    QCOMPARE(seasons->currentText(), QStringLiteral("2027年"));
    QCOMPARE(seasons->itemText(1), QStringLiteral("2025年"));
    using M = gui::BookTableModel;
    auto marks = [&](int row) {
      auto tick = [&](int column, const char* shown) {
        return Ticked(row, column) ? QString::fromUtf8(shown) : QString();
      };
      return tick(M::SentColumn, "○") + QLatin1Char('|') + tick(M::ReceivedColumn, "○") + QLatin1Char('|') +
             tick(M::MourningColumn, "喪中");
    };
    QCOMPARE(window_->model()->headerData(M::SentColumn, Qt::Horizontal).toString(), QStringLiteral("送"));
    QCOMPARE(window_->model()->headerData(M::ReceivedColumn, Qt::Horizontal).toString(), QStringLiteral("受"));
    QCOMPARE(marks(0), QStringLiteral("○|○|"));
    QCOMPARE(marks(3), QStringLiteral("||喪中"));  // the older book's 喪中 is this season's
    QCOMPARE(marks(4), QStringLiteral("||喪中"));
    QVERIFY(!window_->model()->index(4, 0).data(Qt::ForegroundRole).isNull());
    QCOMPARE(window_->SeasonSummaryLine(),
             QStringLiteral("2027年：送 1・受 3（両方 1、受だけ 2＝返礼、送だけ 0）・喪中 2（6 人中）"));

    struct Group {
      gui::BatchPick pick;
      QString title, count;
    };
    const Group groups[] = {
        {gui::BatchPick::Unsent, QStringLiteral("今年まだ送っていない人（4 人）"),
         QStringLiteral("はがき 2 人分（喪中の 2 人は印刷しません）")},
        {gui::BatchPick::Replies, QStringLiteral("返礼：受が付いていて送が付いていない人（2 人）"),
         QStringLiteral("はがき 2 人分")},
        {gui::BatchPick::MourningCards, QStringLiteral("寒中見舞い：喪中の人（2 人）"),
         QStringLiteral("はがき 2 人分（喪中の人にも印刷します）")},
    };
    QList<std::pair<QString, QString>> seen;
    window_->SetPickHook([&](gui::BatchPickDialog& d) {
      for (const Group& g : groups) {
        d.Pick(g.pick);
        seen.push_back({d.button(g.pick)->text(), d.CountText()});
      }
      QTimer::singleShot(0, &d, &QDialog::reject);
    });
    QVERIFY(!window_->PrintMany());
    QCOMPARE(seen.size(), 3);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(seen[i].first, groups[i].title);
      QCOMPARE(seen[i].second, groups[i].count);
    }

    // Last season: its marks in the columns, its summary, the choice stored; no older 喪中 in it.
    seasons->setCurrentIndex(1);
    emit seasons->activated(1);
    QCOMPARE(window_->season(), 2025);
    QCOMPARE(QString::fromStdU32String(context_.Settings().Read(settings::kGeneral, settings::kSeason)),
             QStringLiteral("2025"));
    QCOMPARE(marks(1), QStringLiteral("|○|"));
    QVERIFY(window_->SeasonSummaryLine().startsWith(QStringLiteral("2025年：送 2・受 2（両方 1、受だけ 1")));
    window_->ChooseSeason(2027);
    QCOMPARE(marks(3), QStringLiteral("||喪中"));
  }

  void showsTheWorkFileWithNamesAndCompaniesInColumns() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}, {8, QStringLiteral("山田商事")}}),
                   Row({{3, QStringLiteral("Smith")}, {8, QStringLiteral("ACME")}})});
    Open();
    QCOMPARE(window_->windowTitle(), QStringLiteral("CSVﾌｧｲﾙから住所選択"));
    QCOMPARE(Find<QPushButton>(window_.get(), "cmd_read")->text(), QStringLiteral("住所情報を取出すCSVﾌｧｲﾙを指定"));
    QCOMPARE(Find<QPushButton>(window_.get(), "cmd_cancel")->text(), QStringLiteral("戻る"));
    QCOMPARE(Find<QLabel>(window_.get(), "Label3_1")->text(),
             QStringLiteral("印刷したいデータをダブルクリックしてください"));
    for (const char* b : {"cmd_add", "cmd_edit", "cmd_delete", "cmd_copy"}) Find<QPushButton>(window_.get(), b);
    QVERIFY(folder_->messages.shown.isEmpty());
    QCOMPARE(Names(), QStringList({QStringLiteral("山田太郎"), QStringLiteral("Smith")}));
    QCOMPARE(Cell(0, gui::BookTableModel::OfficeColumn), QStringLiteral("山田商事"));
    QCOMPARE(window_->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("氏名"));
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
    // The table fills the window but for the season's line under it.
    QCOMPARE(window_->list()->geometry(), QRect(0, 74, 564, 265));
    QCOMPARE(Find<QLabel>(window_.get(), "lbl_season")->geometry(), QRect(4, 340, 556, 16));
    window_->show();
    window_->resize(200, 100);
    QCOMPARE(window_->size(), QSize(465, 347));  // 6975 × 5205 twips
    QCOMPARE(window_->list()->geometry(), QRect(0, 74, 465, 255));
    QCOMPARE(Find<QPushButton>(window_.get(), "cmd_cancel")->geometry(), QRect(417, 4, 44, 22));
    // The place kept for a print button stays clear of both buttons of the top row.
    QVERIFY(!window_->printSlot()->geometry().intersects(Find<QPushButton>(window_.get(), "cmd_cancel")->geometry()));
    for (const char* b : {"cmd_read", "cmd_export"})
      QVERIFY(!window_->printSlot()->geometry().intersects(Find<QPushButton>(window_.get(), b)->geometry()));
    // The box of the cards that came keeps to the right edge, clear of 戻る.
    QCOMPARE(Find<QLineEdit>(window_.get(), "txt_received")->geometry(), QRect(372, 26, 89, 20));
    window_->resize(800, 600);
    QCOMPARE(window_->list()->geometry(), QRect(0, 74, 800, 508));
    QCOMPARE(Find<QLineEdit>(window_.get(), "txt_received")->geometry(), QRect(372, 26, 424, 20));
  }

  void showsEveryPersonThroughATestedModel() {
    QStringList rows;
    for (int i = 1; i <= 20000; ++i)
      rows << Row({{1, QStringLiteral("ﾋﾄ%1").arg(i)},
                   {3, QStringLiteral("人%1").arg(i)},
                   {10, QStringLiteral("%1").arg(1000000 + i)}});
    WriteWorkFile(rows);
    Open();
    QCOMPARE(Rows(), 20000);
    QCOMPARE(Cell(19999), QStringLiteral("人20000"));
    QCOMPARE(window_->model()->headerData(19999, Qt::Vertical).toInt(), 20000);
    QAbstractItemModelTester tester(window_->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The row numbers are as wide as Qt's own header would make them, however the search changes them.
    auto numbersAsWideAsQtMakesThem = [&] {
      QHeaderView plain(Qt::Vertical);
      plain.setFont(window_->list()->verticalHeader()->font());
      plain.setModel(window_->model());
      return window_->list()->verticalHeader()->sizeHint() == plain.sizeHint();
    };
    QVERIFY(numbersAsWideAsQtMakesThem());
    auto* find = Find<QLineEdit>(window_.get(), "txt_find");
    find->setText(QStringLiteral("ひと"));  // typed through an input method
    QTest::keyClicks(find, QStringLiteral("1999"));
    QCOMPARE(Names(), QStringList({QStringLiteral("人1999"), QStringLiteral("人19990"), QStringLiteral("人19991"),
                                   QStringLiteral("人19992"), QStringLiteral("人19993"), QStringLiteral("人19994"),
                                   QStringLiteral("人19995"), QStringLiteral("人19996"), QStringLiteral("人19997"),
                                   QStringLiteral("人19998"), QStringLiteral("人19999")}));
    QVERIFY(numbersAsWideAsQtMakesThem());
    find->setText(QStringLiteral("100-0042"));
    QCOMPARE(Names(), QStringList{QStringLiteral("人42")});
    QVERIFY(numbersAsWideAsQtMakesThem());
    find->setText(QStringLiteral("誰もいない"));
    QCOMPARE(Rows(), 0);
    find->setText(QStringLiteral("人7"));
    QVERIFY(numbersAsWideAsQtMakesThem());
    find->clear();
    QCOMPARE(Rows(), 20000);
    QVERIFY(numbersAsWideAsQtMakesThem());
    window_->list()->setFont(gui::FixedPitchJapaneseFont(20));
    QVERIFY(numbersAsWideAsQtMakesThem());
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
    DoubleClick(1);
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
    QCOMPARE(Find<gui::MiniatureLabel>(main_.get(), "lbl_zip")->caption(), QStringLiteral("１１１－２２２２"));
    QCOMPARE(Find<gui::MiniatureLabel>(main_.get(), "Lbl_name")->caption(), QStringLiteral("鈴木はなこ"));
    // The import's dialog is titled with the name remembered from taking an entry.
    folder_->ChooseNext(QString());
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->requests.value(0).title, QStringLiteral("roviva.csv"));
  }

  void nothingSelectedIsRefused() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    Open();
    window_->show();
    window_->list()->clearSelection();
    for (auto act : {&AddressListWindow::TakeSelectedEntry, &AddressListWindow::EditPerson,
                     &AddressListWindow::DeletePerson, &AddressListWindow::DuplicatePerson}) {
      folder_->messages.shown.clear();
      (window_.get()->*act)();
      QCOMPARE(folder_->messages.shown, QStringList{Q(addressbook::kChoosePerson)});
    }
    QVERIFY(window_->isVisible());
    QCOMPARE(Find<QLineEdit>(main_.get(), "Txt_Zip")->text(), QString());
  }

  void aMissingWorkFileIsReported() {
    Open();
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressbook::kWorkFileMissing)});
    QCOMPARE(Rows(), 0);
    folder_->messages.shown.clear();
    window_->TakeSelectedEntry();
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressbook::kWorkFileMissing)});
    QVERIFY(window_->isEnabled());
  }

  void aWorkFileReplacedMeanwhileIsReadAgain() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    Open();
    window_->show();
    Select(0);
    WriteWorkFile({Row({{3, QStringLiteral("鈴木はなこ")}}), Row({{3, QStringLiteral("佐藤一郎")}})});
    // The line shown is not the file's any more: the list is refreshed and nobody is taken.
    window_->TakeSelectedEntry();
    QCOMPARE(folder_->messages.shown, QStringList{Q(addressbook::kChoosePerson)});
    QCOMPARE(Names(), QStringList({QStringLiteral("鈴木はなこ"), QStringLiteral("佐藤一郎")}));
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
    QCOMPARE(Rows(), 1);  // cancelled: nothing changes
    QCOMPARE(folder_->requests.size(), 1);
    QVERIFY(folder_->requests[0].open);
    QCOMPARE(folder_->requests[0].title, QString());
    // CSV and vCard files together first: an export and a handset's cards are read alike.
    QCOMPARE(folder_->requests[0].filters.value(0), QStringLiteral("住所録 (*.csv *.txt *.vcf)"));

    // The work file holds a person: the user is asked, and 置き換え keeps the old book as the backup.
    const QByteArray before = folder_->WorkFileBytes();
    folder_->ChooseNext(source);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->messages.shown,
             (QStringList{QString::fromUtf16(gui::kBookQuestion),
                          QStringLiteral("「%1」から2人を読み込みました。").arg(QFileInfo(source).fileName())}));
    QCOMPARE(folder_->messages.choices.value(0), QStringList({"置き換え", "追加", "キャンセル"}));
    QCOMPARE(Rows(), 2);
    QCOMPARE(Cell(0), QStringLiteral("鈴木 はなこ"));
    QVERIFY(window_->isEnabled());
    QFile backup(folder_->Path("roviva.csv.bak"));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), before);
    // 追加 puts the people after those the book holds.
    folder_->messages.choice = 1;
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(Rows(), 4);
    // キャンセル leaves everything as it was.
    const QByteArray appended = folder_->WorkFileBytes();
    folder_->messages.choice = 2;
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->WorkFileBytes(), appended);
    QCOMPARE(Rows(), 4);
    // Three questions; the counts of the replacement and of the append (its people have no address
    // or code, so none of them counts as already in the book).
    QCOMPARE(folder_->messages.shown.size(), 5);
    QCOMPARE(folder_->messages.shown[3],
             QStringLiteral("「export.csv」から2人を読み込み、住所録に2人を追加しました。"));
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
    // Runs whenever the import lets events through. Each time it checks that the window is
    // disabled, visible and under a wait cursor, then tries to close it and to press the back
    // button; neither may have any effect. One failed check keeps alwaysBusy false for good.
    connect(&tick, &QTimer::timeout, this, [&] {
      ++seen;
      alwaysBusy = alwaysBusy && !window_->isEnabled() && QApplication::overrideCursor() && window_->isVisible();
      window_->close();
      QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_cancel"), Qt::LeftButton);
    });
    // Has to start before the click, because the click returns only when the import is done.
    tick.start(0);
    folder_->ChooseNext(source);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    tick.stop();
    // Without at least one tick the busy check would pass without having looked at anything, and
    // the import would have blocked the window.
    QVERIFY(seen > 0);
    QVERIFY(alwaysBusy);
    QVERIFY(window_->isVisible() && window_->isEnabled());
    QCOMPARE(Rows(), 5000);
  }

  void aNameOutsideTheCodePageIsKeptAndTold() {
    const QString source =
        folder_->Write("export.csv", "\xEF\xBB\xBF氏名,会社名,電話\r\n𠮷田花子,𠮷野家,03-1111-2222\r\n");
    Open();
    folder_->messages.shown.clear();
    folder_->ChooseNext(source);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(folder_->messages.shown,
             (QStringList{QStringLiteral("「𠮷田花子」の「𠮷」(U+20BB7)はShift-JISで書けない文字のため、"
                                         "作業ファイルをUTF-8(BOM付き)で書き出しました。"),
                          QStringLiteral("「export.csv」から1人を読み込みました。")}));
    QVERIFY(folder_->WorkFileBytes().startsWith("\xEF\xBB\xBF"));
    QCOMPARE(Cell(0), QStringLiteral("𠮷田花子"));
    QCOMPARE(Cell(0, gui::BookTableModel::OfficeColumn), QStringLiteral("𠮷野家"));
    window_->show();
    DoubleClick(0);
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
    // The question about the person in the work file, then the import's messages.
    QCOMPARE(folder_->messages.shown.size(), 5);
    QVERIFY(folder_->messages.shown[1].startsWith(QStringLiteral("「1行目」は、見出し行と違うので読み飛ばします")));
    QVERIFY(folder_->messages.shown[4].contains(QStringLiteral("には、見出し項目が無いようです")));
    QCOMPARE(folder_->messages.icons[4], gui::MessageIcon::Exclamation);
    QCOMPARE(folder_->WorkFileBytes(), before);
    QCOMPARE(Rows(), 1);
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
    // The book holds the person exported: the question comes first, 置き換え replaces it.
    QCOMPARE(folder_->messages.shown, (QStringList{QString::fromUtf16(gui::kBookQuestion),
                                                   QStringLiteral("「c.vcf」から1人を読み込みました。")}));
    QCOMPARE(Rows(), 1);
    QCOMPARE(Cell(0), QStringLiteral("山田 太郎"));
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
      QCOMPARE(Rows(), 1);
      QVERIFY(window_->isEnabled());
    }
    // A quote never closed: its line is read alone, with a warning naming it, and the import goes on.
    folder_->messages.shown.clear();
    folder_->ChooseNext(folder_->Path("unclosed.csv"));
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    // The question about the person in the book, the warning, the count.
    QCOMPARE(folder_->messages.shown.size(), 3);
    QCOMPARE(folder_->messages.shown[0], QString::fromUtf16(gui::kBookQuestion));
    QVERIFY(folder_->messages.shown[1].contains(QStringLiteral("2行目：引用符(\")が閉じていません")));
    QCOMPARE(folder_->messages.shown[2], QStringLiteral("「unclosed.csv」から1人を読み込みました。"));
    QVERIFY(folder_->WorkFileBytes() != before);
    QCOMPARE(Rows(), 1);
  }

  void editingThroughTheFormWritesTheFileAtOnce() {
    WriteWorkFile({Row({{1, QStringLiteral("ｽｽﾞｷ ﾊﾅｺ")},
                        {3, QStringLiteral("鈴木花子")},
                        {10, QStringLiteral("111-2222")},
                        {11, QStringLiteral("川崎市多摩区")}}),
                   Row({{3, QStringLiteral("山田太郎")}})});
    const QByteArray second = folder_->WorkFileBytes().split('\n').value(2);
    Open();
    window_->show();
    Find<QLineEdit>(window_.get(), "txt_find")->setText(QStringLiteral("すずき"));
    QCOMPARE(Rows(), 1);
    Select(0);
    QStringList labels;
    bool zipRefusesLetters = false;
    testing::WhenModalShown(this, [&](QDialog* d) {
      auto* form = qobject_cast<gui::PersonForm*>(d);
      QVERIFY(form);
      for (QLabel* l : form->findChildren<QLabel*>()) labels << l->text();
      QTest::keyClicks(form->field(addressbook::Column::Zip), QStringLiteral("a"));
      zipRefusesLetters = form->field(addressbook::Column::Zip)->text() == QStringLiteral("111-2222");
      form->field(addressbook::Column::Address1)->setText(QStringLiteral("川崎市麻生区"));
      form->findChild<QCheckBox*>(QStringLiteral("book_mourning"))->setChecked(true);
      form->findChild<QLineEdit*>(QStringLiteral("book_joint_1"))->setText(QStringLiteral("一郎"));
      form->accept();
    });
    // Enter on a row edits it.
    window_->list()->setFocus();
    QTest::keyClick(window_->list(), Qt::Key_Return);
    QVERIFY(zipRefusesLetters);
    for (const char* h : {"カナ名", "〒", "住所１", "会社座席", "敬称", "連名1", "連名3敬称", "印刷", "喪中"})
      QVERIFY2(labels.contains(QString::fromUtf8(h)), h);
    QCOMPARE(Cell(0), QStringLiteral("鈴木花子・一郎"));
    QCOMPARE(Cell(0, gui::BookTableModel::AddressColumn), QStringLiteral("川崎市麻生区"));
    // Mourning rows are greyed.
    QVERIFY(window_->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    QVERIFY(!window_->model()->index(0, 0).data(Qt::ForegroundRole).isNull());
    if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS")) {
      Find<QLineEdit>(window_.get(), "txt_find")->clear();
      window_->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/address_list_window.png"));
      Find<QLineEdit>(window_.get(), "txt_find")->setText(QStringLiteral("すずき"));
    }
    addressbook::AddressBook again;
    QVERIFY(again.Open(gui::WorkFilePath(context_)));
    QCOMPARE(again.Person(0).address1(), U"川崎市麻生区");
    // 喪中 is the mark of the window's season, in that season's column.
    QVERIFY(addressbook::StoredSeason(again.Person(0), window_->season()).mourning);
    QVERIFY(labels.contains(QStringLiteral("%1年賀").arg(window_->season())));
    QCOMPARE(folder_->WorkFileBytes().split('\n').value(2), second);  // the other row keeps its bytes
    QVERIFY(folder_->messages.shown.isEmpty());
  }

  void thePostalCodesAreCheckedAndASuggestionIsTakenInOneClick() {
    // The test dictionary, read as the main window reads its own.
    static postcode::DictionaryLoader dictionary;
    const QString data = QStringLiteral(ROVIVA_TEST_DATA "/../../postcode/data/");
    dictionary.Start({(data + QStringLiteral("towns.zipcode")).toStdString(),
                      (data + QStringLiteral("offices.zipcode")).toStdString()});
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")},
                        {10, QStringLiteral("100-0001")},
                        {11, QStringLiteral("東京都千代田区丸の内1-2-3")}}),
                   Row({{3, QStringLiteral("鈴木花子")},
                        {10, QStringLiteral("100-0005")},
                        {11, QStringLiteral("東京都千代田区丸ノ内二丁目")}}),
                   Row({{3, QStringLiteral("佐藤一郎")}, {11, QStringLiteral("東京都渋谷区渋谷1")}})});
    Open();
    window_->UseDictionary(&dictionary);
    using Model = gui::BookTableModel;
    const auto zip = [this](int row, int role) { return window_->model()->index(row, Model::ZipColumn).data(role); };
    QVERIFY(window_->checking());
    QCOMPARE(window_->model()->findingCount(), std::size_t{0});  // not before the window is seen
    window_->show();
    QTRY_VERIFY(!window_->checking());
    QCOMPARE(window_->model()->findingCount(), std::size_t{2});
    QVERIFY(!zip(0, Qt::DecorationRole).isNull());
    QCOMPARE(zip(0, Qt::ToolTipRole).toString(), QStringLiteral("郵便番号が住所と合いません（辞書では 100-0005）"));
    QVERIFY(zip(1, Qt::DecorationRole).isNull());
    QCOMPARE(zip(1, Qt::ToolTipRole).toString(), QStringLiteral("100-0005"));
    QCOMPARE(zip(2, Qt::ToolTipRole).toString(), QStringLiteral("郵便番号がありません（辞書では 150-0002）"));

    // The context menu's entry takes the suggestion, written to the file at once.
    QMenu menu;
    QCOMPARE(window_->AddSuggestionEntries(menu, 0), 1);
    QCOMPARE(window_->AddSuggestionEntries(menu, 1), 0);
    QCOMPARE(menu.actions().size(), 1);
    QCOMPARE(menu.actions()[0]->text(), QStringLiteral("郵便番号を 100-0005 にする"));
    menu.actions()[0]->trigger();
    QCOMPARE(Cell(0, Model::ZipColumn), QStringLiteral("100-0005"));
    QVERIFY(zip(0, Qt::DecorationRole).isNull());
    addressbook::AddressBook again;
    QVERIFY(again.Open(gui::WorkFilePath(context_)));
    QCOMPARE(Q(again.Person(0).zip()), QStringLiteral("100-0005"));
    QCOMPARE(Q(again.Person(2).zip()), QString());

    // The marks stay on their people as people come and go.
    Select(2);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_copy"), Qt::LeftButton);
    QCOMPARE(Rows(), 4);
    QVERIFY(!zip(2, Qt::DecorationRole).isNull() && !zip(3, Qt::DecorationRole).isNull());
    Select(0);
    folder_->messages.reply = true;
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_delete"), Qt::LeftButton);
    QCOMPARE(Names(),
             QStringList({QStringLiteral("鈴木花子"), QStringLiteral("佐藤一郎"), QStringLiteral("佐藤一郎")}));
    QVERIFY(zip(0, Qt::DecorationRole).isNull());
    QVERIFY(!zip(1, Qt::DecorationRole).isNull() && !zip(2, Qt::DecorationRole).isNull());
    QVERIFY(window_->TakeSuggestedCode(2, 1500002));
    QCOMPARE(window_->model()->findingCount(), std::size_t{1});
    QVERIFY(zip(2, Qt::DecorationRole).isNull());

    // A book read again is checked again in the background.
    WriteWorkFile({Row(
        {{3, QStringLiteral("高橋")}, {10, QStringLiteral("999-9999")}, {11, QStringLiteral("東京都渋谷区渋谷1")}})});
    window_->LoadAddressList();
    QCOMPARE(window_->model()->findingCount(), std::size_t{0});
    QTRY_VERIFY(!window_->checking());
    QCOMPARE(zip(0, Qt::ToolTipRole).toString(), QStringLiteral("郵便番号が辞書にありません（辞書では 150-0002）"));
  }

  void theBatchQuestionCountsAndNamesThePeopleWhoseCodeDisagrees() {
    static postcode::DictionaryLoader dictionary;
    const QString data = QStringLiteral(ROVIVA_TEST_DATA "/../../postcode/data/");
    dictionary.Start({(data + QStringLiteral("towns.zipcode")).toStdString()});
    dictionary.Get();
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")},
                        {10, QStringLiteral("100-0001")},
                        {11, QStringLiteral("東京都千代田区丸の内1-2-3")}}),
                   Row({{3, QStringLiteral("鈴木花子")},
                        {10, QStringLiteral("100-0005")},
                        {11, QStringLiteral("東京都千代田区丸の内2")}}),
                   Row({{3, QStringLiteral("佐藤一郎")},
                        {10, QStringLiteral("999-9999")},
                        {11, QStringLiteral("東京都渋谷区渋谷1")}})});
    Open();
    window_->UseDictionary(&dictionary);
    window_->list()->selectionModel()->select(
        QItemSelection(window_->model()->index(0, 0), window_->model()->index(1, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList texts;
    bool offered = false;
    window_->SetPickHook([&](gui::BatchPickDialog& d) {
      using gui::BatchPick;
      texts << d.ZipText();
      offered = !d.showButton()->isHidden();
      QTest::mouseClick(d.showButton(), Qt::LeftButton);
      d.Pick(BatchPick::Marked);
      texts << d.ZipText();
      d.Pick(BatchPick::Shown);
      texts << d.ZipText();
      QTimer::singleShot(0, &d, &QDialog::reject);
    });
    QVERIFY(!window_->PrintMany());
    QCOMPARE(texts, QStringList({QStringLiteral("郵便番号が住所と合わない人：1 人"),
                                 QStringLiteral("郵便番号が住所と合わない人：2 人"),
                                 QStringLiteral("郵便番号が住所と合わない人：2 人")}));
    QVERIFY(offered);
    QCOMPARE(folder_->messages.shown.size(), 1);
    QVERIFY2(folder_->messages.shown[0].contains(
                 QStringLiteral("1 行目 山田太郎 〒100-0001 郵便番号が住所と合いません（辞書では 100-0005）")),
             qPrintable(folder_->messages.shown[0]));
    QVERIFY(!folder_->messages.shown[0].contains(QStringLiteral("佐藤")));

    // Without a dictionary the question says nothing of postal codes.
    window_->SetPickHook([&](gui::BatchPickDialog& d) {
      d.CheckPostalCodes(nullptr);
      texts = {d.ZipText()};
      offered = !d.showButton()->isHidden();
      QTimer::singleShot(0, &d, &QDialog::reject);
    });
    QVERIFY(!window_->PrintMany());
    QCOMPARE(texts, QStringList{QString()});
    QVERIFY(!offered);
  }

  void aLargeBookIsCheckedWithoutHoldingTheWindow() {
    static postcode::DictionaryLoader dictionary;
    const QString data = QStringLiteral(ROVIVA_TEST_DATA "/../../postcode/data/");
    dictionary.Start({(data + QStringLiteral("towns.zipcode")).toStdString()});
    QStringList rows;
    for (int i = 0; i < 50000; ++i)
      rows << Row({{3, QStringLiteral("人%1").arg(i)},
                   {10, i % 10 == 0 ? QStringLiteral("100-0001") : QStringLiteral("150-0002")},
                   {11, QStringLiteral("東京都渋谷区渋谷%1").arg(i % 9 + 1)}});
    WriteWorkFile(rows);
    Open();
    window_->UseDictionary(&dictionary);
    window_->show();
    // Events keep being handled while the dictionary is read and the book checked; a change made
    // whether or not the check has ended leaves the marks of the changed book.
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
    tick.start(1);
    QTRY_VERIFY(window_->checking() && ticks > 0);
    QVERIFY(window_->TakeSuggestedCode(0, 1500002));
    QTRY_VERIFY_WITH_TIMEOUT(!window_->checking(), 20000);
    QCOMPARE(window_->model()->findingCount(), std::size_t{4999});
    QVERIFY(ticks > 0);
  }

  void deletingAsksNamingThePersonAndCopyingAddsBelow() {
    WriteWorkFile(
        {Row({{3, QStringLiteral("山田太郎")}}),
         Row({{3, QStringLiteral("鈴木花子")}, {10, QStringLiteral("590-0001")}, {11, QStringLiteral("堺市1")}}),
         Row({{3, QStringLiteral("鈴木花子")}, {11, QStringLiteral("東京都港区2")}})});
    Open();
    window_->show();
    Select(1);
    folder_->messages.reply = false;
    window_->list()->setFocus();
    QTest::keyClick(window_->list(), Qt::Key_Delete);
    // Which of the two 鈴木花子: the question names the address.
    QCOMPARE(folder_->messages.shown,
             QStringList{QStringLiteral("「鈴木花子」（〒590-0001 堺市1）を住所録から削除します。\r\n"
                                        "よろしいですか？（元に戻す: Ctrl+Z）")});
    QCOMPARE(Rows(), 3);  // cancelled
    QVERIFY(gui::DeleteQuestion(window_->book().Person(0)).contains(QStringLiteral("（住所なし）")));
    folder_->messages.reply = true;
    Select(2);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_delete"), Qt::LeftButton);
    QCOMPARE(Cell(1, gui::BookTableModel::AddressColumn), QStringLiteral("堺市1"));
    Select(1);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_delete"), Qt::LeftButton);
    QCOMPARE(Names(), QStringList{QStringLiteral("山田太郎")});
    Select(0);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_copy"), Qt::LeftButton);
    QCOMPARE(Names(), QStringList({QStringLiteral("山田太郎"), QStringLiteral("山田太郎")}));
    QCOMPARE(window_->SelectedPeople(), std::vector<std::uint32_t>{1});
    addressbook::AddressBook again;
    QVERIFY(again.Open(gui::WorkFilePath(context_)));
    QCOMPARE(again.size(), std::size_t{2});
  }

  void aFileReplacedBehindTheWindowIsReadAgainBeforeAnyChange() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    Open();
    window_->show();
    Select(0);
    WriteWorkFile({Row({{3, QStringLiteral("別の人")}}), Row({{3, QStringLiteral("もう一人")}})});
    const QByteArray newer = folder_->WorkFileBytes();
    bool formShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d != window_.get()) {
        formShown = true;
        d->reject();
      }
    });
    watch.start(0);
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_edit"), Qt::LeftButton);
    watch.stop();
    QVERIFY(!formShown);
    QCOMPARE(folder_->messages.shown, QStringList{Q(gui::kBookReplaced)});
    QCOMPARE(Names(), QStringList({QStringLiteral("別の人"), QStringLiteral("もう一人")}));
    QCOMPARE(folder_->WorkFileBytes(), newer);
    // Changed while the form is open: what was typed goes onto the newer file, to the same person.
    Select(1);
    folder_->messages.shown.clear();
    testing::WhenModalShown(this, [&](QDialog* d) {
      WriteWorkFile({Row({{3, QStringLiteral("三人目")}}), Row({{3, QStringLiteral("別の人")}}),
                     Row({{3, QStringLiteral("もう一人")}})});
      qobject_cast<gui::PersonForm*>(d)->field(addressbook::Column::Name)->setText(QStringLiteral("書き換え"));
      d->accept();
    });
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_edit"), Qt::LeftButton);
    QCOMPARE(folder_->messages.shown, QStringList{Q(gui::kBookReapplied)});
    QCOMPARE(Names(), QStringList({QStringLiteral("三人目"), QStringLiteral("別の人"), QStringLiteral("書き換え")}));
    QCOMPARE(window_->list()->currentIndex().row(), 2);
    // The person was removed meanwhile: the window offers to add what was typed, and does.
    folder_->messages.shown.clear();
    testing::WhenModalShown(this, [&](QDialog* d) {
      WriteWorkFile({Row({{3, QStringLiteral("三人目")}})});
      qobject_cast<gui::PersonForm*>(d)->field(addressbook::Column::Name)->setText(QStringLiteral("上書き"));
      d->accept();
    });
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_edit"), Qt::LeftButton);
    QCOMPARE(folder_->messages.shown, QStringList{Q(gui::kPersonGoneAddInstead)});
    QCOMPARE(Names(), QStringList({QStringLiteral("三人目"), QStringLiteral("上書き")}));
    addressbook::AddressBook again;
    QVERIFY(again.Open(gui::WorkFilePath(context_)));
    QCOMPARE(again.size(), std::size_t{2});
    QCOMPARE(Q(again.Person(1).name()), QStringLiteral("上書き"));
    // Declined, nothing is written and the window says so.
    folder_->messages.shown.clear();
    folder_->messages.reply = false;
    Select(1);
    testing::WhenModalShown(this, [&](QDialog* d) {
      WriteWorkFile({Row({{3, QStringLiteral("三人目")}})});
      d->accept();
    });
    const QByteArray only = [&] {
      QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_edit"), Qt::LeftButton);
      return folder_->WorkFileBytes();
    }();
    folder_->messages.reply = true;
    QCOMPARE(folder_->messages.shown, QStringList({Q(gui::kPersonGoneAddInstead), Q(gui::kPersonGone)}));
    QCOMPARE(Names(), QStringList{QStringLiteral("三人目")});
    QCOMPARE(folder_->WorkFileBytes(), only);
  }

  void theSortIsRememberedAndTheMarksAreHandedOut() {
    WriteWorkFile({Row({{1, QStringLiteral("ﾔﾏﾀﾞ")}, {3, QStringLiteral("山田")}, {10, QStringLiteral("300-0000")}}),
                   Row({{1, QStringLiteral("ｱｵｷ")}, {3, QStringLiteral("青木")}, {10, QStringLiteral("100-0000")}}),
                   Row({{1, QStringLiteral("ｻﾄｳ")}, {3, QStringLiteral("佐藤")}, {10, QStringLiteral("200-0000")}})});
    Open();
    Find<QComboBox>(window_.get(), "cmb_sort")->setCurrentIndex(1);  // カナ順
    QCOMPARE(Names(), QStringList({QStringLiteral("青木"), QStringLiteral("佐藤"), QStringLiteral("山田")}));
    QCOMPARE(context_.Settings().Read(U"", settings::kBookSort), U"kana");
    Open();  // a new window starts in the order last chosen
    QCOMPARE(Find<QComboBox>(window_.get(), "cmb_sort")->currentIndex(), 1);
    QCOMPARE(Names(), QStringList({QStringLiteral("青木"), QStringLiteral("佐藤"), QStringLiteral("山田")}));
    Find<QComboBox>(window_.get(), "cmb_sort")->setCurrentIndex(2);  // 郵便番号順
    QCOMPARE(Names(), QStringList({QStringLiteral("青木"), QStringLiteral("佐藤"), QStringLiteral("山田")}));
    Find<QLineEdit>(window_.get(), "txt_find")->setText(QStringLiteral("さ"));
    QCOMPARE(window_->ShownPeople(), std::vector<std::uint32_t>{2});
    // The marked people in the order shown (the postal codes'), the search hiding some of them or not.
    QCOMPARE(window_->MarkedPeople(), (std::vector<std::uint32_t>{1, 2, 0}));
  }

  void theJointNamesAndHonorificGoIntoTheMainWindowAndBack() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}, {10, QStringLiteral("100-0001")}})});
    {
      addressbook::AddressBook b;
      QVERIFY(b.Open(gui::WorkFilePath(context_)));
      addressbook::Contact c = b.Person(0);
      c.honorific = U"先生";
      c.joint[0] = {U"花子", U""};
      c.joint[1] = {U"一郎", U"くん"};
      QVERIFY(b.Set(0, c));
    }
    Open();
    window_->show();
    DoubleClick(0);
    QCOMPARE(Find<QComboBox>(main_.get(), "Cmb_sama")->currentText(), QStringLiteral("先生"));
    QCOMPARE(Find<QPlainTextEdit>(main_.get(), "txt_joint")->toPlainText(), QStringLiteral("花子\n一郎"));
    QCOMPARE(main_->JointNames(), QStringList({QStringLiteral("花子"), QStringLiteral("一郎")}));
    // 住所録に登録 asks, then writes the person it came from.
    Find<QLineEdit>(main_.get(), "Txt_Address_0")->setText(QStringLiteral("東京都港区1-1"));
    Find<QPlainTextEdit>(main_.get(), "txt_joint")->setPlainText(QStringLiteral("花子\n一郎\n次郎\n四郎"));
    folder_->messages.shown.clear();
    Find<QAction>(main_.get(), "mnu_register")->trigger();
    QVERIFY(folder_->messages.shown.value(0).contains(QStringLiteral("「山田太郎」")));
    addressbook::AddressBook b;
    QVERIFY(b.Open(gui::WorkFilePath(context_)));
    QCOMPARE(b.size(), std::size_t{1});
    const addressbook::Contact c = b.Person(0);
    QCOMPARE(c.address1(), U"東京都港区1-1");
    QCOMPARE(c.honorific, U"先生");
    QCOMPARE(c.joint[1].honorific, U"くん");
    QCOMPARE(c.joint[2].name, U"次郎");  // three at most
    // Taken again and changed: refusing both questions writes nothing, refusing the first adds.
    const QByteArray written = folder_->WorkFileBytes();
    window_->show();
    DoubleClick(0);
    Find<QLineEdit>(main_.get(), "Txt_Name")->setText(QStringLiteral("山田一家"));
    folder_->messages.replies = {false, false};
    Find<QAction>(main_.get(), "mnu_register")->trigger();
    QCOMPARE(folder_->WorkFileBytes(), written);
    folder_->messages.replies = {false, true};
    Find<QAction>(main_.get(), "mnu_register")->trigger();
    QVERIFY(b.Open(gui::WorkFilePath(context_)));
    QCOMPARE(b.size(), std::size_t{2});
    QCOMPARE(b.Person(0).name(), U"山田太郎");
    QCOMPARE(b.Person(1).name(), U"山田一家");
    QCOMPARE(b.Person(1).joint[1].honorific, U"くん");
    QVERIFY(b.Remove(1));
    // A person typed in is added.
    Find<QLineEdit>(main_.get(), "Txt_Name")->setText(QStringLiteral("新しい人"));
    main_->SetRecipient({QStringLiteral("123-4567"), QStringLiteral("大阪府"), {}, {}, QStringLiteral("新しい人"), {}});
    Find<QComboBox>(main_.get(), "Cmb_sama")->setCurrentText(QStringLiteral("様"));
    Find<QAction>(main_.get(), "mnu_register")->trigger();
    QVERIFY(b.Open(gui::WorkFilePath(context_)));
    QCOMPARE(b.size(), std::size_t{2});
    QCOMPARE(b.Person(1).name(), U"新しい人");
    QCOMPARE(b.Person(1).honorific, U"");  // 様 is what the book gives a person anyway
  }

  void unreadableLinesAreNamedAndTheOthersShown() {
    WriteWorkFile({Row({{3, QStringLiteral("一番")}}), QStringLiteral("\"\",\"\",\"閉じていない"),
                   Row({{3, QStringLiteral("二番")}})});
    Open();
    QCOMPARE(Names(), QStringList({QStringLiteral("一番"), QStringLiteral("二番")}));
    QCOMPARE(folder_->messages.shown.size(), 1);
    QVERIFY(folder_->messages.shown[0].contains(QStringLiteral("「3行目」閉じていない引用符")));
    QCOMPARE(window_->model()->headerData(1, Qt::Vertical).toInt(), 2);  // as roviva book numbers the people
  }

  void aNewUsersSeasonIsKeptAcrossAReopen() {
    // Import a book, find a person by three kana, correct her address, mark another 喪中, reopen.
    Open();
    folder_->messages.shown.clear();
    folder_->ChooseNext(QString::fromUtf8(ROVIVA_TEST_DATA "/outlook_export_cp932.csv"));
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_read"), Qt::LeftButton);
    QCOMPARE(Rows(), 3);
    // The column 勤務先 was not read; then the count.
    QCOMPARE(folder_->messages.shown.size(), 2);
    QVERIFY(folder_->messages.shown[0].contains(QStringLiteral("「勤務先」")));
    QCOMPARE(folder_->messages.shown[1], QStringLiteral("「outlook_export_cp932.csv」から3人を読み込みました。"));
    folder_->messages.shown.clear();
    auto* find = Find<QLineEdit>(window_.get(), "txt_find");
    find->setText(QStringLiteral("すずき"));
    QCOMPARE(Rows(), 1);
    Select(0);
    testing::WhenModalShown(this, [](QDialog* d) {
      qobject_cast<gui::PersonForm*>(d)
          ->field(addressbook::Column::Address1)
          ->setText(QStringLiteral("神奈川県川崎市麻生区1-2-3"));
      d->accept();
    });
    QTest::mouseClick(Find<QPushButton>(window_.get(), "cmd_edit"), Qt::LeftButton);
    // 喪中 is one key in the table: the search's Enter goes to her row, → to the 喪中 box, Space ticks it.
    find->setText(QStringLiteral("やまだ"));
    QTest::keyClick(find, Qt::Key_Return);
    for (int c = 0; c < gui::BookTableModel::MourningColumn; ++c) QTest::keyClick(window_->list(), Qt::Key_Right);
    QTest::keyClick(window_->list(), Qt::Key_Space);
    QVERIFY(folder_->messages.shown.isEmpty());
    Open();
    QCOMPARE(Rows(), 3);
    QCOMPARE(Cell(1, gui::BookTableModel::AddressColumn), QStringLiteral("神奈川県川崎市麻生区1-2-3"));
    QVERIFY(Ticked(0, gui::BookTableModel::MourningColumn));
    QVERIFY(!Ticked(1, gui::BookTableModel::MourningColumn));
    // The address list of the old rules still reads the book.
    gui::WindowFileUser user;
    const error::Result<addressbook::AddressListLines> list =
        addressbook::LoadAddressListLines(gui::WorkFilePath(context_), user);
    QVERIFY(list);
    QCOMPARE(list->lines.size(), std::size_t{4});
  }

  // January: a hundred cards come to a book of 130 people whose December batch went out. Each sender
  // is found by typing the kana of their name in the box of cards that came until they are the
  // chosen row (or, when they show right below it, with ↓), and Enter marks 受; the hundred and nobody
  // else get it, in at most 300 key presses.
  void cardsThatCameAreMarkedWithTheKeyboardAlone() {
    // Family names as a book of friends and relatives has them: most once, a few several times.
    static const char* const kFamilies[][2] = {
        {"佐藤", "サトウ"},   {"鈴木", "スズキ"},   {"高橋", "タカハシ"},   {"田中", "タナカ"},   {"伊藤", "イトウ"},
        {"渡辺", "ワタナベ"}, {"山本", "ヤマモト"}, {"中村", "ナカムラ"},   {"小林", "コバヤシ"}, {"加藤", "カトウ"},
        {"吉田", "ヨシダ"},   {"山田", "ヤマダ"},   {"佐々木", "ササキ"},   {"山口", "ヤマグチ"}, {"松本", "マツモト"},
        {"井上", "イノウエ"}, {"木村", "キムラ"},   {"林", "ハヤシ"},       {"斎藤", "サイトウ"}, {"清水", "シミズ"},
        {"山崎", "ヤマザキ"}, {"森", "モリ"},       {"池田", "イケダ"},     {"橋本", "ハシモト"}, {"阿部", "アベ"},
        {"石川", "イシカワ"}, {"山下", "ヤマシタ"}, {"中島", "ナカジマ"},   {"石井", "イシイ"},   {"小川", "オガワ"},
        {"前田", "マエダ"},   {"岡田", "オカダ"},   {"長谷川", "ハセガワ"}, {"藤田", "フジタ"},   {"後藤", "ゴトウ"},
        {"近藤", "コンドウ"}, {"村上", "ムラカミ"}, {"遠藤", "エンドウ"},   {"青木", "アオキ"},   {"坂本", "サカモト"},
        {"斉藤", "サイトウ"}, {"福田", "フクダ"},   {"太田", "オオタ"},     {"西村", "ニシムラ"}, {"藤井", "フジイ"},
        {"金子", "カネコ"},   {"岡本", "オカモト"}, {"藤原", "フジワラ"},   {"中野", "ナカノ"},   {"三浦", "ミウラ"},
        {"原田", "ハラダ"},   {"中川", "ナカガワ"}, {"松田", "マツダ"},     {"竹内", "タケウチ"}, {"小野", "オノ"},
        {"田村", "タムラ"},   {"中山", "ナカヤマ"}, {"和田", "ワダ"},       {"石田", "イシダ"},   {"森田", "モリタ"},
        {"上田", "ウエダ"},   {"原", "ハラ"},       {"内田", "ウチダ"},     {"柴田", "シバタ"},   {"酒井", "サカイ"},
        {"宮崎", "ミヤザキ"}, {"横山", "ヨコヤマ"}, {"高木", "タカギ"},     {"安藤", "アンドウ"}, {"宮本", "ミヤモト"},
        {"大野", "オオノ"},   {"小島", "コジマ"},   {"谷口", "タニグチ"},   {"今井", "イマイ"},   {"工藤", "クドウ"},
        {"高田", "タカダ"},   {"増田", "マスダ"},   {"丸山", "マルヤマ"},   {"杉山", "スギヤマ"}, {"村田", "ムラタ"},
        {"大塚", "オオツカ"}, {"新井", "アライ"},   {"小山", "コヤマ"},     {"平野", "ヒラノ"},   {"藤本", "フジモト"},
        {"河野", "コウノ"},   {"上野", "ウエノ"},   {"野口", "ノグチ"},     {"武田", "タケダ"},   {"松井", "マツイ"},
        {"千葉", "チバ"},     {"岩崎", "イワサキ"}, {"菅原", "スガワラ"},   {"木下", "キノシタ"}, {"久保", "クボ"},
        {"佐野", "サノ"},     {"野村", "ノムラ"},   {"松尾", "マツオ"},     {"市川", "イチカワ"}, {"菊地", "キクチ"},
        {"杉本", "スギモト"}, {"古川", "フルカワ"}, {"大西", "オオニシ"},   {"島田", "シマダ"},   {"水野", "ミズノ"},
        {"桜井", "サクライ"}, {"高野", "タカノ"},   {"渡部", "ワタナベ"},   {"吉川", "ヨシカワ"}, {"山内", "ヤマウチ"},
        {"西田", "ニシダ"},   {"飯田", "イイダ"},   {"菊池", "キクチ"},     {"西川", "ニシカワ"},
    };
    static const char* const kGiven[][2] = {
        {"太郎", "タロウ"},   {"花子", "ハナコ"}, {"一郎", "イチロウ"}, {"美咲", "ミサキ"},
        {"健太", "ケンタ"},   {"由美", "ユミ"},   {"翔太", "ショウタ"}, {"陽子", "ヨウコ"},
        {"大輔", "ダイスケ"}, {"直子", "ナオコ"}, {"誠", "マコト"},     {"恵子", "ケイコ"},
    };
    constexpr int kPeople = 130;
    QString all = Q(addressbook::AddressBookHeading) +
                  QStringLiteral(",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中,%1年賀\r\n");
    std::vector<QString> kana(kPeople);
    for (int i = 0; i < kPeople; ++i) {
      // The first twenty families twice, then each once.
      const int f = i < 40 ? i / 2 : i - 20;
      const int g = (i * 5 + i / 3) % static_cast<int>(std::size(kGiven));
      QStringList fields(39);
      fields[0] = QString::fromUtf8(kFamilies[f][1]) + QLatin1Char(' ') + QString::fromUtf8(kGiven[g][1]);
      fields[2] = QString::fromUtf8(kFamilies[f][0]) + QLatin1Char(' ') + QString::fromUtf8(kGiven[g][0]);
      fields[9] = QStringLiteral("100-%1").arg(1000 + i);
      fields[10] = QStringLiteral("東京都千代田区千代田%1-1").arg(i + 1);
      fields[38] = i % 11 == 5 ? QString() : QStringLiteral("送");  // December's cards went to most
      all += QLatin1Char('"') + fields.join(QStringLiteral("\",\"")) + QStringLiteral("\"\r\n");
      kana[static_cast<std::size_t>(i)] = fields[0];
    }
    Open();
    folder_->messages.shown.clear();  // no work file yet
    const int season = window_->season();
    all.replace(QStringLiteral("%1年賀"), QStringLiteral("%1年賀").arg(season));
    folder_->Write(addressbook::kWorkFileName, QByteArray::fromStdString(text::EncodeForFile(all.toStdU32String())));
    window_->LoadAddressList();
    window_->show();
    QCOMPARE(Rows(), kPeople);

    // The cards in the order the post brings them: a hundred of the 130, a few from people sent none.
    std::vector<int> senders;
    for (int i = 0; i < kPeople; ++i) senders.push_back((i * 37 + 11) % kPeople);
    senders.resize(100);
    auto* box = Find<QLineEdit>(window_.get(), "txt_received");
    box->setFocus();
    auto hiragana = [](const QString& katakana) {
      QString h;
      for (const QChar c : katakana)
        if (c != QLatin1Char(' ')) h += c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6 ? QChar(c.unicode() - 0x60) : c;
      return h;
    };
    auto chosen = [&] {
      const QModelIndex at = window_->list()->currentIndex();
      return at.isValid() && window_->list()->selectionModel()->isRowSelected(at.row(), {})
                 ? window_->model()->PersonAt(at.row())
                 : -1;
    };
    int keys = 0;
    for (const int sender : senders) {
      const QString typed = hiragana(kana[static_cast<std::size_t>(sender)]);
      int next = 0;
      while (chosen() != sender) {
        const int below =
            window_->model()->RowOf(static_cast<std::size_t>(sender)) - window_->list()->currentIndex().row();
        if (next < typed.size() && below != 1) {
          // One key a kana, as a kana keyboard (or the input method's kana mode) sends it.
          QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, typed.mid(next++, 1), Qt::NoModifier);
        } else {
          QVERIFY2(below >= 1, qPrintable(typed));
          QTest::keyClick(box, Qt::Key_Down);
        }
        ++keys;
      }
      QTest::keyClick(box, Qt::Key_Return);
      ++keys;
      QCOMPARE(box->text(), QString());
    }
    QVERIFY2(keys <= 300, qPrintable(QStringLiteral("%1 key presses").arg(keys)));
    qInfo("%d key presses for 100 cards", keys);
    if (qEnvironmentVariableIsSet("ROVIVA_SCREENSHOTS")) {
      box->setText(QStringLiteral("さ"));
      window_->grab().save(qEnvironmentVariable("ROVIVA_SCREENSHOTS") + QStringLiteral("/book_season.png"));
      box->clear();
    }
    addressbook::AddressBook again;
    QVERIFY(again.Open(gui::WorkFilePath(context_)));
    for (int i = 0; i < kPeople; ++i) {
      const bool came = std::find(senders.begin(), senders.end(), i) != senders.end();
      QCOMPARE(again.MarksOf(static_cast<std::size_t>(i), season, season).season.received, came);
    }
    QCOMPARE(Rows(), kPeople);  // the box is empty again: the table shows everybody
    QVERIFY2(window_->SeasonSummaryLine().contains(QStringLiteral("・受 100（")),
             qPrintable(window_->SeasonSummaryLine()));
    QVERIFY(folder_->messages.shown.isEmpty());

    // A card from someone the book does not hold is told in the box, and nobody is marked.
    box->setText(QStringLiteral("ぬぬぬ"));
    QCOMPARE(Rows(), 0);
    QVERIFY(!window_->MarkReceived());
    QVERIFY(box->placeholderText().contains(QStringLiteral("見つかりません")));
  }

  void theListHasTheKeyboardEachTimeTheWindowOpens() {
    WriteWorkFile({Row({{3, QStringLiteral("鈴木はなこ")}}), Row({{3, QStringLiteral("佐藤一郎")}})});
    main_ = std::make_unique<gui::MainWindow>();
    main_->show();
    for (int round = 0; round < 2; ++round) {
      QString focused;
      int row = -2;
      testing::WhenModalShown(this, [&focused, &row](QDialog* d) {
        focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        auto* table = d->findChild<QAbstractItemView*>(QStringLiteral("List1"));
        QTest::keyClick(table, Qt::Key_Down);
        row = table->currentIndex().row();
        d->reject();
      });
      Find<QAction>(main_.get(), "mnu_CSVread")->trigger();
      QCOMPARE(focused, QStringLiteral("List1"));
      QCOMPARE(row, 1);  // the arrow moved from the first person (and stays at the last)
    }
  }

  void theMenuOpensTheWindowModallyAndKeepsIt() {
    WriteWorkFile({Row({{3, QStringLiteral("山田太郎")}})});
    main_ = std::make_unique<gui::MainWindow>();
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
      lines = d->findChild<QTableView*>(QStringLiteral("List1"))->model()->rowCount();
      d->reject();
    });
    Find<QAction>(main_.get(), "mnu_CSVread")->trigger();
    QCOMPARE(second.data(), first.data());
    QCOMPARE(lines, 2);
    main_.reset();
    QVERIFY(!first);  // it goes with the main window
  }
};

// Supplies main with a QApplication and runs the private slots as tests. The moc file is included
// after it because a class with Q_OBJECT defined in a source file needs its generated code in the
// same file.
QTEST_MAIN(AddressListWindowTest)
#include "address_list_window_test.moc"
