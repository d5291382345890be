#include "gui/main/miniature_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <algorithm>

#include "core/setup/startup.h"

namespace roviva::app {

QPointF PixelsToUnits(QPointF px) {
  return {px.x() * kTwipsPerPixel / kTwipsPerUnitX, px.y() * kTwipsPerPixel / kTwipsPerUnitY};
}

QPointF UnitsToPixels(QPointF units) {
  return {units.x() * kTwipsPerUnitX / kTwipsPerPixel, units.y() * kTwipsPerUnitY / kTwipsPerPixel};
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
  const int inside = designSize_.isValid() ? designSize_.width() - border : contentsRect().width();
  return inside < 2 * QFontMetrics(font()).horizontalAdvance(QChar(0x3042));
}

void MiniatureLabel::SetDesignSize(QSize size) {
  designSize_ = size;
  Refresh();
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
  resize(std::max(designSize_.width(), need.width()), std::max(designSize_.height(), need.height()));
}

void MiniatureLabel::SetTextColor(const QColor& c) {
  text_ = c;
  Restyle();
}

void MiniatureLabel::SetBackground(const QColor& c) {
  back_ = c;
  Restyle();
}

void MiniatureLabel::Restyle() {
  setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; padding: 0px; color: %1; background-color: %2; }")
                    .arg(text_.name(), back_.name()));
}

void MiniatureLabel::SetUnitPos(QPointF p) {
  unitPos_ = p;
  const QPointF px = UnitsToPixels(p);
  const int inset = parentWidget() ? parentWidget()->contentsRect().left() : 0;
  const int insetTop = parentWidget() ? parentWidget()->contentsRect().top() : 0;
  move(qRound(px.x()) + inset, qRound(px.y()) + insetTop);
}

void MiniatureLabel::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::FontChange) Refresh();
}

}  // namespace roviva::app
