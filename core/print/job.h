// A print job: the printer choice, the chosen device, its pages and the user interface it talks to.
// One object per job and nothing kept between jobs, so a batch of cards is one job of many pages.
#pragma once

#include <optional>

#include "core/print/device.h"

namespace roviva::print {

// The button pressed in the printer choice box.
enum class PrinterChoice { Cancel = 0, Paper = 1, Screen = 2 };

// Where a job draws.
enum class OutputTarget { Printer, Canvas };

// What a job prints; the preview draws the outline of the kind.
enum class PrintKind { None = 0, Postcard = 10 };

// The user-interface side of a job; the GUI implements it, the command line and tests fake it.
class JobUi {
 public:
  virtual ~JobUi() = default;
  // Shows the printer choice box modally and returns the button pressed.
  virtual PrinterChoice ShowPrinterBox() = 0;
  // Returns the chosen printer opened for one document, or null after telling the user why not
  // (a printer that vanished, a file that cannot be written).
  virtual Device* PrinterDevice() = 0;
  // Returns the preview canvas.
  virtual Device* CanvasDevice() = 0;
  // Lets pending events run and shows the hourglass pointer while the job draws.
  virtual void BeginBusy() = 0;
  // Restores the pointer.
  virtual void EndBusy() = 0;
  // Shows the preview window modally for a job of the kind and number of pages; returns when the
  // user closed it.
  virtual void ShowPreview(PrintKind kind, int pages) = 0;
  // Ends the printer document, sending its pages; returns false after telling the user it failed.
  virtual bool EndPrinterDocument() = 0;
};

// Forwards to a device and notes whether any text was drawn on it.
class MarkingDevice : public Device {
 public:
  explicit MarkingDevice(Device& target) : d_(&target) {}

  double X() const override { return d_->X(); }
  double Y() const override { return d_->Y(); }
  void SetX(double mm) override { d_->SetX(mm); }
  void SetY(double mm) override { d_->SetY(mm); }
  Text FontName() const override { return d_->FontName(); }
  void SetFontName(TextView name) override { d_->SetFontName(name); }
  double FontSize() const override { return d_->FontSize(); }
  void SetFontSize(double points) override { d_->SetFontSize(points); }
  std::int32_t ForeColor() const override { return d_->ForeColor(); }
  void SetForeColor(std::int32_t rgb) override { d_->SetForeColor(rgb); }
  void DrawText(TextView t, bool lineEnd) override;
  void DrawTurned(TextView t) override;
  bool HasVerticalForm(char32_t c) const override { return d_->HasVerticalForm(c); }
  void DrawVertical(TextView character, bool turned) override;
  void DrawLine(double x1, double y1, double x2, double y2, double widthMm) override {
    d_->DrawLine(x1, y1, x2, y2, widthMm);
  }
  void Clear() override { d_->Clear(); }
  void NewPage() override { d_->NewPage(); }

  // Returns whether a text was drawn since construction or the last ResetMark.
  bool TextPrinted() const { return textPrinted_; }
  void ResetMark() { textPrinted_ = false; }

 private:
  Device* d_;
  bool textPrinted_ = false;
};

// One job. Use: Choose, Start, draw every page on device() with NewPage between pages, End, Finish.
class Job {
 public:
  Job(JobUi& ui, PrintKind kind);
  // A job left unfinished ends its hourglass and sends nothing.
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Shows the printer choice box; returns false when the user cancelled (any answer but paper or
  // screen), and then the job is over.
  bool Choose();

  // Opens the chosen device: the printer's document (a page already in use gets a new one) or the
  // cleared canvas; returns false when it cannot be opened (the ui told the user), and then nothing
  // must be drawn.
  bool Start();

  // Returns the device of the current page, or null when the job is not started.
  Device* device() { return device_ ? &*device_ : nullptr; }

  // Ends the current page and starts the next one.
  void NewPage();

  // Returns the number of pages begun since Start (1 after Start).
  int Pages() const { return pages_; }

  // Returns whether any text was drawn since Start.
  bool TextPrinted() const { return device_ && device_->TextPrinted(); }

  PrinterChoice choice() const { return choice_; }
  OutputTarget target() const { return target_; }
  PrintKind kind() const { return kind_; }

  // Ends the hourglass and shows the preview when the job drew text on the canvas.
  void End();

  // Ends the printer document when the job drew text on the printer; a job that drew nothing sends
  // nothing. Returns false when sending failed or the job never started.
  bool Finish();

 private:
  JobUi* ui_;
  PrintKind kind_;
  PrinterChoice choice_ = PrinterChoice::Cancel;
  OutputTarget target_ = OutputTarget::Printer;
  bool chosen_ = false;
  bool busy_ = false;
  bool ended_ = false;
  bool finished_ = false;
  int pages_ = 0;
  std::optional<MarkingDevice> device_;
};

}  // namespace roviva::print
