// The small window before many cards are printed from the address book: which people, how many
// cards that is and how many are left out for mourning.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

#include "core/batch/batch.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace roviva::addressfiles {

// The groups of people the window offers.
enum class BatchPick { Selected = 0, Shown = 1, Marked = 2 };

class BatchPickDialog : public QDialog {
  Q_OBJECT

 public:
  // Offers the three groups of the book (places in it); the group with more than one selected row
  // comes first chosen, else the print-marked people.
  BatchPickDialog(const AddressBook& book, std::vector<std::uint32_t> selected, std::vector<std::uint32_t> shown,
                  std::vector<std::uint32_t> marked, QWidget* parent = nullptr);

  // Chooses a group, as a click on its button does.
  void Pick(BatchPick pick);
  BatchPick picked() const { return picked_; }
  // Returns the people of the chosen group who get a card, and those left out.
  const batch::Selection& selection() const { return selections_[static_cast<std::size_t>(picked_)]; }
  // Returns the line that says how many cards that is.
  QString CountText() const;

  QRadioButton* button(BatchPick pick) const { return buttons_[static_cast<std::size_t>(pick)]; }
  QPushButton* okButton() const { return ok_; }

 private:
  std::array<batch::Selection, 3> selections_;
  std::array<QRadioButton*, 3> buttons_{};
  QLabel* count_ = nullptr;
  QPushButton* ok_ = nullptr;
  BatchPick picked_ = BatchPick::Marked;
};

}  // namespace roviva::addressfiles
