#include "gui/addressbook/tick_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace roviva::gui {

namespace {

const QStyle* StyleOf(const QWidget* widget) {
  return widget ? widget->style() : QApplication::style();
}

}  // namespace

QRect TickDelegate::TickRect(const QRect& cell, const QWidget* widget) {
  const QStyle* style = StyleOf(widget);
  const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
  const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
  return QRect(cell.x() + (cell.width() - w) / 2, cell.y() + (cell.height() - h) / 2, w, h);
}

void TickDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  const Qt::CheckState state = cell.checkState;
  // The cell's background and selection as any cell's, then the box alone in the middle.
  cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  cell.text.clear();
  const QStyle* style = StyleOf(option.widget);
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
  QStyleOptionViewItem box(cell);
  box.rect = TickRect(option.rect, option.widget);
  box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
  box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
}

}  // namespace roviva::gui
