// The card library draws into files only; the program loads the window library, which has the
// printers, whenever a printer is asked for.
#include "core/error/errors.h"
#include "paint/qt_device.h"

namespace roviva::paint {

error::Result<std::unique_ptr<CardPrinter>> CardPrinter::OpenPrinter(const QString& name, const layout::Stationery&) {
  return error::PrinterNotHere(name.toStdString());
}

}  // namespace roviva::paint
