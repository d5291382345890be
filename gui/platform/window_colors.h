// The colours every window of the program shares.
#pragma once

#include <QColor>

namespace roviva::gui {

// The teal background of the main window and the address-file windows (&H00C0C000&).
inline const QColor kWindowBack(0x00, 0xC0, 0xC0);

}  // namespace roviva::gui
