// The small window before many cards are printed from the address book: which people (rows, the
// print mark or a group of the season), how many cards that is, how many are left out for mourning
// and how many have a postal code that disagrees with their address.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/batch/batch.h"
#include "core/bookcheck/book_check.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace roviva::gui {

// The groups of people the window offers: rows, the print mark, and the season's (not sent yet,
// replies due, the mourning people's cards after the New Year).
enum class BatchPick { Selected = 0, Shown = 1, Marked = 2, Unsent = 3, Replies = 4, MourningCards = 5 };

// The number of groups.
inline constexpr std::size_t kBatchPicks = 6;

class BatchPickDialog : public QDialog {
  Q_OBJECT

 public:
  // Offers the groups of the book (places in it) in a season; the group with more than one selected
  // row comes first chosen, else the print-marked people.
  BatchPickDialog(const addressbook::AddressBook& book, std::vector<std::uint32_t> selected,
                  std::vector<std::uint32_t> shown, std::vector<std::uint32_t> marked, batch::Season season,
                  QWidget* parent = nullptr);

  // Chooses a group, as a click on its button does.
  void Pick(BatchPick pick);
  // Keeps the people without an address in the group (a card with their name alone), as the tick
  // box does; they are left out at first.
  void KeepWithoutAddress(bool keep);
  // Returns the line naming the people of the group without an address; empty when there are none.
  QString NoAddressText() const;
  BatchPick picked() const { return picked_; }
  // Returns the people of the chosen group who get a card, in the order given, and those left out
  // (mourning, and without an address unless kept).
  const batch::Selection& selection() const { return selections_[static_cast<std::size_t>(picked_)]; }
  // Returns the line that says how many cards that is.
  QString CountText() const;

  // Checks the postal codes of each group as it is chosen with the dictionary (nothing while there
  // is none), and offers to name the people whose code disagrees (確認…) before anything is printed.
  void CheckPostalCodes(const postcode::Dictionary* dictionary);
  // Returns the people of the chosen group who get a card and whose code disagrees with their address.
  const std::vector<bookcheck::Finding>& disagreeing() const;
  // Returns the line that says how many of them there are; empty when none (or not checked).
  QString ZipText() const;
  // Names them, with the dictionary's codes, in a message.
  void ShowDisagreeing();

  QRadioButton* button(BatchPick pick) const { return buttons_[static_cast<std::size_t>(pick)]; }
  QCheckBox* keepBox() const { return keep_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* showButton() const { return show_; }

 private:
  void ShowZipCount();
  void ShowNoAddress();

  const addressbook::AddressBook& book_;
  std::array<batch::Selection, kBatchPicks> withAddressless_;  // less the mourning people only
  bool keepWithoutAddress_ = false;
  const postcode::Dictionary* dictionary_ = nullptr;
  std::array<std::optional<std::vector<bookcheck::Finding>>, kBatchPicks> disagreeing_;  // checked when first chosen
  std::array<batch::Selection, kBatchPicks> selections_;
  std::array<QRadioButton*, kBatchPicks> buttons_{};
  QLabel* count_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLabel* zipCount_ = nullptr;
  QPushButton* show_ = nullptr;
  QLabel* noAddress_ = nullptr;
  QCheckBox* keep_ = nullptr;
  BatchPick picked_ = BatchPick::Marked;
};

}  // namespace roviva::gui
