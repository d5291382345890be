// A card on a printer of the system: QPrinter, which needs Qt's widget and print-support libraries.
#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "core/error/errors.h"
#include "gui/platform/cups_library.h"
#include "paint/qt_device.h"

namespace roviva::paint {
namespace {

// The CUPS job options of Qt's CUPS engine: Qt's own key (unchanged since Qt 4), read when the engine
// hands the document over, so options set while painting still reach the job.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// A card sent to a CUPS queue through QPrinter.
class PrinterCard : public CardPrinter {
 public:
  static error::Result<std::unique_ptr<CardPrinter>> Open(const QString& name, const layout::Stationery& paper) {
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) return error::PrinterMissing(name.toStdString());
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
    p->device_->SetGlyphRuns(true);
    p->lastJobBefore_ = LastJob(p->what_, false);
    return p;
  }
  // A document that was not finished is not printed: Qt hands it to CUPS when its painter ends,
  // even after abort, so it goes there held, where it cannot start printing, and is cancelled at once.
  ~PrinterCard() override {
    if (!finished_ && painter_.isActive()) {
      HoldJob();
      printer_->abort();
      painter_.end();
      CancelNewJobs();
    }
    if (painter_.isActive()) painter_.end();
  }

 private:
  error::Result<void> End() override {
    if (!painter_.isActive() && !beginFailed_) return error::Ok();  // nothing was drawn: nothing to send
    const bool ended = painter_.end();
    if (beginFailed_) return error::PrinterUnstartable(what_.toStdString());
    // Qt hands the document to CUPS while the painter ends and drops CUPS's answer; the answer is kept
    // as the thread's last CUPS status, so a queue that vanished or refuses jobs is found here.
    const gui::CupsLibrary* cups = gui::Cups();
    const bool refused = cups && cups->lastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!ended || refused || printer_->printerState() == QPrinter::Error) {
      const char* said = refused ? cups->lastErrorString() : nullptr;  // CUPS may have no words for it
      return error::PrinterRefused(what_.toStdString(), said ? said : "");
    }
    return error::Ok();
  }

  // Returns the highest job number of the queue (of this user's jobs not yet done, when mine), 0
  // when there is none or libcups is missing.
  static int LastJob(const QString& queue, bool mineActive) {
    const gui::CupsLibrary* cups = gui::Cups();
    if (!cups) return 0;
    cups_job_t* jobs = nullptr;
    const QByteArray name = queue.toLocal8Bit();
    const int n = cups->getJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), mineActive ? 1 : 0,
                                 mineActive ? CUPS_WHICHJOBS_ACTIVE : CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < n; ++i)
      if (!mineActive || QByteArray(jobs[i].title) == "roviva") last = std::max(last, jobs[i].id);
    if (n > 0) cups->freeJobs(n, jobs);
    return last;
  }

  // Asks CUPS to hold the job the document becomes until it is released, which it never is: a job
  // handed over printable may be printed before the cancel reaches the scheduler.
  void HoldJob() {
    QPrintEngine* engine = printer_->printEngine();
    QStringList options = engine->property(kCupsOptions).toStringList();
    for (qsizetype i = options.size() - options.size() % 2 - 2; i >= 0; i -= 2)
      if (options[i] == QLatin1String("job-hold-until")) options.remove(i, 2);
    options << QStringLiteral("job-hold-until") << QStringLiteral("indefinite");
    engine->setProperty(kCupsOptions, options);
  }

  // Cancels and purges this user's roviva jobs on the queue that came after the document was opened.
  void CancelNewJobs() {
    const gui::CupsLibrary* cups = gui::Cups();
    if (!cups) return;
    const QByteArray name = what_.toLocal8Bit();
    for (int job; (job = LastJob(what_, true)) > lastJobBefore_;)
      if (cups->cancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 1) > IPP_STATUS_OK_EVENTS_COMPLETE) break;
  }

  std::unique_ptr<QPrinter> printer_;
  bool beginFailed_ = false;
  int lastJobBefore_ = 0;
};

}  // namespace

error::Result<std::unique_ptr<CardPrinter>> CardPrinter::OpenPrinter(const QString& name,
                                                                     const layout::Stationery& paper) {
  return PrinterCard::Open(name, paper);
}

std::unique_ptr<CardPrinter> CardPrinter::OnPrinter(std::unique_ptr<QPrinter> printer,
                                                    const layout::Stationery& paper) {
  return PrinterCard::On(std::move(printer), paper);
}

}  // namespace roviva::paint
