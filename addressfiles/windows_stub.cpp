// Placeholder until the address-file windows land.
#include "addressfiles/windows.h"

namespace roviva::addressfiles {

void ShowAddressListWindow(QWidget*) {}
void ShowConverterWindow(QWidget*) {}

}  // namespace roviva::addressfiles
