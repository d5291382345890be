#include "gui/addressbook/windows.h"

#include <QPointer>

#include "gui/addressbook/address_list_window.h"
#include "gui/addressbook/converter_window.h"

namespace roviva::gui {

// Each window is made once and hidden between uses, so it keeps its contents; it goes with the main
// window.
void ShowAddressListWindow(const setup::RunContext& context, QWidget* mainWindow, RecipientTarget* target) {
  static QPointer<AddressListWindow> window;
  if (!window) window = new AddressListWindow(context, target, mainWindow);
  window->OpenModal();
}

void ShowConverterWindow(const setup::RunContext& context, QWidget* mainWindow) {
  static QPointer<ConverterWindow> window;
  if (!window) window = new ConverterWindow(context, mainWindow);
  window->exec();
}

}  // namespace roviva::gui
