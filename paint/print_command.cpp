// roviva print into a PDF, a PNG or onto a printer: the Qt side of the command, whose options and
// job run are in core/setup/print_request.h.
#include <QFontDatabase>
#include <QGuiApplication>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error/errors.h"
#include "core/setup/print_request.h"
#include "core/text/file_io.h"
#include "paint/fonts.h"
#include "paint/print_command.h"
#include "paint/qt_device.h"
#include "paint/qt_text.h"
#include "paint/vertical_forms.h"

namespace roviva::paint {
namespace {

using text::TextView;

QString Q(TextView t) {
  return paint::ToQString(t);
}

// The command line's job into a file or onto a printer.
class QtCommandJobUi : public setup::CommandJobUi {
 public:
  explicit QtCommandJobUi(const setup::PrintRequest& r) : r_(r) {
    // The recording says which characters paper shows in their vertical form.
    ops_.SetVerticalForms(&paint::SharedVerticalForms());
  }

  print::Device* PrinterDevice() override {
    const QString target = QString::fromStdString(r_.target);
    const layout::Stationery& paper = setup::RequestPaper(r_);
    switch (r_.output) {
      case setup::PrintOutput::Pdf:
      case setup::PrintOutput::Printer: {
        error::Result<std::unique_ptr<CardPrinter>> opened = r_.output == setup::PrintOutput::Pdf
                                                                 ? CardPrinter::OpenPdf(target, paper)
                                                                 : CardPrinter::OpenPrinter(target, paper);
        if (!opened) return Failed(opened.error());
        printer_ = *std::move(opened);
        return &printer_->device();
      }
      case setup::PrintOutput::Png: {
        // Find out now that the file cannot be written, before anything is drawn; the same writer
        // takes the image, so a pipe is opened once.
        if (!OpenPage(1)) return Failed(error::PngUnwritable(r_.target));
        image_ = std::make_unique<CardImage>(r_.dpi, paper);
        // Each page ends in its own file, as it is done.
        image_->SetNewPageHandler([this] {
          const error::Result<void> saved = SavePage();
          if (!saved && !pageError_) pageError_ = saved.error();
          image_->StartOver();
          ++page_;
          if (!pageError_ && !OpenPage(page_)) pageError_ = error::PngUnwritable(setup::PagePath(r_.target, page_));
          return !pageError_;
        });
        return &image_->device();
      }
      case setup::PrintOutput::Ops:
      case setup::PrintOutput::None:
        return ops_.PrinterDevice();
    }
    return nullptr;
  }

  text::Text CharactersNoFontHas(TextView characters, TextView font) override {
    return paint::CharactersNoFontHas(characters, font);
  }

  bool EndPrinterDocument() override {
    error::Result<void> ended;
    if (printer_) ended = printer_->Finish();
    if (image_) {
      ended = pageError_ ? error::Result<void>(*pageError_) : SavePage();
      // Every page is whole by now: they replace the files of an earlier batch only together.
      for (std::size_t k = 0; ended && k < pages_.size(); ++k)
        if (!pages_[k]->Commit()) ended = error::PngUnwritable(pages_[k]->target());
      pages_.clear();
    }
    if (r_.output == setup::PrintOutput::Ops && !ops_.EndPrinterDocument()) {
      error = ops_.error;
      return false;
    }
    if (!ended) error = text::ToUtf8(ended.error().message);
    return ended.ok();
  }

 private:
  // Keeps the error as why the job printed nothing; returns no device.
  print::Device* Failed(const error::Error& e) {
    error = text::ToUtf8(e.message);
    return nullptr;
  }

  // Opens the writer of a page: its temporary file waits, closed, until the whole batch is drawn.
  bool OpenPage(int page) {
    pages_.push_back(std::make_unique<text::AtomicFileWriter>(setup::PagePath(r_.target, page)));
    return pages_.back()->Open().ok();
  }

  // Writes the current page into its writer.
  error::Result<void> SavePage() {
    const std::string path = setup::PagePath(r_.target, page_);
    text::AtomicFileWriter& file = *pages_.back();
    if (const error::Result<void> saved = image_->SavePng(file, QString::fromStdString(path)); !saved) return saved;
    if (!file.Close()) return error::PngUnwritable(path);
    return error::Ok();
  }

  const setup::PrintRequest& r_;
  int page_ = 1;
  std::optional<error::Error> pageError_;  // the first page that could not be written
  std::unique_ptr<CardPrinter> printer_;
  std::vector<std::unique_ptr<text::AtomicFileWriter>> pages_;  // written, not yet in place
  std::unique_ptr<CardImage> image_;
  setup::OpsJobUi ops_;
};

// Returns true when a font is installed or mapped to an installed font; Qt draws any other with a
// substitute of its own choice.
bool FontInstalled(TextView font) {
  const QString name = Q(font);
  // The standard names are always mapped; asking the font database would only cost a full font scan.
  if (StandardFontNames().contains(name) || !QFont::substitutes(name).isEmpty()) return true;
  return QFontDatabase::hasFamily(name);
}

// Drops Qt's note that XDG_RUNTIME_DIR is unset, which a headless run always provokes; passes the rest on.
QtMessageHandler previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

int RunPrintCommand(int argc, char** argv, setup::RunContext context, setup::PrintRequest r) {
  if (const error::Result<void> prepared = setup::PreparePrint(r, context); !prepared)
    return setup::PrintFailure(prepared.error());

  // Fonts, printers and images need the GUI library; no window is ever shown.
  std::unique_ptr<QGuiApplication> app;
  if (r.output != setup::PrintOutput::Ops) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(QuietHandler);
    app = std::make_unique<QGuiApplication>(argc, argv);
    InstallFontSubstitutions();
    if (!FontInstalled(r.input.font)) {
      // A stored font no longer installed keeps the usual default, as the window does.
      if (r.fontGiven)
        setup::Tell("print", error::FontSubstituted(text::ToUtf8(r.input.font)));
      else
        r.input.font = layout::PostcardInput().font;
    }
  }

  QtCommandJobUi ui(r);
  return RunPrintJob(context, r, ui);
}

}  // namespace roviva::paint
