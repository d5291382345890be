// The address list window roviva2: the people of the work file, one a line; a double-click puts one
// into the main window.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "gui/addressbook/file_user_window.h"

class QListWidget;

namespace Ui {
class AddressListWindowForm;
}

namespace roviva::app {
class RecipientTarget;
}

namespace roviva::addressfiles {

// The window's designed size and its minimum, in twips.
inline constexpr int kListWindowWidthTwips = 8460;
inline constexpr int kListWindowHeightTwips = 5355;
inline constexpr int kListWindowMinWidthTwips = 6975;
inline constexpr int kListWindowMinHeightTwips = 5205;

// The list of the work file in the current folder, filled when the window is made.
class AddressListWindow : public RunningDialog {
  Q_OBJECT

 public:
  // Makes the window over the window that receives the people taken from the list.
  explicit AddressListWindow(app::RecipientTarget* target, QWidget* parent = nullptr);
  ~AddressListWindow() override;

  // Shows the window modally, the list refreshed first when the work file changed meanwhile.
  void OpenModal();
  // Fills the list from the work file.
  void LoadAddressList();
  // Runs the import of a chosen address book, then shows the new work file.
  void ReadAddressBook();
  // Puts the selected person into the main window and hides the window.
  void TakeSelectedEntry();
  // Writes the work file out in a format (ExportFormat) into a file the user chooses.
  void ExportAddressBook(int format);

  // Returns the list box List1.
  QListWidget* list() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The work file as the list last read it, to notice a file replaced behind the list's back.
  struct Stamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp WorkFileStamp();
  void FitList();

  std::unique_ptr<Ui::AddressListWindowForm> ui_;
  app::RecipientTarget* target_;
  QString rememberedName_;  // the title of the import's file dialog
  Stamp loaded_;
  bool overLimit_ = false;  // the list ends with the notice line
};

}  // namespace roviva::addressfiles
