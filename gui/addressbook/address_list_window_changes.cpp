/*
 * Carries out the window's changes of the book: adding, editing, deleting, copying, marking and
 * undoing. A change first makes sure that nothing is running and that the work file is still the
 * one read, then stops the background check, lets the book write itself and hands the result to
 * Written, which shows the book again and reports a failure. AfterChange then brings the check's
 * marks up to date. The text kept in lastChange_ ties these methods to the undo, which names the
 * change it took back.
 */
#include "gui/addressbook/address_list_window.h"

#include <QFileInfo>
#include <QTableView>
#include <algorithm>
#include <utility>

#include "core/addressbook/address_list.h"
#include "core/addressbook/season_summary.h"
#include "core/addressbook/work_file.h"
#include "gui/addressbook/address_list_window_internal.h"
#include "gui/addressbook/book_model.h"
#include "gui/addressbook/person_form.h"
#include "gui/addressbook/tick_delegate.h"
#include "gui/platform/message_service.h"
#include "paint/qt_text.h"
#include "ui_address_list_window.h"

namespace roviva::gui {

using address_list::Q;
using address_list::Tell;
using address_list::Who;

// The office stands in for an empty name, so a company entry is still named in the question.
QString DeleteQuestion(const addressbook::Contact& c) {
  const QString who = c.name().empty() ? Q(c.office()) : Q(c.name());
  // Two 鈴木 隆 are told apart by where they live.
  QString where = Q(c.address1() + c.address2());
  if (!c.zip().empty()) where = QStringLiteral("〒") + Q(c.zip()) + QLatin1Char(' ') + where;
  // The postal code is already in front here, so 住所なし appears only when both the code and the
  // address are empty.
  if (where.isEmpty()) where = QStringLiteral("住所なし");
  return QStringLiteral("「") + who + QStringLiteral("」（") + where +
         QStringLiteral("）を住所録から削除します。\r\nよろしいですか？（元に戻す: Ctrl+Z）");
}

bool AddressListWindow::ReloadIfReplaced() {
  // True tells the caller to stop: a person's place taken before the reload belongs to the old
  // book and may now point at someone else.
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
    // The old marks are taken out and the new ones put in, so a person who gains 送 raises that
    // count by one while marks that did not change cancel out. After a reapplied change the other
    // people may differ too, so everyone is counted again.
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
  // Gone concerns one person, and the refreshed table already shows the rest. Changed needs the
  // whole list loaded again. Any other error is shown with its own reason.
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

void AddressListWindow::AddPerson() {
  // The order matters: ReloadIfReplaced reloads the list and shows a message, so it is asked only
  // when nothing is running.
  if (running() || ReloadIfReplaced()) return;
  PersonForm form(addressbook::Contact{}, season_, this);
  if (form.exec() != QDialog::Accepted) return;
  const bool interrupted = PauseCheck();
  const error::Result<std::size_t> added = model_->book().Add(form.contact());
  const bool written = Written(error::OutcomeOf(added));
  // The 0 of a failed add is only a filler; the place is used for selecting only when the person
  // was written.
  const std::size_t at = added.value_or(0);
  AfterChange(written, interrupted, [&] { Recheck(at); });
  if (written) lastChange_ = Who(form.contact()) + QStringLiteral("の追加");
  if (written) {
    // A new person is shown even when the search would hide them.
    if (model_->RowOf(at) < 0) ui_->txt_find->clear();
    // Clearing the search box runs ApplyFilter through textChanged, so a person hidden by that
    // search alone has a row by now.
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
  // The place was read from the rows shown before the reload, so after one it is dropped and the
  // user chooses again.
  return ReloadIfReplaced() ? -1 : person;
}

void AddressListWindow::EditPerson() {
  const long long person = PersonToChange();
  if (person < 0) return;
  // A copy, because it is needed after the write: it shows whether anything was typed, and it
  // names the person as they were in the undo's message.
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
  // The place comes from the book, not from the row chosen at the start: someone added back as new
  // after Gone does not stand where they stood.
  AfterChange(written, interrupted, [&] { Recheck(book.lastPlace()); });
  if (written) lastChange_ = Who(before) + QStringLiteral("の編集");
  if (written) SelectPerson(book.lastPlace());
}

void AddressListWindow::DeletePerson() {
  const long long person = PersonToChange();
  if (person < 0) return;
  // Remembered before the removal, so that the selection can stay at the same height in the table.
  const int row = ui_->List1->currentIndex().row();
  const addressbook::Contact gone = model_->book().Person(static_cast<std::size_t>(person));
  if (!gui::Messages().AskOkCancel(DeleteQuestion(gone), true, MessageIcon::Question)) return;
  const bool interrupted = PauseCheck();
  const bool written = Written(model_->book().Remove(static_cast<std::size_t>(person)));
  if (written) lastChange_ = Who(gone) + QStringLiteral("の削除");
  AfterChange(written, interrupted, [&] { model_->PersonRemoved(model_->book().lastPlace()); });
  // The next person moves up into the row. Deleting the last of ten rows (row 9) leaves nine, and
  // min(9, 8) selects row 8, the new last one.
  if (written && model_->rowCount() > 0) ui_->List1->selectRow(std::min(row, model_->rowCount() - 1));
}

void AddressListWindow::DuplicatePerson() {
  const long long person = PersonToChange();
  if (person < 0) return;
  const bool interrupted = PauseCheck();
  const bool written = Written(model_->book().Duplicate(static_cast<std::size_t>(person)));
  const std::size_t copy = model_->book().lastPlace();
  if (written) lastChange_ = Who(model_->book().Person(copy)) + QStringLiteral("の複製");
  // The model learns of the inserted place before the person standing there is checked.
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
  // The result is not needed, as the call below asks for a full check in either case.
  PauseCheck();
  const bool written = Written(model_->book().RestoreBackup());
  AfterChange(written, true, [] {});  // the whole book may differ: checked again
  if (!written) return;
  // Empty when this window has changed nothing yet or a reload cleared it; the backup is then
  // described in general words.
  const QString what = lastChange_.isEmpty() ? QStringLiteral("住所録の前回の変更") : lastChange_;
  // Undoing …の追加 leaves …の追加の取り消し, so a second undo says that it took back the undo.
  lastChange_ = what + QStringLiteral("の取り消し");
  Tell(paint::FromQString(what) + U"を元に戻しました。もう一度 Ctrl+Z を押すと、元に戻す前に戻ります。");
}

void AddressListWindow::UseTickBoxes() {
  QTableView* table = ui_->List1;
  for (int c = BookTableModel::FirstMarkColumn; c < model_->columnCount(); ++c) {
    // This runs again at each model reset, so a column that already has its delegate keeps it
    // instead of getting another.
    if (!qobject_cast<TickDelegate*>(table->itemDelegateForColumn(c)))
      table->setItemDelegateForColumn(c, new TickDelegate(table));
    // A one-letter mark (送, 受) needs less room than a word.
    table->setColumnWidth(c, model_->MarkAt(c)->title.size() > 1 ? 34 : 26);
  }
  // Also turns the initial 0 into the first mark column, and replaces a remembered column that
  // holds no mark any more.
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
  // With three people selected and two marked, on is true and only the third is changed; with all
  // three marked, on is false and all three are cleared.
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
  // Passing the people keeps their rows in place. Without old and new marks, the season's summary
  // is counted afresh.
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
  // The box takes presses up to 3 pixels outside its edge on each side, so a near miss still
  // counts.
  if (!TickDelegate::TickRect(table->visualRect(index), table).adjusted(-3, -3, 3, 3).contains(at)) return false;
  QItemSelectionModel* selection = table->selectionModel();
  // ToggleMark works on the selected rows, so the selection is settled first: a press inside it
  // keeps all its rows, a press elsewhere selects that row alone.
  if (selection->isRowSelected(index.row(), {}))
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  else
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ToggleMark(index.column());
  // True even if ToggleMark changed nothing, so the event filter still keeps the press and its
  // release from the table.
  return true;
}

}  // namespace roviva::gui
