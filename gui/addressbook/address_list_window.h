// The address book window roviva2: the people of the work file in a table, found as the user types,
// added, edited, deleted and copied; a double-click puts one into the main window.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "core/addressbook/book.h"
#include "core/addressbook/season_summary.h"
#include "core/bookcheck/book_check.h"
#include "gui/addressbook/file_user_window.h"

class QComboBox;
class QLabel;
class QTableView;
class QLineEdit;
class QMenu;
class QTimer;

namespace roviva::postcode {
class Dictionary;
class DictionaryLoader;
}  // namespace roviva::postcode

namespace Ui {
class AddressListWindowForm;
}

namespace roviva::gui {
class RecipientTarget;

class BookTableModel;

// The window's designed size and its minimum, in twips.
inline constexpr int kListWindowWidthTwips = 8460;
inline constexpr int kListWindowHeightTwips = 5355;
inline constexpr int kListWindowMinWidthTwips = 6975;
inline constexpr int kListWindowMinHeightTwips = 5205;

// The message for a work file replaced behind the window's back.
inline constexpr text::TextView kBookReplaced = U"住所録のファイルが他で書き換えられたため、読み込み直しました。";
// The message for a change made on the file another program wrote while it was being prepared.
inline constexpr text::TextView kBookReapplied =
    U"住所録のファイルが他で書き換えられていたため、読み込み直した住所録にこの変更を書き込みました。";
// The question when the person being edited is no longer in the file another program wrote.
inline constexpr text::TextView kPersonGoneAddInstead =
    U"編集していた人は、他で書き換えられた住所録にもういません。\r\n入力した内容を新しい人として追加しますか？";
// The message for a change of a person who is no longer in the file another program wrote.
inline constexpr text::TextView kPersonGone =
    U"この人は、他で書き換えられた住所録にもういないため、変更は書き込みませんでした。";
// The message for a change that could not be written (the error follows on the next line).
inline constexpr text::TextView kBookNotWritten = U"住所録に書き込めませんでした。変更は保存されていません。";

// The message for a 枚 box that holds no number of copies.
inline constexpr text::TextView kCopiesNotANumber = U"枚数には 1 から 999 までの数を入れてください。";

class BatchPickDialog;

// Returns the question asked before a person is deleted, naming them with their address.
QString DeleteQuestion(const addressbook::Contact& c);

// The book of the work file in the current folder, read when the window is made.
class AddressListWindow : public RunningDialog {
  Q_OBJECT

 public:
  // Makes the window over the window that receives the people taken from the list; the context
  // (the main window's, which outlives this one) gives the work file, the settings and the layout.
  AddressListWindow(const setup::RunContext& context, RecipientTarget* target, QWidget* parent = nullptr);
  ~AddressListWindow() override;

  // Shows the window modally, the book read again first when the work file changed meanwhile.
  void OpenModal();
  // Reads the book from the work file.
  void LoadAddressList();
  // Runs the import of a chosen address book, then shows the new work file and says how many people
  // it read; an append first names the people the book holds already and offers to leave them out.
  void ReadAddressBook();
  // Puts the selected person into the main window and hides the window.
  void TakeSelectedEntry();
  // Opens the form for a new person; OK adds them.
  void AddPerson();
  // Opens the form of the selected person; OK writes the change.
  void EditPerson();
  // Deletes the selected person after asking.
  void DeletePerson();
  // Adds a copy of the selected person right after them.
  void DuplicatePerson();
  // Undoes the last change of the book (元に戻す, Ctrl+Z) from the backup it kept, saying which
  // change; a second undo does the change again.
  void UndoLastChange();
  // Turns the mark of a column on for every selected person, or off when all of them have it on,
  // in one write; a column that is no mark's turns the mark last changed (印刷 at first).
  void ToggleMark(int column);
  // Writes the work file out in a format (ExportFormat) into a file the user chooses.
  void ExportAddressBook(int format);

  // The check of the postal codes: once the window is shown and the dictionary is loaded (the
  // target's, else its own), every person is checked in the background and the table marks those
  // whose code and address disagree.
  // Uses this dictionary instead (started by the caller).
  void UseDictionary(postcode::DictionaryLoader* loader) { loader_ = loader; }
  // True while the check waits for the dictionary or runs.
  bool checking() const { return checkWanted_ || check_.valid(); }
  // Returns the dictionary once it is loaded, nothing while it is being read or when there is none;
  // never waits. With it bookcheck::CountDisagreeing counts the people of a selection whose code
  // disagrees.
  const postcode::Dictionary* PostcodeDictionaryIfReady();
  // Puts a suggested code into a person's postal code, written as every change of the book is.
  bool TakeSuggestedCode(std::size_t person, std::uint32_t code);
  // Adds an entry for each suggested code of the person ("郵便番号を 100-0005 にする") to the menu;
  // returns how many.
  int AddSuggestionEntries(QMenu& menu, std::size_t person);

  // Asks which people get a card (selected, shown or print-marked rows, or a group of the season; the
  // people in mourning are left out but for the 寒中見舞い group) and prints their cards in one job with
  // the main window's font, colours, sender and copies; after a batch that went to a printer or a PDF
  // it offers to mark everyone printed 送 of the season. False when nothing was printed because the
  // user cancelled the question.
  bool PrintMany();
  // Sets what runs on the question before it is shown (tests answer it there).
  void SetPickHook(std::function<void(BatchPickDialog&)> hook) { pickHook_ = std::move(hook); }

  // The season the window works on: the 送, 受 and 喪中 columns, the marking of cards that came, the
  // groups and the marks of a batch. It is the current season (SEASON of the settings file); the
  // season list (cmb_season) offers the book's seasons and the current one, and a choice is stored.
  int season() const { return season_; }
  // Makes a season the one the window works on and stores it as the current season.
  void ChooseSeason(int season);
  // Returns the line that sums the season up (lbl_season).
  QString SeasonSummaryLine() const;
  // Marks 受 of the season on the person chosen in the table while the box of cards that came
  // (txt_received) holds a search, then empties the box for the next card. The box finds as the
  // search box does and chooses the likeliest sender of those it shows (ChooseReceivedPerson); the
  // arrow keys choose another. False when nobody was marked (the box says why).
  bool MarkReceived();
  // Asks whether the people who were printed get 送 of the season, and marks them with one write.
  void OfferMarkSent(const std::vector<std::uint32_t>& people);

  // The people printing many cards works on, as places in book(), in the order the window shows:
  // the rows selected, top to bottom;
  std::vector<std::uint32_t> SelectedPeople() const;
  // every row shown after the search;
  std::vector<std::uint32_t> ShownPeople() const;
  // every person whose print mark is on, shown or not.
  std::vector<std::uint32_t> MarkedPeople() const;
  const addressbook::AddressBook& book() const;

  // Returns the table List1.
  QTableView* list() const;
  // Returns the table's model.
  BookTableModel* model() const { return model_; }
  // Returns the place on the top row that holds the print button 印刷….
  QWidget* printSlot() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AppendAddressBook(const QString& source);
  long long CurrentPerson() const;
  // Returns the chosen person a change is about, or -1 (the user told, or the list read again).
  long long PersonToChange();
  bool ReloadIfReplaced();
  // Shows the book after a change and tells what went wrong. marksOf names the people whose marks
  // alone changed (their rows stay where they are), null for any other change; a change of one
  // person's marks whose old and new marks of the season are given counts them into the summary
  // instead of counting the whole book again.
  bool Written(const error::Result<void>& s, const std::vector<std::uint32_t>* marksOf = nullptr,
               const addressbook::SeasonMarks* before = nullptr, const addressbook::SeasonMarks* after = nullptr);
  // Takes a press on a row's tick box: the mark changes for the selected rows when the row is one of
  // them, else for that row alone. True when the press was on a tick box.
  bool PressTick(const QPoint& at);
  void UseTickBoxes();
  void SelectPerson(std::size_t person);
  void ApplyFilter();
  // Chooses the row the box of cards that came points at.
  void ChooseReceived();
  // Fills the season list from the book and shows the season's summary again.
  void ShowSeasons(bool recount = true);
  void ShowSeasonSummary(bool recount = true);
  // Says in the box of cards that came what the last Enter did.
  void TellReceived(const QString& what);
  void FitList();
  // The whole book is to be checked (again).
  void WantCheck();
  // Stops a running check before the book changes; true when it had not ended.
  bool PauseCheck();
  // After a change: the marks follow it (follow), or the whole book is checked again when the
  // change failed or interrupted a check.
  void AfterChange(bool written, bool interrupted, const std::function<void()>& follow);
  // Checks one person again with the dictionary of the last check.
  void Recheck(std::size_t person);
  void PollCheck();
  const postcode::Dictionary* ReadyDictionary();
  void ShowContextMenu(const QPoint& at);

  std::unique_ptr<Ui::AddressListWindowForm> ui_;
  const setup::RunContext& context_;
  RecipientTarget* target_;
  BookTableModel* model_ = nullptr;
  QWidget* printSlot_ = nullptr;
  QString rememberedName_;  // the title of the import's file dialog
  postcode::DictionaryLoader* loader_ = nullptr;
  std::unique_ptr<postcode::DictionaryLoader> ownLoader_;
  const postcode::Dictionary* checkedWith_ = nullptr;  // the dictionary of the marks shown
  std::future<std::vector<bookcheck::Finding>> check_;
  std::atomic<bool> stopCheck_{false};
  bool checkWanted_ = false;
  bool shown_ = false;
  int lastMark_ = 0;          // the mark column Space changes when the current cell is in no mark's column
  bool tickPressed_ = false;  // the mouse went down on a tick box: its release is no click of the table
  QString lastChange_;        // what the window's last change did, for the undo's message
  QTimer* checkTimer_ = nullptr;
  std::function<void(BatchPickDialog&)> pickHook_;
  QComboBox* seasonBox_ = nullptr;
  QLineEdit* received_ = nullptr;
  QLabel* seasonLine_ = nullptr;
  int season_ = 0;
  addressbook::SeasonSummary summary_;
};

}  // namespace roviva::gui
