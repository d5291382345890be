// The tick boxes of the book's marks in the table, drawn in the middle of their cells.
#pragma once

#include <QRect>
#include <QStyledItemDelegate>

namespace roviva::gui {

// Draws a cell's check state as a tick box in the middle of the cell; the window changes the marks
// (on every selected row at once), so the delegate itself changes nothing.
class TickDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Returns where the tick box of a cell lies, in the coordinates of the cell.
  static QRect TickRect(const QRect& cell, const QWidget* widget);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
    return false;
  }
};

}  // namespace roviva::gui
