// The print button: the printer choice box, the chosen device, the postcard and the preview.
#include "gui/print/print_button.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "core/layout/postcard.h"
#include "core/layout/stationery.h"
#include "core/print/job.h"
#include "core/settings/keys.h"
#include "core/settings/program.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "gui/print/preview_window.h"
#include "gui/print/printer_box.h"
#include "paint/qt_device.h"

namespace roviva::print {
namespace {

// The windows' side of one job.
// Returns the paper of the layout section the window prints.
const layout::Stationery& Paper() {
  return layout::StationeryOf(text::FromUtf8(app::Program().layoutSection));
}

class WindowJobUi : public JobUi {
 public:
  explicit WindowJobUi(QWidget* mainWindow) : main_(mainWindow) {}
  ~WindowJobUi() override { EndBusy(); }

  PrinterChoice ShowPrinterBox() override { return app::ThePrinterBox(main_).Choose(); }

  Device* PrinterDevice() override {
    const app::PrinterBoxValues& choice = app::PrinterBoxState();
    QString error;
    if (choice.pdfChosen) {
      const QString path = app::ChooseFile({.openNotSave = false,
                                            .initialFolder = QDir::currentPath(),
                                            .initialName = QStringLiteral("はがき.pdf"),
                                            .title = QStringLiteral("PDFファイルに保存"),
                                            .filter = QStringLiteral("PDFファイル (*.pdf)|*.pdf||"),
                                            .defaultExtension = QStringLiteral("pdf")});
      if (path.isEmpty()) return nullptr;  // the user cancelled the file name
      printer_ = CardPrinter::OpenPdf(path, &error, Paper());
    } else {
      printer_ = CardPrinter::OpenPrinter(choice.printerName, &error, Paper());
    }
    if (!printer_) {
      app::Messages().Show(error, app::MessageIcon::Exclamation);
      return nullptr;
    }
    return &printer_->device();
  }

  Device* CanvasDevice() override { return &ThePreviewWindow(main_).Recording().device(); }

  void BeginBusy() override {
    QCoreApplication::processEvents();
    if (!busy_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
  }

  void EndBusy() override {
    if (busy_) QGuiApplication::restoreOverrideCursor();
    busy_ = false;
  }

  void ShowPreview(PrintKind kind, int) override { ThePreviewWindow(main_).ShowJob(kind); }

  bool EndPrinterDocument() override {
    if (!printer_) return false;
    QString error;
    const bool sent = printer_->Finish(&error);
    printer_.reset();
    if (!sent) app::Messages().Show(error, app::MessageIcon::Exclamation);
    return sent;
  }

 private:
  QWidget* main_;
  std::unique_ptr<CardPrinter> printer_;
  bool busy_ = false;
};

// Disables what a window holds for the time of a job, not the window itself: disabling a window also
// disables the child windows it already has, and the preview window, kept from one job to the next,
// would then take no click while it waits modally.
class ContentsDisabled {
 public:
  explicit ContentsDisabled(QWidget* window) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w->isWindow() || !w->isEnabled()) continue;
      w->setEnabled(false);
      disabled_ << w;
    }
  }
  ~ContentsDisabled() {
    for (const QPointer<QWidget>& w : disabled_)
      if (w) w->setEnabled(true);
  }
  ContentsDisabled(const ContentsDisabled&) = delete;
  ContentsDisabled& operator=(const ContentsDisabled&) = delete;

 private:
  QList<QPointer<QWidget>> disabled_;
};

}  // namespace

void RunPrintButton(const PostcardInput& input, QWidget* mainWindow) {
  WindowJobUi ui(mainWindow);
  std::vector<Text> notes;
  {
    Job job(ui, PrintKind::Postcard);
    if (!job.Choose()) return;
    const ContentsDisabled busy(mainWindow);
    if (job.Start()) {
      const Text section = text::FromUtf8(app::Program().layoutSection);
      const layout::Layout layout = layout::Layout::Read(app::ProgramSettings(), section);
      notes = layout::DrawPostcard(*job.device(), layout, input, Paper());
      job.End();
      job.Finish();
    }
    ui.EndBusy();
  }
  if (notes.empty()) return;
  QStringList lines;
  for (const Text& n : notes) lines << QString::fromStdU32String(n);
  app::Messages().Show(lines.join(QStringLiteral("\r\n")), app::MessageIcon::Exclamation);
}

}  // namespace roviva::print
