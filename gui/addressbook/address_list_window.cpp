#include "gui/addressbook/address_list_window.h"

#include "gui/platform/window_colors.h"
#include "paint/qt_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "core/addressbook/address_list.h"
#include "core/addressbook/book_export.h"
#include "core/addressbook/csv_import.h"
#include "core/addressbook/duplicates.h"
#include "core/addressbook/season.h"
#include "core/addressbook/season_summary.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/work_file.h"
#include "core/postcode/normalise.h"
#include "core/postcode/shared_dictionary.h"
#include "core/settings/keys.h"
#include "core/settings/settings_file.h"
#include "core/setup/current_season.h"
#include "core/setup/import_choices.h"
#include "core/setup/startup.h"
#include "core/setup/utilities.h"
#include "gui/addressbook/batch_pick_dialog.h"
#include "gui/addressbook/book_model.h"
#include "gui/addressbook/book_question.h"
#include "gui/addressbook/file_user_window.h"
#include "gui/addressbook/person_form.h"
#include "gui/addressbook/recipient_target.h"
#include "gui/addressbook/tick_delegate.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/focus_ring.h"
#include "gui/platform/message_service.h"
#include "gui/print/print_button.h"
#include "ui_address_list_window.h"

namespace roviva::gui {

namespace {

// The designed gap between the back button and the right edge: 8460 − 7740 − 660 twips.
constexpr int kBackButtonRightMargin = 4;

QString Q(text::TextView t) {
  return paint::ToQString(t);
}

void Tell(text::TextView message) {
  gui::Messages().Show(Q(message));
}

// The list's row numbers, whose width Qt measures from the first and the last hundred numbers each time
// the rows change: at every keystroke of a search of a large book that is most of the window's work.
// Numbers of as many digits are as wide (digits have one width in the list's fixed-pitch font and in
// the fonts it falls back to), so the width is measured again only when the longest number sampled has
// another number of digits, or the font or style changed.
class RowNumberHeader : public QHeaderView {
 public:
  explicit RowNumberHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    // As the table's own header: a click on a number selects the row.
    setSectionsClickable(true);
    setHighlightSections(true);
  }

  QSize sizeHint() const override {
    const int digits = LongestNumber();
    if (!hint_.isValid() || digits != digits_) {
      hint_ = QHeaderView::sizeHint();
      digits_ = digits;
    }
    return hint_;
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) hint_ = QSize();
    return QHeaderView::event(e);
  }

 private:
  // Returns the most characters of a number among the sections QHeaderView::sizeHint measures.
  int LongestNumber() const {
    QAbstractItemModel* m = model();
    const int n = count();
    if (!m || n == 0) return -1;
    int longest = 0;
    auto take = [&](int i) {
      if (!isSectionHidden(i))
        longest = std::max(longest, static_cast<int>(m->headerData(i, Qt::Vertical).toString().size()));
    };
    for (int i = 0; i < std::min(n, 100); ++i) take(i);
    for (int i = std::max(100, n - 100); i < n; ++i) take(i);
    return longest;
  }

  mutable QSize hint_;
  mutable int digits_ = -1;
};

// The orders of the sort box, in its order.
constexpr addressbook::BookSort kSorts[] = {addressbook::BookSort::File, addressbook::BookSort::Kana,
                                            addressbook::BookSort::Zip};
const char16_t* const kSortTitles[] = {u"ファイル順", u"カナ順", u"郵便番号順"};

// The export's formats as the button's menu offers them: text, save-dialog filter, extension.
struct ExportChoice {
  addressbook::ExportFormat format;
  const char* name;  // of the menu item
  const char* text;
  const char* filter;
  const char* extension;
};
constexpr ExportChoice kExportChoices[] = {
    {addressbook::ExportFormat::GoogleCsv, "mnu_export_google", "Googleコンタクト用CSV(&G)...",
     "CSVファイル (*.csv)|*.csv|全て (*.*)|*.*||", "csv"},
    {addressbook::ExportFormat::VCard, "mnu_export_vcard", "vCard(&V)...", "vCard (*.vcf)|*.vcf|全て (*.*)|*.*||",
     "vcf"},
    {addressbook::ExportFormat::BookCsv, "mnu_export_book", "表計算用CSV(&S)...",
     "CSVファイル (*.csv)|*.csv|全て (*.*)|*.*||", "csv"},
};

}  // namespace

namespace {

// Returns how a change names its person: 「鈴木 花子」.
QString Who(const addressbook::Contact& c) {
  return QStringLiteral("「") + Q(c.name().empty() ? c.office() : c.name()) + QStringLiteral("」");
}

}  // namespace

QString DeleteQuestion(const addressbook::Contact& c) {
  const QString who = c.name().empty() ? Q(c.office()) : Q(c.name());
  // Two 鈴木 隆 are told apart by where they live.
  QString where = Q(c.address1() + c.address2());
  if (!c.zip().empty()) where = QStringLiteral("〒") + Q(c.zip()) + QLatin1Char(' ') + where;
  if (where.isEmpty()) where = QStringLiteral("住所なし");
  return QStringLiteral("「") + who + QStringLiteral("」（") + where +
         QStringLiteral("）を住所録から削除します。\r\nよろしいですか？（元に戻す: Ctrl+Z）");
}

AddressListWindow::AddressListWindow(const setup::RunContext& context, RecipientTarget* target, QWidget* parent)
    : RunningDialog(parent), ui_(std::make_unique<Ui::AddressListWindowForm>()), context_(context), target_(target) {
  ui_->setupUi(this);
  // The designed frame is the inside of the window, as for the main window.
  resize(kListWindowWidthTwips / setup::kTwipsPerPixel, kListWindowHeightTwips / setup::kTwipsPerPixel);
  setMinimumSize(kListWindowMinWidthTwips / setup::kTwipsPerPixel, kListWindowMinHeightTwips / setup::kTwipsPerPixel);
  SetPointSize(ui_->cmd_read, 9.75);
  SetPointSize(ui_->Label3_1, 9.75);
  QPalette back = palette();
  back.setColor(QPalette::Window, gui::kWindowBack);
  setPalette(back);
  setAutoFillBackground(true);
  ui_->Label3_1->setAttribute(Qt::WA_TranslucentBackground);

  // The place of the print button, between the export button and 戻る.
  printSlot_ = new QWidget(this);
  printSlot_->setObjectName(QStringLiteral("printSlot"));
  printSlot_->setGeometry(319, 2, 80, 22);
  auto* print = new QPushButton(QStringLiteral("印刷…"), printSlot_);
  print->setObjectName(QStringLiteral("cmd_print"));
  print->setGeometry(0, 0, 80, 22);
  // No button of the window is pressed by Enter: Enter in the search box or after a click on 複製
  // must never start a season's print.
  print->setAutoDefault(false);
  SetPointSize(print, 9.75);
  connect(print, &QPushButton::clicked, this, [this] { PrintMany(); });

  model_ = new BookTableModel(this);
  QTableView* table = ui_->List1;
  table->setVerticalHeader(new RowNumberHeader(table));
  table->setModel(model_);
  table->setFont(FixedPitchJapaneseFont(14));
  // Rows of one height, so that 100,000 people scroll without measuring each.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table->horizontalHeader()->setStretchLastSection(false);
  // The address takes the width the others leave, so the tick boxes stay in sight at the right.
  const int widths[BookTableModel::AddressColumn] = {110, 72, 84, 70};
  for (int c = 0; c < BookTableModel::AddressColumn; ++c) table->setColumnWidth(c, widths[c]);
  table->horizontalHeader()->setSectionResizeMode(BookTableModel::AddressColumn, QHeaderView::Stretch);
  UseTickBoxes();
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { UseTickBoxes(); });
  table->installEventFilter(this);
  table->viewport()->installEventFilter(this);
  // A person whose code disagrees with the address: the dictionary's codes are one click away.
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) { ShowContextMenu(at); });
  checkTimer_ = new QTimer(this);
  checkTimer_->setInterval(50);
  connect(checkTimer_, &QTimer::timeout, this, [this] { PollCheck(); });

  for (const char16_t* t : kSortTitles) ui_->cmb_sort->addItem(QString::fromUtf16(t));
  const auto stored =
      addressbook::BookSortFromName(text::ToUtf8(context_.Settings().Read(settings::kGeneral, settings::kBookSort)));
  for (std::size_t i = 0; i < std::size(kSorts); ++i)
    if (stored && kSorts[i] == *stored) ui_->cmb_sort->setCurrentIndex(static_cast<int>(i));

  new FocusRing(this);
  connect(ui_->cmd_read, &QPushButton::clicked, this, [this] { ReadAddressBook(); });
  // The export sits beside the read button; its menu names the formats.
  auto* exportButton = new QPushButton(QStringLiteral("書き出し"), this);
  exportButton->setObjectName(QStringLiteral("cmd_export"));
  exportButton->setAutoDefault(false);
  exportButton->setGeometry(ui_->cmd_read->geometry().right() + 6, ui_->cmd_read->y(), 80, ui_->cmd_read->height());
  auto* menu = new QMenu(exportButton);
  for (const ExportChoice& c : kExportChoices) {
    QAction* a = menu->addAction(QString::fromUtf8(c.text));
    a->setObjectName(QString::fromLatin1(c.name));
    connect(a, &QAction::triggered, this, [this, f = c.format] { ExportAddressBook(static_cast<int>(f)); });
  }
  exportButton->setMenu(menu);
  setTabOrder(ui_->cmd_read, exportButton);  // after the read button, as it was made
  setTabOrder(exportButton, print);
  connect(ui_->cmd_cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(ui_->cmd_add, &QPushButton::clicked, this, [this] { AddPerson(); });
  connect(ui_->cmd_edit, &QPushButton::clicked, this, [this] { EditPerson(); });
  connect(ui_->cmd_delete, &QPushButton::clicked, this, [this] { DeletePerson(); });
  connect(ui_->cmd_copy, &QPushButton::clicked, this, [this] { DuplicatePerson(); });
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this, [this] { UndoLastChange(); });
  connect(table, &QTableView::doubleClicked, this, [this] { TakeSelectedEntry(); });
  connect(ui_->txt_find, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  ui_->txt_find->installEventFilter(this);
  connect(ui_->cmb_sort, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i < 0) return;
    ApplyFilter();
    gui::TellSettingsWrite(context_.Settings().Write(settings::kGeneral, settings::kBookSort,
                                                     text::FromUtf8(addressbook::BookSortName(kSorts[i]))));
  });

  // The season: its list, the box that marks the cards that came, and its summary under the table.
  season_ = setup::CurrentSeason(context_.Settings());
  model_->SetSeason(season_);
  seasonBox_ = new QComboBox(this);
  seasonBox_->setObjectName(QStringLiteral("cmb_season"));
  seasonBox_->setGeometry(296, 26, 72, 20);
  seasonBox_->setToolTip(QStringLiteral("送・受・喪中の欄、届いた年賀状の記入、まとめて印刷が使う年賀状の年"));
  received_ = new QLineEdit(this);
  received_->setObjectName(QStringLiteral("txt_received"));
  received_->setGeometry(372, 26, 188, 20);
  received_->setToolTip(
      QStringLiteral("届いた年賀状の差出人の名前かカナを少し入れて Enter で「受」を付けます"
                     "（↑↓で選び直せます）"));
  TellReceived({});
  received_->installEventFilter(this);
  seasonLine_ = new QLabel(this);
  seasonLine_->setObjectName(QStringLiteral("lbl_season"));
  seasonLine_->setAttribute(Qt::WA_TranslucentBackground);
  setTabOrder(ui_->cmd_copy, seasonBox_);
  setTabOrder(seasonBox_, received_);
  connect(seasonBox_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0) ChooseSeason(seasonBox_->itemData(i).toInt());
  });
  connect(received_, &QLineEdit::textChanged, this, [this] {
    ApplyFilter();
    ChooseReceived();
  });
  FitList();
  CentreOnScreen(this);
  LoadAddressList();
}

AddressListWindow::~AddressListWindow() {
  PauseCheck();
}

QTableView* AddressListWindow::list() const {
  return ui_->List1;
}

QWidget* AddressListWindow::printSlot() const {
  return printSlot_;
}

const addressbook::AddressBook& AddressListWindow::book() const {
  return model_->book();
}

void AddressListWindow::OpenModal() {
  // A conversion or another program may have replaced the work file since the book was read.
  if (model_->book().ReplacedOnDisk()) LoadAddressList();
  // The keyboard works on the list from the start, each time the window opens.
  if (!ui_->List1->currentIndex().isValid() && model_->rowCount() > 0) ui_->List1->selectRow(0);
  ui_->List1->setFocus(Qt::OtherFocusReason);
  exec();
}

void AddressListWindow::ApplyFilter() {
  const long long keep = CurrentPerson();
  const int i = std::max(0, ui_->cmb_sort->currentIndex());
  // While a card that came is being looked for, its box is the search.
  const bool receiving = received_ && !received_->text().isEmpty();
  model_->SetFilter(kSorts[i], receiving ? received_->text() : ui_->txt_find->text());
  if (keep >= 0) SelectPerson(static_cast<std::size_t>(keep));
}

void AddressListWindow::LoadAddressList() {
  if (running()) return;
  Run run(this);
  BusyWindow busy(this);
  PauseCheck();
  const error::Result<void> opened = model_->Open(WorkFilePath(context_));
  WantCheck();
  ApplyFilter();
  ShowSeasons();
  if (!opened) {
    Tell(addressbook::kWorkFileMissing);
    return;
  }
  if (!model_->book().badLines().empty())
    gui::Messages().Show(Q(addressbook::BadLinesMessage(model_->book().badLines())));
}

void AddressListWindow::ReadAddressBook() {
  if (running()) return;
  const QString source = gui::ChooseFile({.title = rememberedName_,
                                          .filter = Q(addressbook::kImportFileFilter),
                                          .currentIsHidden = context_.places.installed});
  if (source.isEmpty()) return;
  const std::optional<addressbook::BookMode> mode = AskHowToWriteBook(WorkFilePath(context_));
  if (!mode) return;
  const QString name = QFileInfo(source).fileName();
  if (*mode == addressbook::BookMode::Append) {
    AppendAddressBook(source);
    return;
  }
  const addressbook::ImportResult result = [&] {
    Run run(this);
    BusyWindow busy(this);
    WindowFileUser user;
    return ImportCsvAddressBook(LocalPath(source), WorkFilePath(context_), user,
                                setup::ImportOptionsOf(context_, *mode));
  }();
  LoadAddressList();
  if (!result || result->end != addressbook::ImportEnd::Replaced) return;  // the user was told why
  lastChange_ = QStringLiteral("「") + name + QStringLiteral("」の読み込み");
  Tell(U"「" + paint::FromQString(name) + U"」から" + addressbook::Decimal(result->rows) + U"人を読み込みました。");
}

void AddressListWindow::AppendAddressBook(const QString& source) {
  const text::Text name = paint::FromQString(QFileInfo(source).fileName());
  addressbook::CheckedAppend append(LocalPath(source), WorkFilePath(context_),
                                    setup::ImportOptionsOf(context_, addressbook::BookMode::Append));
  const addressbook::ImportResult read = [&] {
    Run run(this);
    BusyWindow busy(this);
    WindowFileUser user;
    return append.Read(user);
  }();
  if (!read || read->end != addressbook::ImportEnd::Replaced) {
    LoadAddressList();
    return;
  }
  // People the book holds already are named, and left out unless the user wants them twice.
  const bool leaveOut = AskToLeaveOutAlreadyInBook(append);
  const std::size_t already = append.already().size();
  const addressbook::ImportResult done = [&] {
    Run run(this);
    BusyWindow busy(this);
    WindowFileUser user;
    return append.Append(leaveOut, user);
  }();
  LoadAddressList();
  if (done && done->end == addressbook::ImportEnd::NothingNew) {
    Tell(U"「" + name + U"」から" + addressbook::Decimal(read->rows) +
         U"人を読み込みましたが、全員すでに住所録にいるため、" + U"誰も追加していません。");
    return;
  }
  if (!done) return;
  lastChange_ = QStringLiteral("「") + Q(name) + QStringLiteral("」の読み込み");
  text::Text told = U"「" + name + U"」から" + addressbook::Decimal(read->rows) + U"人を読み込み、住所録に" +
                    addressbook::Decimal(done->rows) + U"人を追加しました。";
  if (leaveOut) told += AlreadyInBookLeftOutLine(already);
  Tell(told);
}

void AddressListWindow::ExportAddressBook(int format) {
  if (running()) return;
  const ExportChoice* choice = nullptr;
  for (const ExportChoice& c : kExportChoices)
    if (static_cast<int>(c.format) == format) choice = &c;
  if (!choice) return;
  const QString target =
      gui::ChooseFile({.openNotSave = false,
                       .initialName = QStringLiteral("roviva.") + QString::fromLatin1(choice->extension),
                       .filter = QString::fromUtf8(choice->filter),
                       .defaultExtension = QString::fromLatin1(choice->extension),
                       .currentIsHidden = context_.places.installed});
  if (target.isEmpty()) return;
  Run run(this);
  BusyWindow busy(this);
  WindowFileUser user;
  if (const error::Result<std::size_t> count =
          addressbook::ExportBook(WorkFilePath(context_), choice->format, LocalPath(target), user))
    Tell(addressbook::Decimal(*count) + U"人を書き出しました(" + target.toStdU32String() + U")");
}

long long AddressListWindow::CurrentPerson() const {
  const QModelIndex current = ui_->List1->currentIndex();
  if (!current.isValid() || !ui_->List1->selectionModel()->isRowSelected(current.row(), {})) return -1;
  return model_->PersonAt(current.row());
}

void AddressListWindow::SelectPerson(std::size_t person) {
  const int row = model_->RowOf(person);
  if (row < 0) return;
  ui_->List1->selectRow(row);
  ui_->List1->scrollTo(model_->index(row, 0));
}

bool AddressListWindow::ReloadIfReplaced() {
  if (!model_->book().ReplacedOnDisk()) return false;
  lastChange_.clear();  // the backup is of another program's change now
  LoadAddressList();
  Tell(kBookReplaced);
  return true;
}

bool AddressListWindow::Written(const error::Result<void>& s, const std::vector<std::uint32_t>* marksOf,
                                const addressbook::SeasonMarks* before, const addressbook::SeasonMarks* after) {
  if (model_->book().reapplied() || model_->book().turnedUtf8()) {
    // The book read the file again: the marks are of people read before.
    model_->ClearFindings();
    WantCheck();
  }
  if (s) {
    // Marks alone keep every row where it is, unless the book was read again meanwhile.
    if (marksOf && !model_->book().reapplied() && !model_->book().turnedUtf8())
      model_->PeopleChanged(*marksOf);
    else
      model_->Refresh();
    // One person's marks are counted into the summary, unless the book was read again meanwhile.
    const bool counted = before && after && !model_->book().reapplied();
    if (counted) {
      addressbook::CountMarks(summary_, *before, -1);
      CountMarks(summary_, *after, 1);
    }
    ShowSeasons(!counted);
    if (model_->book().reapplied()) Tell(kBookReapplied);
    if (model_->book().turnedUtf8()) Tell(addressbook::WorkFileUtf8Notice(model_->book().utf8Row()));
    return true;
  }
  // The book has read the file again: show what it holds.
  model_->Refresh();
  ShowSeasons();
  if (s.error().code == error::Code::Gone) {
    Tell(kPersonGone);
  } else if (s.error().code == error::Code::Changed) {
    LoadAddressList();
    Tell(kBookReplaced);
  } else {
    gui::Messages().Show(Q(kBookNotWritten) + QStringLiteral("\r\n") + QString::fromStdString(s.error().why),
                         MessageIcon::Exclamation);
  }
  return false;
}

void AddressListWindow::TakeSelectedEntry() {
  if (running()) return;
  rememberedName_ = QString::fromLatin1(addressbook::kWorkFileName);
  if (setup::ExistingFileName(QString::fromLatin1(addressbook::kWorkFileName).toStdU32String()).empty()) {
    Tell(addressbook::kWorkFileMissing);
    return;
  }
  const long long person = CurrentPerson();
  if (person < 0) {
    Tell(addressbook::kChoosePerson);
    return;
  }
  if (model_->book().ReplacedOnDisk()) {
    // The rows shown are no longer those of the file: show the new ones and let the user choose again.
    LoadAddressList();
    Tell(addressbook::kChoosePerson);
    return;
  }
  const addressbook::Contact c = model_->book().Person(static_cast<std::size_t>(person));
  Recipient r{Q(c.zip()), Q(c.address1()), Q(c.address2()), Q(c.office()), Q(c.name()), Q(addressbook::RemarksOf(c))};
  r.honorific = Q(c.honorific);  // none stored: the main window gives what the card would print
  for (const addressbook::JointName& j : c.joint) {
    if (j.name.empty()) continue;
    r.joint << Q(j.name);
    r.jointHonorifics << Q(j.honorific);
  }
  r.origin = RecipientOrigin{static_cast<std::size_t>(person), c};
  if (target_) target_->SetRecipient(r);
  accept();
}

void AddressListWindow::AddPerson() {
  if (running() || ReloadIfReplaced()) return;
  PersonForm form(addressbook::Contact{}, season_, this);
  if (form.exec() != QDialog::Accepted) return;
  const bool interrupted = PauseCheck();
  const error::Result<std::size_t> added = model_->book().Add(form.contact());
  const bool written = Written(error::OutcomeOf(added));
  const std::size_t at = added.value_or(0);
  AfterChange(written, interrupted, [&] { Recheck(at); });
  if (written) lastChange_ = Who(form.contact()) + QStringLiteral("の追加");
  if (written) {
    // A new person is shown even when the search would hide them.
    if (model_->RowOf(at) < 0) ui_->txt_find->clear();
    SelectPerson(at);
  }
}

long long AddressListWindow::PersonToChange() {
  if (running()) return -1;
  const long long person = CurrentPerson();
  if (person < 0) {
    Tell(addressbook::kChoosePerson);
    return -1;
  }
  return ReloadIfReplaced() ? -1 : person;
}

void AddressListWindow::EditPerson() {
  const long long person = PersonToChange();
  if (person < 0) return;
  const addressbook::Contact before = model_->book().Person(static_cast<std::size_t>(person));
  PersonForm form(before, season_, this);
  if (form.exec() != QDialog::Accepted) return;
  addressbook::AddressBook& book = model_->book();
  // Nothing typed, nothing written (an Enter too many is no change), unless the file moved on.
  if (form.contact() == before && !book.ReplacedOnDisk()) return;
  const bool interrupted = PauseCheck();
  error::Result<void> s = book.Set(static_cast<std::size_t>(person), form.contact());
  // What was typed is never dropped: a person another program removed meanwhile may come back new.
  if (!s && s.error().code == error::Code::Gone &&
      gui::Messages().AskOkCancel(Q(kPersonGoneAddInstead), true, MessageIcon::Question))
    s = error::OutcomeOf(book.Add(form.contact()));
  const bool written = Written(s);
  AfterChange(written, interrupted, [&] { Recheck(book.lastPlace()); });
  if (written) lastChange_ = Who(before) + QStringLiteral("の編集");
  if (written) SelectPerson(book.lastPlace());
}

void AddressListWindow::DeletePerson() {
  const long long person = PersonToChange();
  if (person < 0) return;
  const int row = ui_->List1->currentIndex().row();
  const addressbook::Contact gone = model_->book().Person(static_cast<std::size_t>(person));
  if (!gui::Messages().AskOkCancel(DeleteQuestion(gone), true, MessageIcon::Question)) return;
  const bool interrupted = PauseCheck();
  const bool written = Written(model_->book().Remove(static_cast<std::size_t>(person)));
  if (written) lastChange_ = Who(gone) + QStringLiteral("の削除");
  AfterChange(written, interrupted, [&] { model_->PersonRemoved(model_->book().lastPlace()); });
  if (written && model_->rowCount() > 0) ui_->List1->selectRow(std::min(row, model_->rowCount() - 1));
}

void AddressListWindow::DuplicatePerson() {
  const long long person = PersonToChange();
  if (person < 0) return;
  const bool interrupted = PauseCheck();
  const bool written = Written(model_->book().Duplicate(static_cast<std::size_t>(person)));
  const std::size_t copy = model_->book().lastPlace();
  if (written) lastChange_ = Who(model_->book().Person(copy)) + QStringLiteral("の複製");
  AfterChange(written, interrupted, [&] {
    model_->PersonInserted(copy);
    Recheck(copy);
  });
  if (written) SelectPerson(copy);
}

void AddressListWindow::UndoLastChange() {
  if (running() || ReloadIfReplaced()) return;
  if (!QFileInfo::exists(QString::fromStdString(model_->book().path() + addressbook::kBackupSuffix))) {
    Tell(addressbook::kNothingToUndo);
    return;
  }
  PauseCheck();
  const bool written = Written(model_->book().RestoreBackup());
  AfterChange(written, true, [] {});  // the whole book may differ: checked again
  if (!written) return;
  const QString what = lastChange_.isEmpty() ? QStringLiteral("住所録の前回の変更") : lastChange_;
  lastChange_ = what + QStringLiteral("の取り消し");
  Tell(paint::FromQString(what) + U"を元に戻しました。もう一度 Ctrl+Z を押すと、元に戻す前に戻ります。");
}

void AddressListWindow::UseTickBoxes() {
  QTableView* table = ui_->List1;
  for (int c = BookTableModel::FirstMarkColumn; c < model_->columnCount(); ++c) {
    if (!qobject_cast<TickDelegate*>(table->itemDelegateForColumn(c)))
      table->setItemDelegateForColumn(c, new TickDelegate(table));
    // A one-letter mark (送, 受) needs less room than a word.
    table->setColumnWidth(c, model_->MarkAt(c)->title.size() > 1 ? 34 : 26);
  }
  if (!model_->MarkAt(lastMark_)) lastMark_ = BookTableModel::FirstMarkColumn;
}

void AddressListWindow::ToggleMark(int column) {
  if (running()) return;
  if (!model_->MarkAt(column)) column = lastMark_;
  const MarkColumn* mark = model_->MarkAt(column);
  if (!mark) return;
  std::vector<std::uint32_t> people = SelectedPeople();
  if (people.empty()) {
    Tell(addressbook::kChoosePerson);
    return;
  }
  if (ReloadIfReplaced()) return;
  lastMark_ = column;
  const addressbook::AddressBook& book = model_->book();
  const bool on = !std::all_of(people.begin(), people.end(), [&](std::uint32_t p) { return mark->on(book.Person(p)); });
  std::vector<std::pair<std::size_t, addressbook::Contact>> changes;
  for (const std::uint32_t p : people) {
    addressbook::Contact c = book.Person(p);
    if (mark->on(c) == on) continue;
    mark->set(c, on);
    changes.emplace_back(p, std::move(c));
  }
  if (changes.empty()) return;
  const bool interrupted = PauseCheck();
  const bool written = Written(model_->book().SetMany(changes), &people);
  AfterChange(written, interrupted, [] {});  // a mark changes no postal code
  if (written)
    lastChange_ = (changes.size() == 1 ? Who(changes[0].second) : QStringLiteral("%1 人").arg(changes.size())) +
                  QStringLiteral("の「") + mark->title + QStringLiteral("」の印");
}

bool AddressListWindow::PressTick(const QPoint& at) {
  QTableView* table = ui_->List1;
  const QModelIndex index = table->indexAt(at);
  if (!index.isValid() || !model_->MarkAt(index.column())) return false;
  if (!TickDelegate::TickRect(table->visualRect(index), table).adjusted(-3, -3, 3, 3).contains(at)) return false;
  QItemSelectionModel* selection = table->selectionModel();
  if (selection->isRowSelected(index.row(), {}))
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  else
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ToggleMark(index.column());
  return true;
}

bool AddressListWindow::TakeSuggestedCode(std::size_t person, std::uint32_t code) {
  if (running() || ReloadIfReplaced() || person >= model_->book().size()) return false;
  const bool interrupted = PauseCheck();
  const bool written = Written(model_->book().Set(person, bookcheck::WithCode(model_->book().Person(person), code)));
  AfterChange(written, interrupted, [&] { Recheck(model_->book().lastPlace()); });
  if (written) lastChange_ = Who(model_->book().Person(model_->book().lastPlace())) + QStringLiteral("の郵便番号");
  if (written) SelectPerson(model_->book().lastPlace());
  return written;
}

int AddressListWindow::AddSuggestionEntries(QMenu& menu, std::size_t person) {
  constexpr std::size_t kMostEntries = 5;
  const bookcheck::Finding* f = model_->FindingOf(person);
  if (!f) return 0;
  int added = 0;
  for (std::size_t k = 0; k < f->suggestions.size() && k < kMostEntries; ++k) {
    const std::uint32_t code = f->suggestions[k];
    QAction* a =
        menu.addAction(QStringLiteral("郵便番号を %1 にする").arg(QString::fromStdString(postcode::FormatCode(code))));
    a->setObjectName(QStringLiteral("mnu_take_zip"));
    connect(a, &QAction::triggered, this, [this, person, code] { TakeSuggestedCode(person, code); });
    ++added;
  }
  return added;
}

void AddressListWindow::ShowContextMenu(const QPoint& at) {
  QTableView* table = ui_->List1;
  const QModelIndex index = table->indexAt(at);
  const long long person = index.isValid() ? model_->PersonAt(index.row()) : -1;
  if (person < 0) return;
  table->selectRow(index.row());
  QMenu menu(this);
  if (AddSuggestionEntries(menu, static_cast<std::size_t>(person)) == 0) return;
  menu.exec(table->viewport()->mapToGlobal(at));
}

void AddressListWindow::WantCheck() {
  checkedWith_ = nullptr;
  checkWanted_ = true;
  if (shown_) checkTimer_->start();
}

bool AddressListWindow::PauseCheck() {
  if (!check_.valid()) return false;
  if (check_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    model_->SetFindings(check_.get());
    return false;
  }
  stopCheck_ = true;
  check_.wait();
  check_ = {};
  stopCheck_ = false;
  return true;
}

void AddressListWindow::AfterChange(bool written, bool interrupted, const std::function<void()>& follow) {
  if (!written || interrupted) {
    // The book was read again, or the marks are of a check that did not end.
    model_->ClearFindings();
    WantCheck();
    return;
  }
  if (checkedWith_) follow();
}

void AddressListWindow::Recheck(std::size_t person) {
  if (checkedWith_) model_->SetFinding(person, bookcheck::CheckPerson(*checkedWith_, model_->book(), person));
}

const postcode::Dictionary* AddressListWindow::ReadyDictionary() {
  if (!loader_ && target_) loader_ = target_->PostcodeDictionary();
  if (!loader_) {
    ownLoader_ = std::make_unique<postcode::DictionaryLoader>();
    ownLoader_->Start(postcode::DictionaryFilesFromSettings(context_.Settings()),
                      postcode::IndexPathFor(context_.places.settingsPath));
    loader_ = ownLoader_.get();
  }
  if (!loader_->started() || !loader_->Ready()) return nullptr;
  return &loader_->Get();
}

const postcode::Dictionary* AddressListWindow::PostcodeDictionaryIfReady() {
  const postcode::Dictionary* d = ReadyDictionary();
  return d && !d->empty() ? d : nullptr;
}

void AddressListWindow::PollCheck() {
  if (check_.valid()) {
    if (check_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    model_->SetFindings(check_.get());
  }
  if (!checkWanted_) {
    checkTimer_->stop();
    return;
  }
  const postcode::Dictionary* d = ReadyDictionary();
  if (!d) return;  // still being read
  checkWanted_ = false;
  if (d->empty()) {
    // Without a dictionary nothing is marked; the main window tells what is wrong with it.
    checkTimer_->stop();
    return;
  }
  checkedWith_ = d;
  const addressbook::AddressBook& book = model_->book();
  auto run = [d, &book, stop = &stopCheck_] { return bookcheck::CheckBook(*d, book, stop); };
  try {
    check_ = std::async(std::launch::async, run);
  } catch (const std::system_error&) {
    model_->SetFindings(run());  // no thread to be had: checked here, once
  }
}

bool AddressListWindow::PrintMany() {
  if (ReloadIfReplaced()) return false;
  const int copies = target_ ? target_->CardCopies() : 1;
  if (copies < 1) {
    Tell(kCopiesNotANumber);
    return false;
  }
  BatchPickDialog pick(model_->book(), SelectedPeople(), ShownPeople(), MarkedPeople(), {season_, season_}, this);
  pick.CheckPostalCodes(PostcodeDictionaryIfReady());
  if (pickHook_) pickHook_(pick);
  if (pick.exec() != QDialog::Accepted) return false;
  layout::PostcardInput base = target_ ? target_->CardContents() : layout::PostcardInput();
  // A whole season of cards with the first start's sender is asked about before anything is sent.
  switch (gui::AskAboutPlaceholderSender(base)) {
    case PlaceholderChoice::SetSender:
      hide();
      if (target_) target_->EditSender();
      return false;
    case PlaceholderChoice::Cancel:
      return false;
    case PlaceholderChoice::WithoutSender:
      base.sender = false;
      break;
    case PlaceholderChoice::Print:
      break;
  }
  const batch::Selection chosen = pick.selection();
  const BatchReport report = gui::RunBatchPrint(context_, model_->book(), chosen, base, copies, this);
  // A batch on paper or in a PDF went out; the preview printed nothing.
  if (report.end == BatchEnd::Done && report.target == print::OutputTarget::Printer && report.cards > 0)
    OfferMarkSent(chosen.people);
  return true;
}

void AddressListWindow::OfferMarkSent(const std::vector<std::uint32_t>& people) {
  if (people.empty() || running()) return;
  const QString question =
      QStringLiteral("はがきを印刷した %1 人に、%2年の「送」を付けますか？").arg(people.size()).arg(season_);
  if (!gui::Messages().AskOkCancel(question, false, MessageIcon::Question)) return;
  // A file another program changed meanwhile gets the marks on the same people, wherever they stand.
  const bool interrupted = PauseCheck();
  const bool written = Written(error::OutcomeOf(batch::MarkSent(model_->book(), people, {season_, season_})));
  AfterChange(written, interrupted, [] {});
}

void AddressListWindow::ChooseSeason(int season) {
  if (season < addressbook::kFirstSeasonYear || season > addressbook::kLastSeasonYear) return;
  season_ = season;
  gui::TellSettingsWrite(setup::StoreCurrentSeason(context_.Settings(), season));
  model_->SetSeason(season);
  ShowSeasons();
}

void AddressListWindow::ShowSeasons(bool recount) {
  if (!seasonBox_) return;
  const std::vector<int> years = addressbook::SeasonChoices(model_->book(), season_);
  bool same = seasonBox_->count() == static_cast<int>(years.size());
  for (std::size_t i = 0; same && i < years.size(); ++i)
    same = seasonBox_->itemData(static_cast<int>(i)).toInt() == years[i];
  if (!same) {
    const QSignalBlocker quiet(seasonBox_);
    seasonBox_->clear();
    for (const int y : years) seasonBox_->addItem(QStringLiteral("%1年").arg(y), y);
  }
  for (int i = 0; i < seasonBox_->count(); ++i)
    if (seasonBox_->itemData(i).toInt() == season_) seasonBox_->setCurrentIndex(i);
  ShowSeasonSummary(recount);
}

void AddressListWindow::ShowSeasonSummary(bool recount) {
  if (recount || summary_.year != season_ || summary_.people != model_->book().size())
    summary_ = addressbook::SummariseSeason(model_->book(), season_, season_);
  seasonLine_->setText(Q(addressbook::SeasonSummaryText(summary_)));
}

QString AddressListWindow::SeasonSummaryLine() const {
  return seasonLine_->text();
}

void AddressListWindow::TellReceived(const QString& what) {
  const QString usage = QStringLiteral("届いた年賀状：名前かカナ→Enter");
  received_->setPlaceholderText(what.isEmpty() ? usage : what);
}

void AddressListWindow::ChooseReceived() {
  const QString typed = received_->text();
  if (typed.isEmpty() || model_->rowCount() == 0) {
    if (!typed.isEmpty()) ui_->List1->clearSelection();
    return;
  }
  const addressbook::BookView& view = model_->view();
  const std::vector<std::uint32_t> people(view.shown().begin(), view.shown().end());
  const std::size_t best = addressbook::ChooseReceivedPerson(model_->book(), people, typed.toStdU32String(), season_);
  SelectPerson(people[best]);
}

bool AddressListWindow::MarkReceived() {
  if (running() || received_->text().isEmpty()) return false;
  const long long person = CurrentPerson();
  if (person < 0) {
    TellReceived(QStringLiteral("「%1」は見つかりません").arg(received_->text()));
    received_->clear();
    return false;
  }
  if (ReloadIfReplaced()) return false;
  const auto p = static_cast<std::size_t>(person);
  addressbook::Contact c = model_->book().Person(p);
  const QString who = c.name().empty() ? Q(c.office()) : Q(c.name());
  const addressbook::SeasonMarks before = SeasonOf(c, season_, season_);
  if (before.received) {
    TellReceived(QStringLiteral("%1 さんにはもう受が付いています").arg(who));
    received_->clear();
    return false;
  }
  addressbook::SeasonMarks marks = before;
  marks.received = true;
  addressbook::SetSeason(c, marks, season_);
  const bool interrupted = PauseCheck();
  const bool written = Written(model_->book().Set(p, c), nullptr, &before, &marks);
  AfterChange(written, interrupted, [] {});
  if (!written) return false;
  TellReceived(QStringLiteral("受：%1　次の年賀状の名前かカナ→Enter").arg(who));
  received_->clear();
  SelectPerson(model_->book().lastPlace());
  return true;
}

std::vector<std::uint32_t> AddressListWindow::SelectedPeople() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& i : ui_->List1->selectionModel()->selectedRows())
    rows.push_back(static_cast<std::size_t>(i.row()));
  std::sort(rows.begin(), rows.end());
  return addressbook::PeopleOfRows(model_->view(), rows);
}

std::vector<std::uint32_t> AddressListWindow::ShownPeople() const {
  return model_->view().shown();
}

std::vector<std::uint32_t> AddressListWindow::MarkedPeople() const {
  // In the order the window shows, as the other groups are, whatever the search hides.
  const addressbook::AddressBook& book = model_->book();
  std::vector<char> marked(book.size(), 0);
  for (const std::uint32_t p : addressbook::PeopleMarkedForPrint(book)) marked[p] = 1;
  std::vector<std::uint32_t> people;
  for (const std::uint32_t p : book.Order(model_->view().sort()))
    if (marked[p]) people.push_back(p);
  return people;
}

bool AddressListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == received_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      MarkReceived();
      return true;
    }
    if (key == Qt::Key_Escape && !received_->text().isEmpty()) {
      received_->clear();
      return true;
    }
    // The arrows choose among the people found while the typing goes on in the box.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(ui_->List1, &copy);
      return true;
    }
  }
  if (watched == ui_->txt_find && event->type() == QEvent::KeyPress) {
    // Enter (or ↓) in the search box goes to the people found, the first one chosen; it prints nothing.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
      if (model_->rowCount() > 0) {
        if (CurrentPerson() < 0) ui_->List1->selectRow(0);
        ui_->List1->setFocus(Qt::OtherFocusReason);
      }
      return true;
    }
  }
  if (watched == ui_->List1->viewport()) {
    // A tick box changes its mark for the selected rows; a double-click on it is no person taken.
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (const auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::LeftButton &&
                                                                  mouse->modifiers() == Qt::NoModifier &&
                                                                  PressTick(mouse->position().toPoint())) {
          tickPressed_ = true;
          return true;
        }
        tickPressed_ = false;
        break;
      case QEvent::MouseButtonRelease:
        if (std::exchange(tickPressed_, false)) return true;
        break;
      default:
        break;
    }
  }
  if (watched == ui_->List1 && event->type() == QEvent::KeyPress) {
    const auto* keys = static_cast<QKeyEvent*>(event);
    const int key = keys->key();
    if (key == Qt::Key_Space && keys->modifiers() == Qt::NoModifier) {
      ToggleMark(ui_->List1->currentIndex().column());
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EditPerson();
      return true;
    }
    if (key == Qt::Key_Delete) {
      DeletePerson();
      return true;
    }
  }
  return RunningDialog::eventFilter(watched, event);
}

void AddressListWindow::FitList() {
  QTableView* l = ui_->List1;
  const int left = l->x();
  const int top = l->y();
  constexpr int kSummaryHeight = 18;
  l->setGeometry(left, top, std::max(0, width() - 2 * left), std::max(0, height() - top - kSummaryHeight));
  if (seasonLine_)
    seasonLine_->setGeometry(4, height() - kSummaryHeight + 1, std::max(0, width() - 8), kSummaryHeight - 2);
  if (received_) received_->setGeometry(372, 26, std::max(40, width() - 4 - 372), 20);
  // The back button keeps its distance from the right edge; at its designed place a window at the
  // minimum width would cut it off.
  QPushButton* back = ui_->cmd_cancel;
  back->move(width() - kBackButtonRightMargin - back->width(), back->y());
}

void AddressListWindow::showEvent(QShowEvent* event) {
  RunningDialog::showEvent(event);
  // Checked only once the window is seen, so that a window made and never shown reads no dictionary.
  shown_ = true;
  if (checking()) checkTimer_->start();
}

void AddressListWindow::resizeEvent(QResizeEvent* event) {
  RunningDialog::resizeEvent(event);
  FitList();
}

}  // namespace roviva::gui
