#include "core/print/job.h"

namespace roviva::print {

void MarkingDevice::DrawText(TextView t, bool lineEnd) {
  if (!t.empty()) textPrinted_ = true;
  d_->DrawText(t, lineEnd);
}

void MarkingDevice::DrawTurned(TextView t) {
  if (!t.empty()) textPrinted_ = true;
  d_->DrawTurned(t);
}

void MarkingDevice::DrawVertical(TextView character, bool turned) {
  if (!character.empty()) textPrinted_ = true;
  d_->DrawVertical(character, turned);
}

Job::Job(JobUi& ui, PrintKind kind) : ui_(&ui), kind_(kind) {}

Job::~Job() {
  if (busy_) ui_->EndBusy();
}

bool Job::Choose() {
  target_ = OutputTarget::Printer;
  choice_ = ui_->ShowPrinterBox();
  if (choice_ == PrinterChoice::Screen) target_ = OutputTarget::Canvas;
  chosen_ = choice_ == PrinterChoice::Paper || choice_ == PrinterChoice::Screen;
  return chosen_;
}

bool Job::Start() {
  device_.reset();
  pages_ = 0;
  if (!chosen_) return false;
  chosen_ = false;  // a job starts once
  Device* d = target_ == OutputTarget::Canvas ? ui_->CanvasDevice() : ui_->PrinterDevice();
  if (!d) return false;
  if (target_ == OutputTarget::Canvas) {
    d->Clear();
  } else {
    if (d->X() != 0 && d->Y() != 0) d->NewPage();
    d->DrawText(U"", false);  // opens the printer's document
  }
  device_.emplace(*d);
  pages_ = 1;
  busy_ = true;
  ui_->BeginBusy();
  return true;
}

void Job::NewPage() {
  if (!device_) return;
  device_->NewPage();
  ++pages_;
}

void Job::End() {
  if (!device_ || ended_) return;
  ended_ = true;
  if (busy_) ui_->EndBusy();
  busy_ = false;
  if (target_ == OutputTarget::Canvas && TextPrinted()) ui_->ShowPreview(kind_, pages_);
}

bool Job::Finish() {
  if (!device_ || finished_) return false;
  finished_ = true;
  if (target_ == OutputTarget::Canvas || !TextPrinted()) return true;
  return ui_->EndPrinterDocument();
}

}  // namespace roviva::print
