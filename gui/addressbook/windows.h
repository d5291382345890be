// The two address-file windows, opened from the main window's menu.
#pragma once

class QWidget;

namespace roviva::addressfiles {

// Shows the address list window modally over the main window.
void ShowAddressListWindow(QWidget* mainWindow);

// Shows the text-to-CSV converter window modally over the main window.
void ShowConverterWindow(QWidget* mainWindow);

}  // namespace roviva::addressfiles
