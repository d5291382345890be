// The two address-file windows, opened from the main window's menu.
#pragma once

class QWidget;

namespace roviva::app {
class RecipientTarget;
}

namespace roviva::addressfiles {

// Shows the address list window modally over the main window; a double-click hands a person to target.
void ShowAddressListWindow(QWidget* mainWindow, app::RecipientTarget* target);

// Shows the text-to-CSV converter window modally over the main window.
void ShowConverterWindow(QWidget* mainWindow);

}  // namespace roviva::addressfiles
