// The card library draws into files only; the program loads the window library, which has the
// printers, whenever a printer is asked for.
#include "paint/qt_device.h"

namespace roviva::print {

std::unique_ptr<CardPrinter> CardPrinter::OpenPrinter(const QString& name, QString* error, const layout::Stationery&) {
  *error = QStringLiteral("プリンター「%1」へは、この部分からは印刷できません。").arg(name);
  return nullptr;
}

}  // namespace roviva::print
