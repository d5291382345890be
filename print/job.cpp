#include "print/job.h"

#include "print/primitives.h"

namespace roviva::print {
namespace {

JobUi* jobUi = nullptr;
bool jobOpen = false;

}  // namespace

PrintState& State() {
  static PrintState state;
  return state;
}

bool ChoosePrinter(JobUi& ui) {
  jobUi = &ui;
  State().outputToCanvas = 0;
  State().printerChoice = ui.ShowPrinterBox();
  if (State().printerChoice == 2) State().outputToCanvas = 1;
  return State().printerChoice != 1 && State().printerChoice != 2;
}

bool StartPrintJob() {
  State().textPrinted = 0;
  jobOpen = false;
  UseDevices(nullptr, nullptr);
  if (!jobUi) return false;
  if (State().outputToCanvas == 1) {
    Device* canvas = jobUi->CanvasDevice();
    if (!canvas) return false;
    UseDevices(nullptr, canvas);
    canvas->Clear();
  } else {
    Device* printer = jobUi->PrinterDevice();
    if (!printer) return false;
    UseDevices(printer, nullptr);
    if (printer->X() != 0 && printer->Y() != 0) printer->NewPage();
    printer->DrawText(U"", false);
  }
  jobOpen = true;
  jobUi->BeginBusy();
  return true;
}

void EndPrintJob() {
  if (!jobUi || !jobOpen) return;
  jobUi->EndBusy();
  if (State().outputToCanvas == 1 && State().textPrinted == 1) jobUi->ShowPreview();
}

bool FinishPrinter() {
  if (!jobUi || !jobOpen) return false;
  jobOpen = false;
  const bool toPrinter = State().outputToCanvas != 1;
  UseDevices(nullptr, nullptr);
  if (!toPrinter || State().textPrinted != 1) return true;
  return jobUi->EndPrinterDocument();
}

}  // namespace roviva::print
