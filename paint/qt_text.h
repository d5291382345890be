// Text crossing between the core (one char32_t a character) and Qt (UTF-16).
#pragma once

#include <QString>

#include "core/text/text.h"

namespace roviva::paint {

// Returns the core text as a QString.
inline QString ToQString(text::TextView t) {
  return QString::fromUcs4(t.data(), static_cast<qsizetype>(t.size()));
}

// Returns the QString as core text.
inline text::Text FromQString(const QString& s) {
  return s.toStdU32String();
}

}  // namespace roviva::paint
