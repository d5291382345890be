#include "gui/platform/default_printer.h"

#include <QByteArray>
#include <QPrinterInfo>

#include "gui/platform/cups_library.h"

namespace roviva::gui {
namespace {

PrinterServices& Fakes() {
  static PrinterServices services;
  return services;
}

// Writes the default into the user's destination options, as "lpoptions -d" does.
bool CupsMakeDefault(const QString& name) {
  const qsizetype slash = name.indexOf(QLatin1Char('/'));
  const QByteArray printer = (slash < 0 ? name : name.left(slash)).toUtf8();
  const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1).toUtf8();
  const CupsLibrary* cups = Cups();
  if (printer.isEmpty() || !cups) return false;
  cups_dest_t* dests = nullptr;
  const int count = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
  cups_dest_t* chosen =
      cups->getDest(printer.constData(), instance.isEmpty() ? nullptr : instance.constData(), count, dests);
  bool done = false;
  if (chosen) {
    for (int i = 0; i < count; ++i) dests[i].is_default = 0;
    chosen->is_default = 1;
    done = cups->setDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
  }
  cups->freeDests(count, dests);
  return done;
}

}  // namespace

QStringList InstalledPrinters() {
  if (Fakes().names) return Fakes().names();
  return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName() {
  if (Fakes().defaultName) return Fakes().defaultName();
  return QPrinterInfo::defaultPrinterName();
}

bool MakeDefaultPrinter(const QString& name) {
  if (Fakes().makeDefault) return Fakes().makeDefault(name);
  return CupsMakeDefault(name);
}

void SetPrinterServices(PrinterServices services) {
  Fakes() = std::move(services);
}

}  // namespace roviva::gui
