// The form of one person of the address book: every field of the work file under its heading, then
// the honorific, the joint names, the print mark and the marks of the season.
#pragma once

#include <QDialog>
#include <array>

#include "core/addressbook/contact.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace roviva::gui {

// Edits a copy of a person; contact() gives what the form holds.
class PersonForm : public QDialog {
  Q_OBJECT

 public:
  // Makes the form of a person with the marks of a season, the current one.
  PersonForm(const addressbook::Contact& c, int season, QWidget* parent = nullptr);
  // Returns the person as the form holds them.
  addressbook::Contact contact() const;
  // Returns the box of a column.
  QLineEdit* field(addressbook::Column c) const { return fields_.at(static_cast<std::size_t>(c)); }
  // Closes the form without its changes, after asking when something was typed.
  void reject() override;

 private:
  addressbook::Contact base_;
  addressbook::Contact initial_;  // what the form held when it opened
  std::array<QLineEdit*, addressbook::kWorkFileColumns> fields_{};
  QComboBox* honorific_ = nullptr;
  std::array<QLineEdit*, addressbook::kJointNames> joint_{};
  std::array<QComboBox*, addressbook::kJointNames> jointHonorific_{};
  QCheckBox* print_ = nullptr;
  QCheckBox* sent_ = nullptr;
  QCheckBox* received_ = nullptr;
  QCheckBox* mourning_ = nullptr;
  int season_ = 0;
  addressbook::SeasonMarks shown_;  // the season's marks as the form showed them
};

}  // namespace roviva::gui
