// The main window rvaddress: one recipient, one sender, the card miniature and the print button.
#pragma once

#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "core/layout/composition.h"
#include "core/layout/postcard_input.h"
#include "core/postcode/shared_dictionary.h"
#include "core/print/conversions.h"
#include "core/setup/run_context.h"
#include "core/text/text.h"
#include "gui/addressbook/recipient_target.h"

class QComboBox;
class QLineEdit;
class QLockFile;
class QRubberBand;

namespace Ui {
class MainWindowForm;
}

namespace roviva::setup {
struct WindowChoices;
}  // namespace roviva::setup

namespace roviva::gui {

class MiniatureLabel;

// The message for a clipboard text larger than any address block.
inline const QString kClipboardTooLarge =
    QStringLiteral("クリップボードの文字が多すぎます(16MBまで)。住所の部分だけをコピーしてください。");

// The main window; its start-up and close sequences keep the settings file.
class MainWindow : public QMainWindow, public RecipientTarget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the start-up sequence on the run's context and shows the window; false when another copy
  // of the program is running (the message has been shown and the program must end).
  bool Start(setup::RunContext context);

  // Returns the run's context as the window keeps it: its layout section follows the layout list.
  const setup::RunContext& Context() const { return context_; }

  // Returns the recipient boxes as a person, the honorific list's text as its honorific.
  addressbook::Contact RecipientContact() const;

  // Returns the boxes and lists the postcard is printed from, the joint names included.
  layout::PostcardInput PostcardContents() const;
  layout::PostcardInput CardContents() const override { return PostcardContents(); }
  // Returns the number in the 枚 box (1 to 999), 0 when it holds none.
  int CardCopies() const override;
  // Prints the card as many times as the 枚 box says, after telling the user when it holds no number
  // and asking when the sender still holds the first start's texts.
  void PrintCard();
  // Takes the user to the sender's boxes: the first that still holds its first-start text is selected.
  void EditSender() override;

  // Puts a person into the recipient boxes as typing would, so the miniature follows; every recipient
  // box the person does not fill is emptied.
  void SetRecipient(const Recipient& r) override;
  // Starts a new recipient (menu 新規): every recipient box emptied, the honorific following again.
  void NewRecipient();
  postcode::DictionaryLoader* PostcodeDictionary() override;

  // Adds the recipient on the card to the address book, or writes it over the person it was taken
  // from after asking.
  void RegisterRecipient();

  // Returns the joint names of the joint-name box: one a line, blank lines left out, at most three.
  QStringList JointNames() const;

  // Returns the version message of the menu "バージョン".
  QString VersionMessage() const;

 signals:
  // Tells that the lookup started by leaving the postal-code box has ended, whether it looked
  // anything up or not.
  void autoLookupDone();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Mirror;
  void ConnectHandlers();
  // Gives the miniature the proportions of the paper the layout section prints on.
  void ShowPaper();
  // Marks the miniature's labels of the items that paper shows fitted above the bottom edge.
  void MarkFittedItems();
  // Ticks the 縦中横 menu item as the printed layout section has it.
  void ShowTwoDigitsAcross();
  // Ticks 氏名を均等割付 as the layout section's NAME_EVEN says.
  void ShowEvenNames();
  // Ticks the 住所の数字 choice the printed layout section has, and shows the address lines in it.
  void ShowNumberStyle();
  // Returns how the printed layout section writes the numbers of the address lines.
  print::NumberStyle NumberStyle() const;
  void MakeProgramFolderCurrent();
  bool TakeInstanceLock();
  void MoveToStoredPosition();
  void MeasurePrinterMargin();
  void FillLists();
  void RestoreChoices(const setup::WindowChoices& choices);
  setup::WindowChoices CurrentChoices() const;
  void ApplySender(bool visible);
  // Empties every recipient box; the honorific follows the recipient again.
  void ClearRecipient();
  // Sets the honorific the recipient gets (様 for a person, 御中 for a company) unless the user picked one.
  void FollowHonorific();
  // Places the joint names' labels where the composed card prints them, and shows the name's label
  // where the name prints.
  void ShowJointNames(const layout::Composition& composed, const layout::Layout& printed);
  void ApplyColor(int element);
  void ApplyFont();
  void AnalyseClipboard();
  void LookupOnRequest();
  void AutoLookup();
  void RunLookup();
  bool HasAddin() const;
  void StartDictionary();
  // Brings Japan Post's files chosen in the file dialog in, reads the dictionary again and tells
  // what came in and which data is now in use.
  void UpdatePostcodeDictionary();
  // The lookup with the built-in dictionary: asked by the button, or automatic on leaving the box.
  void LookupInDictionary(bool asked);
  void FillFromCode(const postcode::Dictionary& d, bool asked);
  void FillFromAddress(const postcode::Dictionary& d);
  bool ZipKeyRefused(QEvent* event);
  void StartDrag(MiniatureLabel* label, QPointF inLabel);
  void MoveDrag(QPointF inPicture);
  void EndDrag(QPointF inPicture);
  void DropOn(QPointF movedPixels);
  void PlaceLabelsFromLayout();
  QString AddinPath() const;

  std::unique_ptr<Ui::MainWindowForm> ui_;
  setup::RunContext context_;
  std::unique_ptr<QLockFile> lock_;
  std::array<QComboBox*, 4> colors_{};
  std::array<MiniatureLabel*, 9> labels_{};
  std::array<MiniatureLabel*, 3> jointLabels_{};  // the joint names on the miniature
  std::vector<Mirror> mirrors_;
  QRect cardPicture_;           // the miniature's picture as designed, for the postcard
  QRect cardStamp_, cardMark_;  // the stamp's place and the postal mark inside the picture, as designed
  QRubberBand* dragOutline_ = nullptr;
  QPointer<MiniatureLabel> dragged_;
  QPointF grab_;                           // the pressed point inside the dragged label, in miniature units
  QPointF pressedAt_;                      // the pressed point in the picture, in pixels
  std::optional<RecipientOrigin> origin_;  // the book's person the recipient was taken from
  QStringList jointHonorifics_;            // the honorifics of the joint names taken with them
  bool honorificPicked_ = false;           // the user chose the honorific for this recipient
  bool closed_ = false;
  bool analysing_ = false;
  postcode::DictionaryLoader dictionary_;
  // Dictionaries read before an update: kept, since a check that runs may still look into them.
  std::vector<postcode::DictionaryLoader> oldDictionaries_;
  bool dictionaryProblemsTold_ = false;
  bool lookingUp_ = false;  // a dictionary lookup (and its chooser) is under way
};

// Shows the usage message of the clipboard analysis with the information icon.
void ShowClipboardHelp(text::TextView subject, text::TextView firstLineAs);

// Returns the help message of the menu "使い方", lines ended by CR LF.
QString HelpMessage();

// Returns the message shown when the postal-code add-in is missing, lines ended by CR LF.
QString AddinMissingMessage();

}  // namespace roviva::gui
