// Small conversions shared by the files of the main window.
#pragma once

#include <QLineEdit>
#include <QString>

#include "core/text/text.h"
#include "paint/qt_text.h"

namespace roviva::gui::window {

inline QString Q(text::TextView t) {
  return paint::ToQString(t);
}
inline text::Text T(const QString& s) {
  return paint::FromQString(s);
}
// Returns a box's text without its leading and trailing spaces.
inline text::Text Trimmed(const QLineEdit* box) {
  return text::Trim(T(box->text()));
}

}  // namespace roviva::gui::window
