#include "paint/qt_device.h"

#include "paint/qt_text.h"

#include <hb.h>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QSet>
#include <QTextLayout>

#include "core/error/errors.h"
#include "core/print/conversions.h"
#include "paint/vertical_forms.h"

namespace roviva::paint {
namespace {

QPageLayout CardPageLayout(const layout::Stationery& paper) {
  return QPageLayout(PageSizeOf(paper), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

QPageSize PageSizeOf(const layout::Stationery& paper) {
  // A size Qt knows by name (the postcard) keeps its name, as printers look pages up by it.
  return QPageSize(QSizeF(paper.widthMm, paper.heightMm), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

QFont DeviceFont(text::TextView name, double points) {
  const QString family = paint::ToQString(name);
  // A font made from an empty family name crashes QPicture's recording (Qt 6.4): take the default.
  QFont f = family.isEmpty() ? QFont() : QFont(family);
  // Name the installed substitutes first: Qt would otherwise ask fontconfig to resolve the program's
  // name (ＭＳ ゴシック) as an alias before it tries them, at a cost each time a font is made.
  const QStringList substitutes = QFont::substitutes(family);
  if (!substitutes.isEmpty()) f.setFamilies(substitutes + QStringList{family});
  f.setPointSizeF(points);
  return f;
}

QFont FirstFaceFont(text::TextView name, double points) {
  const QString family = paint::ToQString(name);
  const QStringList substitutes = QFont::substitutes(family);
  // Installed under that very name, the first substitute is the face DeviceFont resolves first.
  static const QSet<QString> installed = [] {
    QSet<QString> folded;
    for (const QString& f : QFontDatabase::families()) folded.insert(f.toCaseFolded());
    return folded;
  }();
  if (substitutes.isEmpty() || !installed.contains(substitutes.front().toCaseFolded())) return DeviceFont(name, points);
  QFont f(substitutes.front());
  f.setPointSizeF(points);
  return f;
}

namespace {

// Returns a HarfBuzz face over the tables of the face Qt draws the font name with, or null.
hb_face_t* QtFace(text::TextView name) {
  auto* raw = new QRawFont(QRawFont::fromFont(FirstFaceFont(name, 12)));
  if (!raw->isValid()) {
    delete raw;
    return nullptr;
  }
  auto table = [](hb_face_t*, hb_tag_t tag, void* user) -> hb_blob_t* {
    const char tagName[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                             static_cast<char>(tag)};
    auto* bytes = new QByteArray(static_cast<QRawFont*>(user)->fontTable(tagName));
    return hb_blob_create(bytes->constData(), static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY, bytes,
                          [](void* p) { delete static_cast<QByteArray*>(p); });
  };
  return hb_face_create_for_tables(table, raw, [](void* p) { delete static_cast<QRawFont*>(p); });
}

}  // namespace

FontVerticalForms& QtVerticalForms() {
  // The faces are those Qt draws the fonts with, read through QRawFont's tables: no second search of
  // the installed fonts, and the glyphs found are those of the face the device draws.
  static FontVerticalForms forms;
  static const bool withQtFaces = (forms.SetFaceLoader(QtFace), true);
  (void)withQtFaces;
  return forms;
}

QtDevice::QtDevice(QPainter* painter, QPointF originMm, double dotsPerMm)
    : painter_(painter), origin_(originMm), dotsPerMm_(dotsPerMm) {
  SetVerticalForms(&QtVerticalForms());
}

void QtDevice::SetFontName(text::TextView name) {
  fontName_ = text::Text(name);
  fontReady_ = false;
}

void QtDevice::SetFontSize(double points) {
  size_ = points;
  fontReady_ = false;
}

void QtDevice::SetGlyphRuns(bool on) {
  Flush();
  gather_ = on;
}

void QtDevice::Gather(const QRawFont& face, quint32 glyph, QPointF at) {
  const QColor color(print::RedOf(rgb_), print::GreenOf(rgb_), print::BlueOf(rgb_));
  if (!run_.glyphs.isEmpty() && (run_.color != color || !(run_.face == face))) Flush();
  if (run_.glyphs.isEmpty()) {
    run_.face = face;
    run_.color = color;
  }
  run_.glyphs.push_back(glyph);
  run_.positions.push_back(at);
}

void QtDevice::Flush() {
  if (run_.glyphs.isEmpty()) return;
  if (painter_->isActive()) {
    // Positions from the origin of the run: each glyph stands where its own drawText would put it.
    QGlyphRun run;
    run.setRawFont(run_.face);
    run.setGlyphIndexes(run_.glyphs);
    run.setPositions(run_.positions);
    painter_->setPen(run_.color);
    painter_->drawGlyphRun(QPointF(0, 0), run);
  }
  run_.glyphs.clear();
  run_.positions.clear();
}

void QtDevice::UpdateFont() {
  // Made when a text is drawn, not on every change of name or size: each font made loads a face.
  if (fontReady_) return;
  fontReady_ = true;
  // The painter's device turns points into its own dots by its logical resolution; scale the size so
  // one em comes out as points / 2.835 mm on any device, a picture recorded at a screen's 96 included.
  const QPaintDevice* pd = painter_->device();
  const double dpi = pd ? pd->logicalDpiY() : 72.0;
  const double scale = dpi > 0 ? dotsPerMm_ * 25.4 / dpi : 1;
  const double points = std::max(size_, 0.01) * scale;
  font_ = FirstFaceFont(fontName_, points);
  chain_ = DeviceFont(fontName_, points);
  firstFaceReady_ = false;
  const QFontMetricsF m(font_, const_cast<QPaintDevice*>(pd));
  const double full = m.ascent() + m.descent();
  ascentShare_ = full > 0 ? m.ascent() / full : 0.88;
}

QPointF QtDevice::ToDevice(double xMm, double yMm) const {
  return QPointF((origin_.x() + xMm) * dotsPerMm_, (origin_.y() + yMm) * dotsPerMm_);
}

bool QtDevice::Ready() {
  if (painter_->isActive()) return true;
  return begin_ && begin_();
}

void QtDevice::DrawText(text::TextView t, bool lineEnd) {
  const double em = print::EmMm(size_);
  if (gather_ && t.size() == 1 && t[0] >= 0x20 && t[0] < 0x10000 && Ready()) {
    UpdateFont();
    const QRawFont& firstFace = FirstFace();
    const QList<quint32> glyphs = firstFace.isValid()
                                      ? firstFace.glyphIndexesForString(QString(QChar(static_cast<char16_t>(t[0]))))
                                      : QList<quint32>();
    if (glyphs.size() == 1 && glyphs[0] != 0) {
      Gather(firstFace, glyphs[0], ToDevice(x_, y_ + em * ascentShare_));
      if (lineEnd) {
        x_ = 0;
        y_ += em;
      } else {
        x_ += QFontMetricsF(font_, painter_->device()).horizontalAdvance(paint::ToQString(t)) / dotsPerMm_;
      }
      return;
    }
  }
  Flush();
  if (!t.empty() && Ready()) {
    const QString s = paint::ToQString(t);
    UpdateFont();
    const QFont& font = FontFor(s);
    painter_->setFont(font);
    painter_->setPen(QColor(print::RedOf(rgb_), print::GreenOf(rgb_), print::BlueOf(rgb_)));
    // A line is one em: the baseline sits where the font's ascent puts it within that em.
    PaintText(ToDevice(x_, y_ + em * ascentShare_), s, font);
    if (!lineEnd) x_ += QFontMetricsF(font, painter_->device()).horizontalAdvance(s) / dotsPerMm_;
  }
  if (lineEnd) {
    x_ = 0;
    y_ += em;
  }
}

void QtDevice::DrawTurned(text::TextView t) {
  Flush();
  if (t.empty() || !Ready()) return;
  const double em = print::EmMm(size_);
  UpdateFont();
  const QString s = paint::ToQString(t);
  const QFont& font = FontFor(s);
  painter_->save();
  painter_->setFont(font);
  painter_->setPen(QColor(print::RedOf(rgb_), print::GreenOf(rgb_), print::BlueOf(rgb_)));
  painter_->translate(ToDevice(x_, y_));
  painter_->rotate(90);  // clockwise on a surface whose y grows downwards
  if (t.size() > 1) {
    // A turned word takes the length the column gives it (half an em a half-width letter, as the
    // fitting counts): a proportional font's longer word is narrowed to it, a shorter one centred in it.
    double nominal = 0;
    for (const char32_t c : t) nominal += (c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F)) ? em / 2 : em;
    const double natural = QFontMetricsF(font, painter_->device()).horizontalAdvance(s) / dotsPerMm_;
    if (natural > nominal) {
      painter_->scale(nominal / natural, 1);
    } else {
      painter_->translate((nominal - natural) / 2 * dotsPerMm_, 0);
    }
  }
  PaintText(QPointF(0, em * ascentShare_ * dotsPerMm_), s, font);
  painter_->restore();
}

const QRawFont& QtDevice::FirstFace() {
  UpdateFont();
  if (!firstFaceReady_) {
    // Resolved for the painter's device, as drawText resolves the font: the same face at the same size.
    firstFace_ = QRawFont::fromFont(QFont(font_, painter_->device()));
    firstFaceReady_ = true;
  }
  return firstFace_;
}

const QFont& QtDevice::FontFor(const QString& s) {
  // The first face alone draws a text it has every character of; only another text needs the
  // fallbacks, which Qt looks up for the whole chain the first time it is used.
  const QRawFont& face = FirstFace();
  if (!face.isValid()) return chain_;
  for (const char32_t c : s.toUcs4())
    if (!face.supportsCharacter(c)) return chain_;
  return font_;
}

void QtDevice::PaintText(QPointF baseline, const QString& s, const QFont& font) {
  if (!glyphs_) {
    painter_->drawText(baseline, s);
    return;
  }
  QTextLayout layout(s, font, painter_->device());
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  for (const QGlyphRun& run : layout.glyphRuns())
    painter_->drawGlyphRun(QPointF(baseline.x(), baseline.y() - line.ascent()), run);
}

void QtDevice::DrawVertical(text::TextView character, bool turned) {
  const double em = print::EmMm(size_);
  const double left = turned ? x_ - em : x_;
  const VerticalGlyph g = character.empty() ? VerticalGlyph{} : QtVerticalForms().Glyph(fontName_, character.front());
  // A device told of forms the fonts here do not have draws the character as it would without them.
  if (!character.empty() && !g.file) {
    if (turned) return DrawTurned(character);
    return DrawText(character, true);
  }
  if (g.file && Ready()) {
    QRawFont& raw = rawFonts_[*g.file];
    const double pixels = std::max(em * dotsPerMm_, 0.01);
    if (!raw.isValid()) {
      // Take the face Qt draws the other characters with when it is this very file: a PDF then embeds
      // the font once, not twice.
      UpdateFont();
      QRawFont same = QRawFont::fromFont(font_);
      const QByteArray head = same.isValid() ? same.fontTable("head") : QByteArray();
      raw = !head.isEmpty() && std::string_view(head.constData(), static_cast<std::size_t>(head.size())) == *g.head
                ? same
                : QRawFont(QString::fromStdString(*g.file), pixels);
    }
    if (raw.isValid() && raw.pixelSize() != pixels) raw.setPixelSize(pixels);
    if (raw.isValid()) {
      // The vertical forms are drawn in the character's em square as the horizontal one is: the
      // baseline where the font's ascent puts it.
      const double full = raw.ascent() + raw.descent();
      const double share = full > 0 ? raw.ascent() / full : ascentShare_;
      if (gather_) {
        Gather(raw, g.glyph, ToDevice(left, y_ + em * share));
      } else {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes({g.glyph});
        run.setPositions({QPointF(0, 0)});
        painter_->setPen(QColor(print::RedOf(rgb_), print::GreenOf(rgb_), print::BlueOf(rgb_)));
        painter_->drawGlyphRun(ToDevice(left, y_ + em * share), run);
      }
    }
  }
  if (!turned) {
    x_ = 0;
    y_ += em;
  }
}

void QtDevice::DrawLine(double x1, double y1, double x2, double y2, double widthMm) {
  Flush();
  if (!Ready()) return;
  painter_->save();
  QPen pen(QColor(print::RedOf(rgb_), print::GreenOf(rgb_), print::BlueOf(rgb_)));
  pen.setWidthF(std::max(widthMm, 0.0) * dotsPerMm_);
  pen.setCapStyle(Qt::FlatCap);
  painter_->setPen(pen);
  painter_->drawLine(ToDevice(x1, y1), ToDevice(x2, y2));
  painter_->restore();
}

void QtDevice::Clear() {
  run_.glyphs.clear();  // wiped with the rest
  run_.positions.clear();
  if (clear_) clear_();
  x_ = y_ = 0;
}

void QtDevice::NewPage() {
  Flush();
  if (newPage_) newPage_();
  x_ = y_ = 0;
}

CardPrinter::~CardPrinter() = default;

error::Result<void> CardPrinter::Finish() {
  if (finished_) return error::Ok();
  finished_ = true;
  if (device_) device_->Flush();
  return End();
}

namespace {

// Hands what the PDF writer writes straight to the temporary file, so a batch of many pages is
// written as it goes instead of being held in memory.
// The writer writes in small pieces; they are gathered into blocks before they reach the file.
class AtomicFileDevice : public QIODevice {
 public:
  explicit AtomicFileDevice(text::AtomicFileWriter& file) : file_(file) { block_.reserve(kBlock); }
  bool isSequential() const override { return true; }

  // Writes what is gathered; false once a write failed.
  bool Flush() {
    if (!block_.empty()) ok_ = file_.Write(block_) && ok_;
    block_.clear();
    return ok_;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    block_.append(data, static_cast<std::size_t>(size));
    if (block_.size() >= kBlock && !Flush()) return -1;
    return size;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  text::AtomicFileWriter& file_;
  std::string block_;
  bool ok_ = true;
};

// Cards written into a temporary file beside the PDF, which replaces the PDF whole when finished.
class PdfCard : public CardPrinter {
 public:
  static error::Result<std::unique_ptr<CardPrinter>> Open(const QString& path, const layout::Stationery& paper) {
    std::unique_ptr<PdfCard> p(new PdfCard);
    p->what_ = path;
    // The temporary file is made now, so a folder that cannot be written is found before anything
    // is drawn.
    p->file_ = std::make_unique<text::AtomicFileWriter>(QFile::encodeName(path).toStdString());
    if (path.isEmpty() || !p->file_->Open()) return error::PdfUnwritable(path.toStdString());
    p->out_ = std::make_unique<AtomicFileDevice>(*p->file_);
    p->out_->open(QIODevice::WriteOnly);
    p->pdf_ = std::make_unique<QPdfWriter>(p->out_.get());
    p->pdf_->setResolution(1200);
    p->pdf_->setPageLayout(CardPageLayout(paper));
    p->pdf_->setTitle(QStringLiteral("roviva"));
    p->pdf_->setCreator(QStringLiteral("roviva"));
    if (!p->painter_.begin(p->pdf_.get())) return error::PdfUnwritable(path.toStdString());
    p->device_ = std::make_unique<QtDevice>(&p->painter_, QPointF(paper.fileOriginMm, paper.fileOriginMm), 1200 / 25.4);
    QPdfWriter* pdf = p->pdf_.get();
    p->device_->SetNewPageHandler([pdf] { return pdf->newPage(); });
    p->device_->SetGlyphRuns(true);
    return std::unique_ptr<CardPrinter>(std::move(p));
  }
  // A PDF that was not finished leaves the file it would replace as it was: the temporary file goes.
  ~PdfCard() override {
    if (painter_.isActive()) painter_.end();
    file_->Abandon();
  }

 private:
  error::Result<void> End() override {
    const bool ended = painter_.end();
    if (!ended || !out_->Flush() || !file_->Commit()) return error::PdfNotWritten(what_.toStdString());
    return error::Ok();
  }

  std::unique_ptr<text::AtomicFileWriter> file_;
  std::unique_ptr<AtomicFileDevice> out_;
  std::unique_ptr<QPdfWriter> pdf_;
};

}  // namespace

error::Result<std::unique_ptr<CardPrinter>> CardPrinter::OpenPdf(const QString& path, const layout::Stationery& paper) {
  return PdfCard::Open(path, paper);
}

CardImage::CardImage(int dotsPerInch, const layout::Stationery& paper) {
  const double dotsPerMm = dotsPerInch / 25.4;
  image_ = QImage(qRound(paper.widthMm * dotsPerMm), qRound(paper.heightMm * dotsPerMm), QImage::Format_RGB32);
  image_.setDotsPerMeterX(qRound(dotsPerMm * 1000));
  image_.setDotsPerMeterY(qRound(dotsPerMm * 1000));
  image_.fill(Qt::white);
  Begin();
  device_ = std::make_unique<QtDevice>(&painter_, QPointF(paper.fileOriginMm, paper.fileOriginMm), dotsPerMm);
  QImage* image = &image_;
  device_->SetClearHandler([image] { image->fill(Qt::white); });
}

void CardImage::StartOver() {
  if (painter_.isActive()) painter_.end();
  image_.fill(Qt::white);
  Begin();
}

void CardImage::Begin() {
  painter_.begin(&image_);
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
}

error::Result<void> CardImage::SavePng(text::AtomicFileWriter& file, const QString& path) {
  if (painter_.isActive()) painter_.end();
  QBuffer png;
  if (!png.open(QIODevice::WriteOnly) || !image_.save(&png, "PNG") ||
      !file.Write(std::string_view(png.data().constData(), static_cast<std::size_t>(png.size()))))
    return error::PngUnwritable(path.toStdString());
  return error::Ok();
}

PictureCanvas::PictureCanvas() {
  painter_.begin(&picture_);
  device_ = std::make_unique<QtDevice>(&painter_, QPointF(0, 0), kCanvasDotsPerMm);
  device_->DrawTextAsGlyphs(true);
  device_->SetClearHandler([this] { Restart(); });
  device_->SetNewPageHandler([this] {
    painter_.end();
    done_.push_back(picture_);
    picture_ = QPicture();
    return painter_.begin(&picture_);
  });
}

PictureCanvas::~PictureCanvas() {
  if (painter_.isActive()) painter_.end();
}

void PictureCanvas::Restart() {
  if (painter_.isActive()) painter_.end();
  done_.clear();
  picture_ = QPicture();
  painter_.begin(&picture_);
}

QPicture PictureCanvas::Picture() {
  // A picture is complete only once its painter has ended; record the copy back and go on drawing.
  painter_.end();
  QPicture copy = picture_;
  picture_ = QPicture();
  painter_.begin(&picture_);
  painter_.drawPicture(0, 0, copy);
  return copy;
}

QList<QPicture> PictureCanvas::Pages() {
  QList<QPicture> pages = done_;
  pages.push_back(Picture());
  return pages;
}

}  // namespace roviva::paint
