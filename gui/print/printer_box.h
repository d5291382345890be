// The printer choice box rvpri_bx: which printer, paper or screen, or cancel.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>

#include "core/print/job.h"

class QLabel;

namespace Ui {
class PrinterBoxForm;
}

namespace roviva::gui {

inline constexpr char16_t kNoPrinterLine[] = u"プリンターが見つかりません";
inline constexpr char16_t kPdfFileEntry[] = u"PDFファイル";

// The values the box keeps; they live for the run and survive the box being hidden.
struct PrinterBoxValues {
  print::PrinterChoice printerChoice = print::PrinterChoice::Cancel;  // the button pressed
  int confirmMessagesWanted = 0;                                      // the check box when a button was pressed
  int confirmBoxRemembered = 1;  // the check box's last value, restored on every activation
  int printerListReady = 0;      // 1 once the list holds the printers
  bool pdfChosen = false;        // "PDFファイル" was selected when a button was pressed
  QString printerName;           // the printer selected then; empty: the default printer
};

// Returns the program's printer box values.
PrinterBoxValues& PrinterBoxState();

// The entries of the printer list and the one selected at first.
struct PrinterList {
  QStringList entries;
  int selected = -1;  // -1: nothing selected
  int printers = 0;   // how many leading entries are printers
};

// Returns the list for the installed printers: the printers, or the no-printer line, then the PDF
// entry; the default printer selected when its name is there exactly, the first printer when there is
// no default printer.
PrinterList BuildPrinterList(const QStringList& printers, const QString& defaultName);

// The modal box; created once and hidden between jobs.
class PrinterBox : public QDialog {
  Q_OBJECT

 public:
  // Loads the box centred over the main window and fills its list.
  explicit PrinterBox(QWidget* mainWindow);
  ~PrinterBox() override;

  // Resets the choice to cancel and restores the remembered check box.
  void Activate();

  // Activates the box, shows it modally and returns the choice. For a batch of cards (cards above 0)
  // the box says how many cards it prints and starts on lastBatchPrinter, the printer the last batch
  // went to, when it is installed, else on the PDF entry; the entry of single cards is kept for them.
  print::PrinterChoice Choose(std::size_t cards = 0, const QString& lastBatchPrinter = {});
  // Returns the line that says how many cards a batch prints (hidden for a single card).
  QLabel* countLine() const { return count_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Press(int choice);
  void PrinterPicked(int index);

  std::unique_ptr<Ui::PrinterBoxForm> ui_;
  PrinterList list_;
  QLabel* count_ = nullptr;
  QSize single_;  // the box's size for a single card
};

// Returns the program's box, loading it over the main window the first time.
PrinterBox& ThePrinterBox(QWidget* mainWindow);

}  // namespace roviva::gui
