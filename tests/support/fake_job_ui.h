// A job interface that answers the printer box with a preset choice and counts what the job asked for.
#pragma once

#include "core/print/job.h"
#include "core/print/recording_device.h"

namespace roviva::print {

class FakeJobUi : public JobUi {
 public:
  int choice = 1;
  bool printerAvailable = true;
  bool sendSucceeds = true;
  RecordingDevice printer, canvas;
  int busy = 0, previews = 0, documentsEnded = 0;

  int ShowPrinterBox() override { return choice; }
  Device* PrinterDevice() override { return printerAvailable ? &printer : nullptr; }
  Device* CanvasDevice() override { return &canvas; }
  void BeginBusy() override { ++busy; }
  void EndBusy() override { --busy; }
  void ShowPreview() override { ++previews; }
  bool EndPrinterDocument() override {
    ++documentsEnded;
    return sendSucceeds;
  }
};

}  // namespace roviva::print
