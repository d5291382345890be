#include "core/print/job.h"

#include "core/print/primitives.h"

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
  Device* device = State().outputToCanvas == 1 ? jobUi->CanvasDevice() : jobUi->PrinterDevice();
  if (!device) {
    jobUi = nullptr;  // the job is over; nothing may reach the interface it was chosen with
    return false;
  }
  if (State().outputToCanvas == 1) {
    UseDevices(nullptr, device);
    device->Clear();
  } else {
    UseDevices(device, nullptr);
    if (device->X() != 0 && device->Y() != 0) device->NewPage();
    device->DrawText(U"", false);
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
  JobUi* ui = jobUi;
  jobUi = nullptr;
  const bool open = jobOpen;
  jobOpen = false;
  UseDevices(nullptr, nullptr);
  if (!ui || !open) return false;
  if (State().outputToCanvas == 1 || State().textPrinted != 1) return true;
  return ui->EndPrinterDocument();
}

}  // namespace roviva::print
