// The print button: the printer choice box, the chosen device, the postcard and the preview.
#include "gui/print/print_button.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QList>
#include <QPointer>
#include <QPrinterInfo>
#include <QStringList>
#include <memory>

#include "core/layout/calibration.h"
#include "core/layout/postcard.h"
#include "core/layout/stationery.h"
#include "core/print/job.h"
#include "core/settings/keys.h"
#include "core/settings/program.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "gui/print/preview_window.h"
#include "gui/print/printer_box.h"
#include "paint/fonts.h"
#include "paint/qt_device.h"
#include "paint/qt_text.h"

namespace roviva::print {
namespace {

// The windows' side of one job.
// Returns the paper of the layout section the window prints.
const layout::Stationery& Paper() {
  return layout::StationeryOf(text::FromUtf8(app::Program().layoutSection));
}

// Returns the name of the printer the box chose (the default printer when it named none).
QString ChosenPrinterName() {
  const QString& name = app::PrinterBoxState().printerName;
  return name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name;
}

class WindowJobUi : public JobUi {
 public:
  explicit WindowJobUi(QWidget* mainWindow, const layout::Stationery& paper = Paper())
      : main_(mainWindow), paper_(paper) {}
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
      printer_ = CardPrinter::OpenPdf(path, &error, paper_);
    } else {
      printer_ = CardPrinter::OpenPrinter(choice.printerName, &error, paper_);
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

  // Returns true when the box chose a printer, not the preview or a PDF file.
  bool OnPaper() const {
    const app::PrinterBoxValues& choice = app::PrinterBoxState();
    return choice.printerChoice == PrinterChoice::Paper && !choice.pdfChosen;
  }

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
  const layout::Stationery& paper_;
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
  // A character no font has would print as an empty box: say which one before anything is sent.
  if (const std::u32string missing = app::CardCharactersNoFontHas(input); !missing.empty()) {
    app::Messages().Show(app::NoFontHasMessage(missing), app::MessageIcon::Exclamation);
    return;
  }
  WindowJobUi ui(mainWindow);
  std::vector<Text> notes;
  {
    Job job(ui, PrintKind::Postcard);
    if (!job.Choose()) return;
    const ContentsDisabled busy(mainWindow);
    if (job.Start()) {
      const Text section = text::FromUtf8(app::Program().layoutSection);
      // A printer measured with the calibration card brings its own offsets into the section.
      if (ui.OnPaper())
        layout::ApplyPrinterCalibration(app::ProgramSettings(), qt::FromQString(ChosenPrinterName()), section);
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

CalibrationQuestion& CalibrationAsker() {
  static CalibrationQuestion ask = [](QWidget* parent) -> std::optional<std::pair<double, double>> {
    bool ok = false;
    const double x = QInputDialog::getDouble(
        parent, QStringLiteral("印刷位置の調整"),
        QStringLiteral("上の目盛りの長い線（10）は、用紙の左端から何 mm のところに印刷されましたか。"), 10, 0, 50, 1,
        &ok);
    if (!ok) return std::nullopt;
    const double y = QInputDialog::getDouble(
        parent, QStringLiteral("印刷位置の調整"),
        QStringLiteral("左の目盛りの長い線（10）は、用紙の上端から何 mm のところに印刷されましたか。"), 10, 0, 50, 1,
        &ok);
    if (!ok) return std::nullopt;
    return std::pair{x, y};
  };
  return ask;
}

void RunCalibration(QWidget* mainWindow) {
  WindowJobUi ui(mainWindow, layout::kPostcard);
  const Text section = text::FromUtf8(app::Program().layoutSection);
  const layout::Offsets printed = layout::ReadOffsets(app::ProgramSettings(), section);
  bool sent = false;
  {
    Job job(ui, PrintKind::Postcard);
    if (!job.Choose()) return;
    const ContentsDisabled busy(mainWindow);
    if (job.Start()) {
      layout::DrawCalibrationCard(*job.device(), printed);
      job.End();
      sent = job.Finish();
    }
    ui.EndBusy();
  }
  // Only a card on paper shows where the printer puts the page.
  if (!sent || !ui.OnPaper()) return;
  const auto measured = CalibrationAsker()(mainWindow);
  if (!measured) return;
  const auto offsets = layout::CalibratedOffsets(printed, measured->first, measured->second);
  if (!offsets) {
    app::Messages().Show(QStringLiteral("0 から 50 mm までの長さを入力してください。"), app::MessageIcon::Exclamation);
    return;
  }
  const QString printer = ChosenPrinterName();
  if (!layout::StoreCalibration(app::ProgramSettings(), qt::FromQString(printer), section, *offsets)) {
    app::Messages().Show(QStringLiteral("設定ファイルに書き込めませんでした。"), app::MessageIcon::Exclamation);
    return;
  }
  app::Messages().Show(QStringLiteral("［%1］の YOKO を %2、TATE を %3 にしました（プリンター「%4」）。")
                           .arg(qt::ToQString(section))
                           .arg(layout::ReadOffsets(app::ProgramSettings(), section).x)
                           .arg(layout::ReadOffsets(app::ProgramSettings(), section).y)
                           .arg(printer));
}

}  // namespace roviva::print
