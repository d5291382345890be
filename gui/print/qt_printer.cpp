// A card on a printer of the system: QPrinter, which needs Qt's widget and print-support libraries.
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "gui/platform/cups_library.h"
#include "paint/qt_device.h"

namespace roviva::print {
namespace {

// A card sent to a CUPS queue through QPrinter.
class PrinterCard : public CardPrinter {
 public:
  static std::unique_ptr<CardPrinter> Open(const QString& name, QString* error, const layout::Stationery& paper) {
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
      *error = name.isEmpty() ? QStringLiteral("プリンターが見つかりません。")
                              : QStringLiteral("プリンター「%1」が見つかりません。").arg(name);
      return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // A printer that has the card size feeds a card; the others keep their paper.
    printer->setPageSize(PageSizeOf(paper));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(QStringLiteral("roviva"));
    return On(std::move(printer), paper);
  }

  static std::unique_ptr<CardPrinter> On(std::unique_ptr<QPrinter> printer, const layout::Stationery& paper) {
    std::unique_ptr<PrinterCard> p(new PrinterCard);
    p->what_ = printer->printerName().isEmpty() ? printer->outputFileName() : printer->printerName();
    p->printer_ = std::move(printer);
    // The painter spans the whole paper, so the layout lands where the PDF shows it: a printer whose
    // printable area starts at the corner, or 4 mm in, prints every item at the same place.
    p->printer_->setFullPage(true);
    // The document starts with the first text drawn: a job that draws nothing never reaches the queue,
    // since Qt would send even an empty document once its painter ends.
    PrinterCard* self = p.get();
    p->device_ =
        std::make_unique<QtDevice>(&p->painter_, CardOriginFor(paper, QPointF(0, 0)), p->printer_->resolution() / 25.4);
    p->device_->SetBeginHandler([self] {
      if (self->beginFailed_) return false;
      self->beginFailed_ = !self->painter_.begin(self->printer_.get());
      return !self->beginFailed_;
    });
    p->device_->SetNewPageHandler([self] { return !self->painter_.isActive() || self->printer_->newPage(); });
    return p;
  }
  // A document that was not finished is not sent where the printer can drop it.
  ~PrinterCard() override {
    if (!finished_ && painter_.isActive()) printer_->abort();
    if (painter_.isActive()) painter_.end();
  }

 private:
  bool End(QString* error) override {
    if (!painter_.isActive() && !beginFailed_) return true;  // nothing was drawn: nothing to send
    const bool ended = painter_.end();
    if (beginFailed_) {
      *error = QStringLiteral("プリンター「%1」で印刷を始められません。").arg(what_);
      return false;
    }
    // Qt hands the document to CUPS while the painter ends and drops CUPS's answer; the answer is kept
    // as the thread's last CUPS status, so a queue that vanished or refuses jobs is found here.
    const app::CupsLibrary* cups = app::Cups();
    const bool refused = cups && cups->lastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!ended || refused || printer_->printerState() == QPrinter::Error) {
      *error = QStringLiteral("プリンター「%1」へ送れませんでした。").arg(what_);
      if (refused) *error += QStringLiteral("（%1）").arg(QString::fromUtf8(cups->lastErrorString()));
      return false;
    }
    return true;
  }

  std::unique_ptr<QPrinter> printer_;
  bool beginFailed_ = false;
};

}  // namespace

std::unique_ptr<CardPrinter> CardPrinter::OpenPrinter(const QString& name, QString* error,
                                                      const layout::Stationery& paper) {
  return PrinterCard::Open(name, error, paper);
}

std::unique_ptr<CardPrinter> CardPrinter::OnPrinter(std::unique_ptr<QPrinter> printer,
                                                    const layout::Stationery& paper) {
  return PrinterCard::On(std::move(printer), paper);
}

}  // namespace roviva::print
