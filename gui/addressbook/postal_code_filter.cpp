#include "gui/addressbook/postal_code_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace roviva::gui {

bool RefusedInPostalCode(const QString& typed) {
  if (typed.isEmpty()) return false;
  const char32_t c = typed.toUcs4().value(0);
  if (c < 0x20 || c == 0x7F) return false;  // backspace, enter, editing shortcuts
  return !((c >= U'0' && c <= U'9') || c == U'-' || c == U' ');
}

PostalCodeFilter::PostalCodeFilter(QLineEdit* box) : QObject(box) {
  box->setAttribute(Qt::WA_InputMethodEnabled, false);
  box->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
  box->installEventFilter(this);
}

bool PostalCodeFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && RefusedInPostalCode(static_cast<QKeyEvent*>(event)->text())) {
    QApplication::beep();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace roviva::gui
