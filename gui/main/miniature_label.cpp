#include "gui/main/miniature_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <algorithm>

#include "core/print/primitives.h"
#include "core/setup/startup.h"
#include "paint/qt_device.h"
#include "paint/qt_text.h"

namespace roviva::gui {

MiniatureScale& TheMiniatureScale() {
  static MiniatureScale scale;
  return scale;
}

QPointF PixelsToUnits(QPointF px) {
  const MiniatureScale& s = TheMiniatureScale();
  return {px.x() * setup::kTwipsPerPixel / s.twipsPerUnitX, px.y() * setup::kTwipsPerPixel / s.twipsPerUnitY};
}

QPointF UnitsToPixels(QPointF units) {
  const MiniatureScale& s = TheMiniatureScale();
  return {units.x() * s.twipsPerUnitX / setup::kTwipsPerPixel, units.y() * s.twipsPerUnitY / setup::kTwipsPerPixel};
}

MiniatureLabel::MiniatureLabel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(true);
  Restyle();
}

void MiniatureLabel::setCaption(const QString& caption) {
  caption_ = caption;
  Refresh();
}

bool MiniatureLabel::IsNarrow() const {
  const int border = width() - contentsRect().width();
  const int inside = designSize_.isValid() ? ScaledDesignSize().width() - border : contentsRect().width();
  return inside < 2 * QFontMetrics(font()).horizontalAdvance(QChar(0x3042));
}

void MiniatureLabel::SetDesignSize(QSize size) {
  designSize_ = size;
  designPointSize_ = font().pointSizeF();
  Refresh();
}

void MiniatureLabel::SetScale(QSizeF factor) {
  if (factor == scale_) return;
  scale_ = factor;
  if (designPointSize_ > 0) {
    QFont f = font();
    f.setPointSizeF(designPointSize_ * std::min(factor.width(), factor.height()));
    setFont(f);  // refreshes
  }
  Refresh();
}

QSize MiniatureLabel::ScaledDesignSize() const {
  return {std::max(qRound(designSize_.width() * scale_.width()), 1),
          std::max(qRound(designSize_.height() * scale_.height()), 1)};
}

void MiniatureLabel::Refresh() {
  setWordWrap(false);
  if (!IsNarrow()) {
    setText(caption_);
  } else {
    QString shown;
    const QList<uint> chars = caption_.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
      if (i > 0) shown += QLatin1Char('\n');
      const char32_t c = chars[i];
      shown += QString::fromUcs4(&c, 1);
    }
    setText(shown);
  }
  if (!designSize_.isValid()) return;
  // The whole caption shows in the label's own font, whatever its line height: nothing is clipped.
  const QSize need = sizeHint();
  const QSize design = ScaledDesignSize();
  resize(std::max(design.width(), need.width()), std::max(design.height(), need.height()));
}

void MiniatureLabel::SetTextColor(const QColor& c) {
  text_ = c;
  Restyle();
}

void MiniatureLabel::SetBackground(const QColor& c) {
  back_ = c;
  Restyle();
}

void MiniatureLabel::SetFitted(const QString& how) {
  if (how == fitted_) return;
  fitted_ = how;
  setToolTip(how);
  Restyle();
}

void MiniatureLabel::Restyle() {
  // A fitted item has a red border: paper shows it otherwise than the layout sets it.
  setStyleSheet(
      QStringLiteral("QLabel { border: 1px solid %3; padding: 0px; color: %1; background-color: %2; }")
          .arg(text_.name(), back_.name(), fitted_.isEmpty() ? QStringLiteral("black") : QStringLiteral("red")));
}

void MiniatureLabel::paintEvent(QPaintEvent* e) {
  if (!IsNarrow() || caption_.isEmpty()) {
    QLabel::paintEvent(e);
    return;
  }
  // The frame and background as the style sheet has them, then the column through the card's own
  // column writer on a device of one unit a pixel, so the miniature shows the forms paper shows.
  QFrame::paintEvent(e);
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(contentsRect());
  paint::QtDevice device(&painter, QPointF(0, 0), 1.0);
  device.SetFontName(paint::FromQString(font().family()));
  // One em of the label's font in pixels, as points of a device whose millimetre is one pixel.
  device.SetFontSize(QFontInfo(font()).pixelSize() * print::kPointsPerMm);
  device.SetForeColor(text_.red() + 256 * text_.green() + 65536 * text_.blue());
  device.SetX(contentsRect().left());
  device.SetY(contentsRect().top());
  print::PrintVertical(device, paint::FromQString(caption_));
}

void MiniatureLabel::SetShownOffset(QPointF units) {
  shownOffset_ = units;
  SetUnitPos(unitPos_);
}

void MiniatureLabel::SetUnitPos(QPointF p) {
  unitPos_ = p;
  const QPointF px = UnitsToPixels(p + shownOffset_);
  const int inset = parentWidget() ? parentWidget()->contentsRect().left() : 0;
  const int insetTop = parentWidget() ? parentWidget()->contentsRect().top() : 0;
  move(qRound(px.x()) + inset, qRound(px.y()) + insetTop);
}

void MiniatureLabel::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::FontChange) Refresh();
}

}  // namespace roviva::gui
