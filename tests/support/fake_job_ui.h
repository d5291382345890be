// A job interface that answers the printer box with a preset choice and counts what the job asked for.
#pragma once

#include "core/print/job.h"
#include "core/print/recording_device.h"

namespace roviva::print {

class FakeJobUi : public JobUi {
 public:
  int choice = 1;  // the button pressed: 0 cancel, 1 paper, 2 screen (any other answer too)
  bool printerAvailable = true;
  bool sendSucceeds = true;
  RecordingDevice printer, canvas;
  int busy = 0, previews = 0, documentsEnded = 0;
  PrintKind previewKind = PrintKind::None;
  int previewPages = 0;

  PrinterChoice ShowPrinterBox() override { return static_cast<PrinterChoice>(choice); }
  Device* PrinterDevice() override { return printerAvailable ? &printer : nullptr; }
  Device* CanvasDevice() override { return &canvas; }
  void BeginBusy() override { ++busy; }
  void EndBusy() override { --busy; }
  void ShowPreview(PrintKind kind, int pages) override {
    ++previews;
    previewKind = kind;
    previewPages = pages;
  }
  bool EndPrinterDocument() override {
    ++documentsEnded;
    return sendSucceeds;
  }
};

}  // namespace roviva::print
