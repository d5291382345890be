// The Qt device: the primitives drawn with QPainter on a printer, a PDF, an image or a picture.
#pragma once

#include <QBuffer>
#include <QFont>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/error/result.h"
#include "core/layout/stationery.h"
#include "core/print/device.h"
#include "core/text/file_io.h"

class QPrinter;

namespace roviva::paint {

// Returns where the layout's 0, 0 lies for a painter whose own 0, 0 is painterCornerMm in from the
// paper's corner: the file origin on the paper, so that every printer and the PDF agree.
inline QPointF CardOriginFor(const layout::Stationery& paper, QPointF painterCornerMm) {
  return QPointF(paper.fileOriginMm, paper.fileOriginMm) - painterCornerMm;
}

// Returns the QFont of a font name and size as the devices draw it.
QFont DeviceFont(text::TextView name, double points);
// Returns a QFont of the face DeviceFont resolves first, naming that family alone where it is known:
// Qt then looks up no fallbacks until a character the face lacks asks for them (and those are not
// the chain's), so it is for what that face alone answers: its metrics, its glyphs, its tables.
QFont FirstFaceFont(text::TextView name, double points);

class FontVerticalForms;
// Returns the vertical forms of the fonts as Qt draws them (one for the process), which every Qt
// device asks.
FontVerticalForms& QtVerticalForms();

// Draws on a QPainter; millimetres become device units in one place (ToDevice).
class QtDevice : public print::DeviceState {
 public:
  // Draws on the painter; origin is where 0, 0 lies in millimetres from the top-left of the paint
  // device; dotsPerMm its resolution. The painter must stay active while the device is used.
  QtDevice(QPainter* painter, QPointF originMm, double dotsPerMm);

  void SetFontName(text::TextView name) override;
  void SetFontSize(double points) override;
  void DrawText(text::TextView t, bool lineEnd) override;
  void DrawTurned(text::TextView t) override;
  void DrawVertical(text::TextView character, bool turned) override;
  void DrawLine(double x1, double y1, double x2, double y2, double widthMm) override;
  void Clear() override;
  void NewPage() override;

  // Sets what NewPage calls to start a fresh page (a printer's newPage); without it NewPage only
  // moves the position.
  void SetNewPageHandler(std::function<bool()> handler) { newPage_ = std::move(handler); }
  // Sets what starts the painter when the first text is drawn on a painter not yet active.
  void SetBeginHandler(std::function<bool()> handler) { begin_ = std::move(handler); }
  // Sets what Clear calls to wipe the surface; without it Clear only moves the position.
  void SetClearHandler(std::function<void()> handler) { clear_ = std::move(handler); }
  // Draws texts as the glyphs the font and its fallbacks give them (for a recorded picture, whose
  // replay would draw a fallback font's character, 𠮷, at another size over the next one).
  void DrawTextAsGlyphs(bool on) { glyphs_ = on; }

  // Returns a point in millimetres of the drawable area in device units.
  QPointF ToDevice(double xMm, double yMm) const;

  // Sets whether characters drawn one at a time upright (a column's, a code box's) are gathered into
  // one glyph run per face, size and colour, drawn at once when anything else is drawn, the page ends
  // or Flush is called; a character the font's first face lacks is drawn as a text, as ever. For a
  // PDF and a printer, where each text drawn is laid out and written on its own.
  void SetGlyphRuns(bool on);
  // Draws the characters gathered.
  void Flush();

 private:
  void UpdateFont();
  bool Ready();
  // Adds a glyph of the face to the run, which is drawn first when it is of another face or colour.
  void Gather(const QRawFont& face, quint32 glyph, QPointF at);
  // Draws a text in the font with its baseline starting at a point of the device.
  void PaintText(QPointF baseline, const QString& s, const QFont& font);
  // Returns the face drawText takes first for the font, on the painter's device.
  const QRawFont& FirstFace();
  // Returns the font a text is drawn in: the first face's alone when it has every character, else
  // the whole chain of fallbacks.
  const QFont& FontFor(const QString& s);

  QPainter* painter_;
  QPointF origin_;
  double dotsPerMm_;
  QFont font_;   // the first face alone (FirstFaceFont)
  QFont chain_;  // with every fallback (DeviceFont)
  bool fontReady_ = false;
  bool glyphs_ = false;
  double ascentShare_ = 0.88;  // ascent / (ascent + descent) of the font: where the baseline sits in the em
  std::function<bool()> begin_;
  std::function<bool()> newPage_;
  std::function<void()> clear_;
  std::map<std::string, QRawFont> rawFonts_;  // the vertical forms' fonts, by file
  bool gather_ = false;
  // The face drawText takes first for font_, at the size it draws it on the painter's device.
  QRawFont firstFace_;
  bool firstFaceReady_ = false;
  struct Run {
    QRawFont face;
    QColor color;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  Run run_;
};

// Returns the page size of the stationery, portrait.
QPageSize PageSizeOf(const layout::Stationery& paper);

// Cards on a printer of the system or in a PDF file, on pages of the stationery, portrait; every
// NewPage of the device starts the next card's page.
class CardPrinter {
 public:
  // Opens the named printer (empty: the default printer); error::PrinterMissing when it is not there
  // (PrinterNotHere from the card library). The document starts with the first text drawn, so a card
  // that draws nothing sends nothing. Positions are measured from the paper's corner with the
  // stationery's file origin, as in a PDF, whatever the printer's printable area.
  static error::Result<std::unique_ptr<CardPrinter>> OpenPrinter(const QString& name,
                                                                 const layout::Stationery& paper = layout::kPostcard);
  // Prints on a printer already set up (tests hand a PDF printer with a printable area of their own).
  static std::unique_ptr<CardPrinter> OnPrinter(std::unique_ptr<QPrinter> printer,
                                                const layout::Stationery& paper = layout::kPostcard);
  // Opens a PDF file of pages the size of the stationery, the layout's origin at its file origin;
  // error::PdfUnwritable when it cannot be written.
  static error::Result<std::unique_ptr<CardPrinter>> OpenPdf(const QString& path,
                                                             const layout::Stationery& paper = layout::kPostcard);
  virtual ~CardPrinter();

  print::Device& device() { return *device_; }

  // Ends the document, sending the page (a PDF replaces its file only now, whole); the error when that
  // failed (PdfNotWritten, PrinterUnstartable, PrinterRefused).
  error::Result<void> Finish();

 protected:
  CardPrinter() = default;
  // Ends the painter and hands the document on; called once.
  virtual error::Result<void> End() = 0;

  QString what_;  // the printer's or the file's name, for messages
  QPainter painter_;
  std::unique_ptr<QtDevice> device_;
  bool finished_ = false;
};

// One card as an image of the whole card, white, at the given resolution.
class CardImage {
 public:
  explicit CardImage(int dotsPerInch, const layout::Stationery& paper = layout::kPostcard);
  print::Device& device() { return *device_; }
  // Starts a white page to draw on, after the last one was saved.
  void StartOver();
  // Sets what the device's NewPage calls (without it NewPage only moves the position).
  void SetNewPageHandler(std::function<bool()> handler) { device_->SetNewPageHandler(std::move(handler)); }
  // Ends drawing and writes the image as PNG into a writer opened before drawing began, which the
  // caller commits; error::PngUnwritable of path when it failed.
  error::Result<void> SavePng(text::AtomicFileWriter& file, const QString& path);
  const QImage& image() const { return image_; }

 private:
  void Begin();
  QImage image_;
  QPainter painter_;
  std::unique_ptr<QtDevice> device_;
};

// Units per millimetre of the preview canvas's picture.
inline constexpr double kCanvasDotsPerMm = 10;

// The preview canvas: drawing is recorded at kCanvasDotsPerMm units a millimetre, origin at 0, 0, into a
// picture a page that the preview window replays at any scale.
class PictureCanvas {
 public:
  PictureCanvas();
  ~PictureCanvas();
  print::Device& device() { return *device_; }
  // Returns what was drawn on the current page since the last Clear or NewPage; drawing goes on after
  // the call.
  QPicture Picture();
  // Returns every page since the last Clear, one picture a page, the current one last.
  QList<QPicture> Pages();

 private:
  void Restart();
  QList<QPicture> done_;  // the pages ended by NewPage
  QPicture picture_;
  QPainter painter_;
  std::unique_ptr<QtDevice> device_;
};

}  // namespace roviva::paint
