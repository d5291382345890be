// The preview window RVprintV: the card drawn on screen at its real size, with the card outline.
#pragma once

#include <QDialog>
#include <QList>
#include <QPicture>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/layout/stationery.h"
#include "core/print/job.h"

class QLabel;
class QPushButton;

namespace Ui {
class PreviewWindowForm;
}

namespace roviva::paint {
class PictureCanvas;
}  // namespace roviva::paint

namespace roviva::gui {

// Screen pixels per millimetre of paper: 56.693 twips, 15 twips a pixel.
inline constexpr double kPreviewPixelsPerMm = 56.693 / 15;

// The page canvas Pic1: white paper showing the recorded drawing, millimetres from its top-left corner.
class PreviewCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewCanvas(QWidget* parent = nullptr);

  // Shows a drawing recorded at dotsPerMm units a millimetre.
  void SetPicture(const QPicture& picture, double dotsPerMm);
  // Returns whether the canvas shows any drawing.
  bool HasDrawing() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPicture picture_;
  double dotsPerMm_ = 1;
};

// The preview window; created once and hidden between jobs.
class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // Returns the page canvas.
  PreviewCanvas& Canvas();

  // Returns the surface a job on the screen draws on; it keeps the drawing until the next job clears it.
  paint::PictureCanvas& Recording();

  // Sets the kind of job whose outline the guides draw.
  void SetKind(print::PrintKind kind) { kind_ = kind; }
  // Sets the paper whose outline the guides draw and the printer's unprintable margin (mm) it lies in.
  void SetPaper(const layout::Stationery& paper, double marginMm) {
    paper_ = &paper;
    marginMm_ = marginMm;
  }

  // Shows what a job of the kind recorded, modally, from its first page; returns when the user closed
  // the window.
  void ShowJob(print::PrintKind kind = print::PrintKind::Postcard);

  // Shows page k (1 the first) of the job's pages; the buttons 前へ and 次へ turn them.
  void ShowPage(int k);
  int Page() const { return page_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Returns the page label ("k / N") and the two buttons, shown for a job of more than one page.
  QWidget* PageLabel() const;
  QWidget* PreviousButton() const;
  QWidget* NextButton() const;

  // Places and shows or hides the card outline and the guide rectangles for the finished job.
  void DrawGuides(bool outline);

  // Returns a control's rectangle on the canvas in millimetres.
  QRectF MmRect(const QWidget* control) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Scroll();
  void ForceQuit();

  std::unique_ptr<Ui::PreviewWindowForm> ui_;
  std::unique_ptr<paint::PictureCanvas> recording_;
  print::PrintKind kind_ = print::PrintKind::None;
  const layout::Stationery* paper_ = &layout::kPostcard;
  double marginMm_ = 0;
  QList<QPicture> pages_;
  int page_ = 1;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* pageLabel_ = nullptr;
};

// Returns the program's preview window, loading it hidden over the main window the first time.
PreviewWindow& ThePreviewWindow(QWidget* mainWindow);

// Sets what the force-quit button does after the user confirmed (tests); empty restores ending the
// program at once.
void SetForceQuit(std::function<void()> quit);

}  // namespace roviva::gui
