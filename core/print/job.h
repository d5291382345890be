// Job control: printer choice, start, end and the printer document, over a small interface to the
// user interface so the core never calls a window.
#pragma once

#include "core/print/device.h"

namespace roviva::print {

// What the print state of the run holds.
struct PrintState {
  int printerChoice = 0;   // 0 cancel, 1 paper, 2 screen
  int outputToCanvas = 0;  // 0 printer, 1 preview canvas
  int textPrinted = 0;     // 1 once a text was drawn since StartPrintJob
  int printKind = 0;       // 0 none, 10 postcard
};

inline constexpr int kPrintKindPostcard = 10;

// Returns the print state (one instance for the run).
PrintState& State();

// The user-interface side of a job; the GUI implements it, the command line and tests fake it.
class JobUi {
 public:
  virtual ~JobUi() = default;
  // Shows the printer choice box modally; returns 0 cancel, 1 paper, 2 screen.
  virtual int ShowPrinterBox() = 0;
  // Returns the chosen printer opened for one document, or null after telling the user why not
  // (a printer that vanished, a file that cannot be written).
  virtual Device* PrinterDevice() = 0;
  // Returns the preview canvas.
  virtual Device* CanvasDevice() = 0;
  // Lets pending events run and shows the hourglass pointer while the job draws.
  virtual void BeginBusy() = 0;
  // Restores the pointer.
  virtual void EndBusy() = 0;
  // Shows the preview window modally; returns when the user closed it.
  virtual void ShowPreview() = 0;
  // Ends the printer document, sending the page; returns false after telling the user it failed.
  virtual bool EndPrinterDocument() = 0;
};

// Shows the printer choice box through ui and sets OutputToCanvas; returns true when the user cancelled.
bool ChoosePrinter(JobUi& ui);

// Clears TextPrinted and opens the chosen device; returns false when it cannot be opened (the ui told
// the user), and then nothing must be drawn.
bool StartPrintJob();

// Shows the preview when the job drew text on the canvas; ends the hourglass.
void EndPrintJob();

// Ends the printer document when the job drew text on the printer; a job that drew nothing sends
// nothing (the printer device is then dropped unsent). Returns false when sending failed.
bool FinishPrinter();

}  // namespace roviva::print
