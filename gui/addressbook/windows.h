// The two address-file windows, opened from the main window's menu.
#pragma once

class QWidget;

namespace roviva::setup {
struct RunContext;
}  // namespace roviva::setup

namespace roviva::gui {
class RecipientTarget;

// Shows the address list window modally over the main window, on its context; a double-click hands a
// person to target.
void ShowAddressListWindow(const setup::RunContext& context, QWidget* mainWindow, RecipientTarget* target);

// Shows the text-to-CSV converter window modally over the main window, on its context.
void ShowConverterWindow(const setup::RunContext& context, QWidget* mainWindow);

}  // namespace roviva::gui
