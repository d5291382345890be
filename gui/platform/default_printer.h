// The system's printers and the user's default printer, behind calls that tests can replace.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace roviva::gui {

// The printer services the program uses; an empty member falls back to the system's.
struct PrinterServices {
  std::function<QStringList()> names;               // installed printers, in the system's order
  std::function<QString()> defaultName;             // the current default printer, or empty
  std::function<bool(const QString&)> makeDefault;  // true when the printer became the default
};

// Returns the installed printers' names.
QStringList InstalledPrinters();

// Returns the name of the current default printer, or the empty text when there is none.
QString DefaultPrinterName();

// Makes the named printer the user's default printer; false when the system does not know it.
bool MakeDefaultPrinter(const QString& name);

// Puts fakes in place of the system's services (tests); default-constructed restores them.
void SetPrinterServices(PrinterServices services);

}  // namespace roviva::gui
