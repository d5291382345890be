#include "gui/addressbook/address_list_window.h"

#include "gui/platform/window_colors.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "core/addressbook/address_list.h"
#include "core/addressbook/work_file.h"
#include "core/postcode/shared_dictionary.h"
#include "core/settings/keys.h"
#include "core/settings/settings_file.h"
#include "core/setup/current_season.h"
#include "core/setup/startup.h"
#include "core/setup/utilities.h"
#include "gui/addressbook/address_list_window_internal.h"
#include "gui/addressbook/book_model.h"
#include "gui/addressbook/file_user_window.h"
#include "gui/addressbook/recipient_target.h"
#include "gui/platform/focus_ring.h"
#include "gui/platform/message_service.h"
#include "ui_address_list_window.h"

namespace roviva::gui {

using address_list::ExportChoice;
using address_list::kExportChoices;
using address_list::Q;
using address_list::Tell;

namespace {

// The designed gap between the back button and the right edge: 8460 − 7740 − 660 twips.
constexpr int kBackButtonRightMargin = 4;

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
// Runs parallel to kSorts: the box's current index is used directly as an index into kSorts, so a
// title added or moved here needs the same change there.
const char16_t* const kSortTitles[] = {u"ファイル順", u"カナ順", u"郵便番号順"};

}  // namespace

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

// The worker holds the addresses of the book and of stopCheck_, so it has to end before either is
// destroyed. Raising the stop flag keeps closing from waiting for a whole check.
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

// Returns the person's index in the book, or -1 for none. A table can have a current cell whose
// row is not selected, for example after the selection was cleared, so both are asked; otherwise
// an edit could hit a person who is not highlighted.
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
