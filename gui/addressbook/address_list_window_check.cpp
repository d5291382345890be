/*
 * Compares the open book's postal codes with the dictionary on a worker thread, and offers the
 * suggested codes in a row's context menu. WantCheck raises a flag and starts the timer; PollCheck
 * collects a finished check and, once the dictionary is ready, starts the wanted one. The worker
 * reads the model's own book, so a change made here is preceded by PauseCheck and followed by
 * AfterChange.
 */
#include "gui/addressbook/address_list_window.h"

#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <system_error>

#include "core/postcode/normalise.h"
#include "core/postcode/shared_dictionary.h"
#include "gui/addressbook/address_list_window_internal.h"
#include "gui/addressbook/book_model.h"
#include "gui/addressbook/recipient_target.h"
#include "ui_address_list_window.h"

namespace roviva::gui {

using address_list::Who;

bool AddressListWindow::TakeSuggestedCode(std::size_t person, std::uint32_t code) {
  // The menu entry took the person's index earlier, so a reload ends the call and the index is
  // tested against the present size.
  if (running() || ReloadIfReplaced() || person >= model_->book().size()) return false;
  const bool interrupted = PauseCheck();
  const bool written = Written(model_->book().Set(person, bookcheck::WithCode(model_->book().Person(person), code)));
  // The recheck and the selection go by lastPlace(), the place the write reports, rather than by
  // the index passed in.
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

// With checkedWith_ null, AfterChange skips its follow-up until PollCheck starts a new check. A
// window not yet shown keeps only the flag.
void AddressListWindow::WantCheck() {
  checkedWith_ = nullptr;
  checkWanted_ = true;
  if (shown_) checkTimer_->start();
}

// True means a running check was cut off and its result dropped, so the caller must ask for a new
// one. A check that had already ended hands over its findings and counts as not interrupted.
bool AddressListWindow::PauseCheck() {
  if (!check_.valid()) return false;
  if (check_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    model_->SetFindings(check_.get());
    return false;
  }
  // The flag is lowered only after the wait; lowered sooner, the worker could miss it and run to
  // the end.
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

// The first loader found is kept: the target's if it has one, else one started here. Null means
// still loading, while an empty dictionary is returned as such, and PollCheck treats the two
// differently.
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
  // Lowered only now, so that a request outlasts the loading of the dictionary.
  checkWanted_ = false;
  if (d->empty()) {
    // Without a dictionary nothing is marked; the main window tells what is wrong with it.
    checkTimer_->stop();
    return;
  }
  checkedWith_ = d;
  const addressbook::AddressBook& book = model_->book();
  // The book is captured by reference, not copied, which is why PauseCheck must come before a
  // write.
  auto run = [d, &book, stop = &stopCheck_] { return bookcheck::CheckBook(*d, book, stop); };
  try {
    check_ = std::async(std::launch::async, run);
  } catch (const std::system_error&) {
    model_->SetFindings(run());  // no thread to be had: checked here, once
  }
}

}  // namespace roviva::gui
