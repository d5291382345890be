#include "addressfiles/windows.h"

#include <QPointer>

#include "addressfiles/address_list_window.h"
#include "addressfiles/converter_window.h"
#include "app/main_window.h"

namespace roviva::addressfiles {

// Each window is made once and hidden between uses, so it keeps its contents; it goes with the main
// window.
void ShowAddressListWindow(QWidget* mainWindow) {
  static QPointer<AddressListWindow> window;
  if (!window) window = new AddressListWindow(qobject_cast<app::MainWindow*>(mainWindow), mainWindow);
  window->OpenModal();
}

void ShowConverterWindow(QWidget* mainWindow) {
  static QPointer<ConverterWindow> window;
  if (!window) window = new ConverterWindow(mainWindow);
  window->exec();
}

}  // namespace roviva::addressfiles
