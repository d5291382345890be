/*
 * Handles a season's cards: printing a batch and marking it as sent, choosing the year, and
 * recording cards received. season_ is the state they share; the year list, the summary line, the
 * batch and the marks all go by it. For a received card, ChooseReceived selects the row that best
 * fits the typed text, and MarkReceived then marks the current person. Mark changes pause the
 * postal code check, write, and then call AfterChange.
 */
#include "gui/addressbook/address_list_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>

#include "core/addressbook/season.h"
#include "core/addressbook/season_summary.h"
#include "core/setup/current_season.h"
#include "gui/addressbook/address_list_window_internal.h"
#include "gui/addressbook/batch_pick_dialog.h"
#include "gui/addressbook/book_model.h"
#include "gui/addressbook/recipient_target.h"
#include "gui/platform/message_service.h"
#include "gui/print/print_button.h"
#include "ui_address_list_window.h"

namespace roviva::gui {

using address_list::Q;
using address_list::Tell;

// Returns true once the batch was handed to RunBatchPrint, however that ended, and false when it
// stopped earlier.
bool AddressListWindow::PrintMany() {
  if (ReloadIfReplaced()) return false;
  const int copies = target_ ? target_->CardCopies() : 1;
  if (copies < 1) {
    Tell(kCopiesNotANumber);
    return false;
  }
  BatchPickDialog pick(model_->book(), SelectedPeople(), ShownPeople(), MarkedPeople(), {season_, season_}, this);
  // Null while the dictionary is loading or if it is empty; the dialog then shows no line about
  // postal codes.
  pick.CheckPostalCodes(PostcodeDictionaryIfReady());
  if (pickHook_) pickHook_(pick);
  if (pick.exec() != QDialog::Accepted) return false;
  layout::PostcardInput base = target_ ? target_->CardContents() : layout::PostcardInput();
  // A whole season of cards with the first start's sender is asked about before anything is sent.
  switch (gui::AskAboutPlaceholderSender(base)) {
    case PlaceholderChoice::SetSender:
      // Printing is not resumed after the sender is edited; the user has to start the batch again.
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
  // A sent mark changes no postal code, so there is nobody to check again. An interrupted check is
  // still asked for anew by AfterChange.
  AfterChange(written, interrupted, [] {});
}

void AddressListWindow::ChooseSeason(int season) {
  if (season < addressbook::kFirstSeasonYear || season > addressbook::kLastSeasonYear) return;
  // Set before the calls below, since ShowSeasons reads season_ for the list and the summary.
  season_ = season;
  gui::TellSettingsWrite(setup::StoreCurrentSeason(context_.Settings(), season));
  model_->SetSeason(season);
  ShowSeasons();
}

void AddressListWindow::ShowSeasons(bool recount) {
  if (!seasonBox_) return;
  const std::vector<int> years = addressbook::SeasonChoices(model_->book(), season_);
  // The list is refilled only if its years differ in number or order, so an unchanged one is left
  // alone.
  bool same = seasonBox_->count() == static_cast<int>(years.size());
  for (std::size_t i = 0; same && i < years.size(); ++i)
    same = seasonBox_->itemData(static_cast<int>(i)).toInt() == years[i];
  if (!same) {
    // Clearing and refilling would signal passing selections. The blocker ends with this block, so
    // setCurrentIndex below can still signal, by then with the year of season_.
    const QSignalBlocker quiet(seasonBox_);
    seasonBox_->clear();
    for (const int y : years) seasonBox_->addItem(QStringLiteral("%1年").arg(y), y);
  }
  for (int i = 0; i < seasonBox_->count(); ++i)
    if (seasonBox_->itemData(i).toInt() == season_) seasonBox_->setCurrentIndex(i);
  ShowSeasonSummary(recount);
}

// The summary is kept until the year or the number of people changes. A change that alters
// neither, such as a new mark, shows only if recount is true.
void AddressListWindow::ShowSeasonSummary(bool recount) {
  if (recount || summary_.year != season_ || summary_.people != model_->book().size())
    summary_ = addressbook::SummariseSeason(model_->book(), season_, season_);
  seasonLine_->setText(Q(addressbook::SeasonSummaryText(summary_)));
}

QString AddressListWindow::SeasonSummaryLine() const {
  return seasonLine_->text();
}

// Qt shows a placeholder only in an empty field, so MarkReceived also clears the field after
// telling something. An empty text brings the usage hint back.
void AddressListWindow::TellReceived(const QString& what) {
  const QString usage = QStringLiteral("届いた年賀状：名前かカナ→Enter");
  received_->setPlaceholderText(what.isEmpty() ? usage : what);
}

// An empty field leaves the selection alone, while text typed with no rows shown clears it.
void AddressListWindow::ChooseReceived() {
  const QString typed = received_->text();
  if (typed.isEmpty() || model_->rowCount() == 0) {
    if (!typed.isEmpty()) ui_->List1->clearSelection();
    return;
  }
  const addressbook::BookView& view = model_->view();
  const std::vector<std::uint32_t> people(view.shown().begin(), view.shown().end());
  // The answer is a position in people, not in the book: with people 7, 2, 9 and an answer of 1,
  // person 2 is selected.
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
  // After a reload the index read above may mean someone else, so nothing is marked. The typed
  // text stays for another try.
  if (ReloadIfReplaced()) return false;
  const auto p = static_cast<std::size_t>(person);
  // A copy; the mark reaches the book only through Set below.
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
  // Paused only after the early returns, so a card already marked does not cut off a running
  // check.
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
  // The selection model promises no row order; sorted, the cards come out as the table shows them.
  std::sort(rows.begin(), rows.end());
  return addressbook::PeopleOfRows(model_->view(), rows);
}

std::vector<std::uint32_t> AddressListWindow::ShownPeople() const {
  return model_->view().shown();
}

std::vector<std::uint32_t> AddressListWindow::MarkedPeople() const {
  // In the order the window shows, as the other groups are, whatever the search hides.
  const addressbook::AddressBook& book = model_->book();
  // One flag per person lets the walk below keep the table's sort: with 2 and 5 marked and an
  // order of 5, 0, 2, the result is 5, 2.
  std::vector<char> marked(book.size(), 0);
  for (const std::uint32_t p : addressbook::PeopleMarkedForPrint(book)) marked[p] = 1;
  std::vector<std::uint32_t> people;
  for (const std::uint32_t p : book.Order(model_->view().sort()))
    if (marked[p]) people.push_back(p);
  return people;
}

}  // namespace roviva::gui
