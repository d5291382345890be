// The print button: the printer choice box, the chosen device, the postcard and the preview.
#include "gui/print/print_button.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QList>
#include <QPointer>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/layout/calibration.h"
#include "core/layout/card_model.h"
#include "core/layout/postcard.h"
#include "core/layout/stationery.h"
#include "core/print/job.h"
#include "core/settings/keys.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "gui/print/preview_window.h"
#include "gui/print/printer_box.h"
#include "paint/fonts.h"
#include "paint/qt_device.h"
#include "paint/qt_text.h"

namespace roviva::gui {
namespace {

// Returns the name of the printer the box chose (the default printer when it named none).
QString ChosenPrinterName() {
  const QString& name = gui::PrinterBoxState().printerName;
  return name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name;
}

// Returns the printer the last batch went to, from the settings file; empty: a PDF file.
QString LastBatchPrinter(const setup::RunContext& context) {
  return paint::ToQString(context.Settings().Read(settings::kGeneral, settings::kBatchPrinter));
}

// Keeps the printer a batch went to (empty: a PDF file) for the next batch, in this run and the next.
void KeepBatchPrinter(const setup::RunContext& context, const QString& printer) {
  if (LastBatchPrinter(context) == printer) return;
  gui::TellSettingsWrite(
      context.Settings().Write(settings::kGeneral, settings::kBatchPrinter, paint::FromQString(printer)));
}

// The windows' side of one job, on the paper of the context's layout section unless told another.
class WindowJobUi : public print::JobUi {
 public:
  WindowJobUi(const setup::RunContext& context, QWidget* mainWindow, std::size_t batchCards = 0)
      : WindowJobUi(context, mainWindow, layout::StationeryOf(context.layoutSection), batchCards) {}
  WindowJobUi(const setup::RunContext& context, QWidget* mainWindow, const layout::Stationery& paper,
              std::size_t batchCards = 0)
      : context_(context), main_(mainWindow), paper_(paper), batchCards_(batchCards) {}
  ~WindowJobUi() override { EndBusy(); }

  print::PrinterChoice ShowPrinterBox() override {
    const QString last = batchCards_ > 0 ? LastBatchPrinter(context_) : QString();
    return gui::ThePrinterBox(main_).Choose(batchCards_, last);
  }

  print::Device* PrinterDevice() override {
    const PrinterBoxValues& choice = gui::PrinterBoxState();
    pdfChosen_ = choice.pdfChosen;
    QString path;
    if (choice.pdfChosen) {
      path = gui::ChooseFile({.openNotSave = false,
                              .initialFolder = QDir::currentPath(),
                              .initialName = QStringLiteral("はがき.pdf"),
                              .title = QStringLiteral("PDFファイルに保存"),
                              .filter = QStringLiteral("PDFファイル (*.pdf)|*.pdf||"),
                              .defaultExtension = QStringLiteral("pdf"),
                              .currentIsHidden = context_.places.installed});
      if (path.isEmpty()) return nullptr;  // the user cancelled the file name
    }
    error::Result<std::unique_ptr<paint::CardPrinter>> opened =
        choice.pdfChosen ? paint::CardPrinter::OpenPdf(path, paper_)
                         : paint::CardPrinter::OpenPrinter(choice.printerName, paper_);
    if (!opened) {
      gui::ShowError(opened.error());
      return nullptr;
    }
    printer_ = *std::move(opened);
    return &printer_->device();
  }

  // Returns true when the box's PDF entry was chosen, before the file is asked for.
  bool pdfChosenInBox() const {
    const PrinterBoxValues& choice = gui::PrinterBoxState();
    return choice.printerChoice == print::PrinterChoice::Paper && choice.pdfChosen;
  }

  // Drops the printer's document unsent (a printer job is then never handed over, a PDF not written).
  void Discard() { printer_.reset(); }
  bool pdfChosen() const { return pdfChosen_; }

  print::Device* CanvasDevice() override { return &ThePreviewWindow(main_).Recording().device(); }

  void BeginBusy() override {
    QCoreApplication::processEvents();
    if (!busy_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
  }

  void EndBusy() override {
    if (busy_) QGuiApplication::restoreOverrideCursor();
    busy_ = false;
  }

  void ShowPreview(print::PrintKind kind, int) override {
    PreviewWindow& preview = ThePreviewWindow(main_);
    preview.SetPaper(layout::StationeryOf(context_.layoutSection), context_.printerMarginMm);
    preview.ShowJob(kind);
  }
  QWidget* window() const { return main_; }

  // Returns true when the box chose a printer, not the preview or a PDF file.
  bool OnPaper() const {
    const PrinterBoxValues& choice = gui::PrinterBoxState();
    return choice.printerChoice == print::PrinterChoice::Paper && !choice.pdfChosen;
  }

  bool EndPrinterDocument() override {
    if (!printer_) return false;
    const error::Result<void> sent = printer_->Finish();
    printer_.reset();
    if (!sent) gui::ShowError(sent.error());
    return sent.ok();
  }

 private:
  const setup::RunContext& context_;
  QWidget* main_;
  const layout::Stationery& paper_;
  std::unique_ptr<paint::CardPrinter> printer_;
  std::size_t batchCards_ = 0;  // the cards of a batch, which the printer box names
  bool busy_ = false;
  bool pdfChosen_ = false;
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

// Returns how the layout section the window prints writes the numbers of the address lines.
print::NumberStyle NumberStyleOf(const setup::RunContext& context) {
  return print::NumberStyleOf(context.Settings().Read(context.layoutSection, settings::kNumberStyle));
}

// Returns the message naming the characters of the batch's cards that no installed font can draw and
// the people whose cards hold them, empty when every card can be drawn.
QString CharactersNoFontHasMessage(const setup::RunContext& context, const addressbook::AddressBook& book,
                                   const batch::Selection& chosen, const layout::PostcardInput& base) {
  const batch::Undrawable u = batch::FindUndrawable(
      book, chosen.people, base,
      [](text::TextView characters, text::TextView font) { return paint::CharactersNoFontHas(characters, font); },
      NumberStyleOf(context));
  if (u.characters.empty()) return {};
  QStringList lines;
  for (const text::Text& line : batch::UndrawableLines(book, u)) lines << paint::ToQString(line);
  return lines.join(QStringLiteral("\r\n"));
}

void ShowNotes(const std::vector<text::Text>& notes) {
  if (notes.empty()) return;
  QStringList lines;
  for (const text::Text& n : notes) lines << QString::fromStdU32String(n);
  gui::Messages().Show(lines.join(QStringLiteral("\r\n")), MessageIcon::Exclamation);
}

// Brings the offsets measured for the chosen printer into the context's layout section when the job
// goes to paper, and reads the layout to print; a failed write is told and the section's own offsets
// print.
layout::Layout PrintLayout(const setup::RunContext& context, const WindowJobUi& ui) {
  const text::Text printer = paint::FromQString(ChosenPrinterName());
  layout::LayoutToPrint toPrint = layout::ReadPrintLayout(
      context.Settings(), context.layoutSection, ui.OnPaper() ? std::optional<text::TextView>(printer) : std::nullopt);
  if (toPrint.calibrationFailed) gui::ShowError(*toPrint.calibrationFailed);
  return std::move(toPrint.layout);
}

}  // namespace

PlaceholderChoice AskAboutPlaceholderSender(const layout::PostcardInput& input) {
  if (!input.sender) return PlaceholderChoice::Print;
  const std::vector<layout::Item> placeholders = layout::PlaceholderSenderItems(input);
  if (placeholders.empty()) return PlaceholderChoice::Print;
  QStringList held;
  for (const layout::Item item : placeholders) held << paint::ToQString(layout::PlaceholderText(item));
  const QString text = QStringLiteral(
                           "差出人がまだ初期値（%1）のままです。\r\n"
                           "このまま印刷すると、初期値の差出人がすべてのはがきに印刷されます。")
                           .arg(held.join(QStringLiteral("、")));
  switch (gui::Messages().AskChoice(
      text, {QStringLiteral("差出人を設定"), QStringLiteral("差出人なしで印刷"), QStringLiteral("キャンセル")}, 0, 2,
      MessageIcon::Exclamation)) {
    case 0:
      return PlaceholderChoice::SetSender;
    case 1:
      return PlaceholderChoice::WithoutSender;
    default:
      return PlaceholderChoice::Cancel;
  }
}

void RunPrintButton(const setup::RunContext& context, const layout::PostcardInput& input, QWidget* mainWindow,
                    int copies) {
  // A character no font has would print as an empty box: say which one before anything is sent.
  if (const std::u32string missing = paint::CardCharactersNoFontHas(input, NumberStyleOf(context)); !missing.empty()) {
    gui::Messages().Show(paint::NoFontHasMessage(missing), MessageIcon::Exclamation);
    return;
  }
  WindowJobUi ui(context, mainWindow);
  std::vector<text::Text> notes;
  {
    print::Job job(ui, print::PrintKind::Postcard);
    if (!job.Choose()) return;
    const ContentsDisabled busy(mainWindow);
    if (job.Start()) {
      const layout::Layout layout = PrintLayout(context, ui);
      // The notes name whose card it is, as a batch's do.
      const text::Text who = input.name.empty() ? input.office : input.name;
      notes = batch::DrawCards(
                  job, layout, 1, [&](std::size_t) { return input; }, copies, {},
                  who.empty() ? batch::WhoseCard() : [&who](std::size_t) { return who; })
                  .notes;
      job.End();
      job.Finish();
    }
    ui.EndBusy();
  }
  ShowNotes(notes);
}

QString BatchQuestion(std::size_t people, std::size_t sheets, const QString& printer) {
  const QString count =
      sheets > people ? QStringLiteral("%1枚（%2人分）").arg(sheets).arg(people) : QStringLiteral("%1枚").arg(sheets);
  return count + QStringLiteral("を『") + printer + QStringLiteral("』で印刷します。よろしいですか？");
}

QString BatchSummary(const BatchReport& r, const batch::Selection& chosen) {
  QStringList lines;
  const bool screen = r.target == print::OutputTarget::Canvas;
  switch (r.end) {
    case BatchEnd::Chosen:
      break;
    case BatchEnd::Done: {
      // With copies the sheets and the people differ: both are told.
      const std::size_t cards = screen ? r.cards : r.sent;
      const QString count = r.pages > cards ? QStringLiteral("はがき %1 枚（%2 人分）").arg(r.pages).arg(cards)
                                            : QStringLiteral("はがき %1 枚").arg(cards);
      if (screen)
        lines << count + QStringLiteral("を印刷イメージで表示しました。");
      else if (r.pdf)
        lines << count + QStringLiteral("をPDFファイルに書き込みました。");
      else
        lines << count + QStringLiteral("をプリンターに送りました。");
      break;
    }
    case BatchEnd::Cancelled:
      lines << QStringLiteral("%1 枚目までで取り消しました。").arg(r.cards);
      if (!screen)
        lines << (r.pdf ? QStringLiteral("PDFファイルは書き込んでいません。")
                        : QStringLiteral("プリンターに送ったはがきはありません（0 枚）。"));
      break;
    case BatchEnd::Failed:
      lines << (r.pdf ? QStringLiteral("PDFファイルを書き込めませんでした。書き込んだはがきはありません。")
                      : QStringLiteral("プリンターに送れませんでした。印刷できたはがきはありません（0 枚）。"));
      break;
  }
  if (!chosen.leftOut.empty()) {
    lines << QStringLiteral("次の %1 人は印刷していません：").arg(chosen.leftOut.size());
    for (const batch::LeftOut& l : chosen.leftOut) lines << QString::fromStdU32String(batch::LeftOutLine(l));
  }
  return lines.join(QStringLiteral("\r\n"));
}

BatchReport RunBatchPrint(const setup::RunContext& context, const addressbook::AddressBook& book,
                          const batch::Selection& chosen, const layout::PostcardInput& base, int copies,
                          QWidget* window) {
  BatchReport report;
  report.total = chosen.people.size();
  if (chosen.people.empty()) {
    QStringList lines{QStringLiteral("印刷する人がいません。")};
    const QString rest = BatchSummary(report, chosen);
    if (!rest.isEmpty()) lines << rest;
    gui::Messages().Show(lines.join(QStringLiteral("\r\n")), MessageIcon::Exclamation);
    return report;
  }
  // A character no font has would print as an empty box: say which and whose before anything is sent.
  if (const QString missing = CharactersNoFontHasMessage(context, book, chosen, base); !missing.isEmpty()) {
    gui::Messages().Show(missing, MessageIcon::Exclamation);
    return report;
  }
  const std::size_t sheets = chosen.people.size() * static_cast<std::size_t>(std::max(copies, 1));
  WindowJobUi ui(context, window, sheets);
  std::vector<text::Text> notes;
  {
    print::Job job(ui, print::PrintKind::Postcard);
    if (!job.Choose()) return report;
    if (ui.OnPaper()) {
      // Paper costs: the count and the printer are said once more, and only OK goes on.
      const QString printer = ChosenPrinterName();
      if (!gui::Messages().AskOkCancel(BatchQuestion(chosen.people.size(), sheets, printer), true,
                                       MessageIcon::Question))
        return report;
      KeepBatchPrinter(context, printer);
    } else if (ui.pdfChosenInBox()) {
      KeepBatchPrinter(context, {});
    }
    report.target = job.target();
    const ContentsDisabled busy(window);
    // A job that cannot start has told the user why (or the user cancelled the file name).
    if (job.Start()) {
      report.end = BatchEnd::Failed;
      report.pdf = ui.pdfChosen() && job.target() == print::OutputTarget::Printer;
      const layout::Layout layout = PrintLayout(context, ui);
      QProgressDialog progress(QStringLiteral("はがきを印刷しています…"), QStringLiteral("キャンセル"), 0,
                               static_cast<int>(report.total), window);
      progress.setObjectName(QStringLiteral("batch_progress"));
      progress.setWindowTitle(QCoreApplication::applicationName());
      progress.setWindowModality(Qt::WindowModal);
      progress.setMinimumDuration(0);
      progress.setAutoClose(false);
      progress.setAutoReset(false);
      progress.setValue(0);
      const batch::Outcome drawn =
          batch::DrawBatch(job, layout, book, chosen.people, base, copies, [&](std::size_t done, std::size_t total) {
            progress.setValue(static_cast<int>(done));
            progress.setLabelText(QStringLiteral("はがきを印刷しています… %1 / %2").arg(done).arg(total));
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
          });
      progress.close();
      notes = drawn.notes;
      report.cards = drawn.cards;
      if (drawn.cancelled) {
        report.end = BatchEnd::Cancelled;
        ui.Discard();
      } else {
        report.pages = static_cast<std::size_t>(job.Pages());
        job.End();
        if (job.Finish()) {
          report.end = BatchEnd::Done;
          report.sent = job.target() == print::OutputTarget::Printer ? drawn.cards : 0;
        }
      }
    }
    ui.EndBusy();
  }
  ShowNotes(notes);
  // The preview itself shows a batch that went to the screen; the summary then only names who was left out.
  const bool quiet =
      report.end == BatchEnd::Chosen ||
      (report.end == BatchEnd::Done && report.target == print::OutputTarget::Canvas && chosen.leftOut.empty());
  if (!quiet)
    gui::Messages().Show(BatchSummary(report, chosen),
                         report.end == BatchEnd::Done ? MessageIcon::Information : MessageIcon::Exclamation);
  return report;
}

namespace {

// Returns a length of tenths of a millimetre as the messages write it: 1.5, 2, -4.5.
QString Millimetres(double mm) {
  QString t = QString::number(std::nearbyint(mm * 10) / 10, 'f', 1);
  if (t.endsWith(QLatin1String(".0"))) t.chop(2);
  return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

}  // namespace

QString CalibrationDone(const QString& printer, const layout::Offsets& before, const layout::Offsets& after) {
  const double right = after.x - before.x, down = after.y - before.y;
  QStringList moves;
  if (std::abs(right) >= 0.05)
    moves << (right > 0 ? QStringLiteral("右へ ") : QStringLiteral("左へ ")) + Millimetres(std::abs(right)) +
                 QStringLiteral(" mm");
  if (std::abs(down) >= 0.05)
    moves << (down > 0 ? QStringLiteral("下へ ") : QStringLiteral("上へ ")) + Millimetres(std::abs(down)) +
                 QStringLiteral(" mm");
  const QString how = moves.isEmpty() ? QStringLiteral("印刷位置はこれまでのままで合っています。")
                                      : QStringLiteral("次からは、これまでより") + moves.join(QStringLiteral("、")) +
                                            QStringLiteral("ずらして印刷します。");
  return QStringLiteral("プリンター「") + printer + QStringLiteral("」の印刷位置を調整しました。") + how +
         QStringLiteral("（位置の補正：横 ") + Millimetres(after.x) + QStringLiteral(" mm、縦 ") +
         Millimetres(after.y) + QStringLiteral(" mm）");
}

CalibrationQuestion& CalibrationAsker() {
  static CalibrationQuestion ask = [](QWidget* parent) -> std::optional<std::pair<double, double>> {
    bool ok = false;
    const double x = QInputDialog::getDouble(
        parent, QStringLiteral("印刷位置の調整"),
        QStringLiteral("上の目盛りの長い線（10）は、用紙の左端から何 mm のところに印刷されましたか。"), 10, 0, 50, 1,
        &ok, Qt::WindowFlags(), 0.1);
    if (!ok) return std::nullopt;
    const double y = QInputDialog::getDouble(
        parent, QStringLiteral("印刷位置の調整"),
        QStringLiteral("左の目盛りの長い線（10）は、用紙の上端から何 mm のところに印刷されましたか。"), 10, 0, 50, 1,
        &ok, Qt::WindowFlags(), 0.1);
    if (!ok) return std::nullopt;
    return std::pair{x, y};
  };
  return ask;
}

void RunCalibration(const setup::RunContext& context, QWidget* mainWindow) {
  WindowJobUi ui(context, mainWindow, layout::kPostcard);
  const text::Text& section = context.layoutSection;
  const settings::SettingsFile file = context.Settings();
  const layout::Offsets printed = layout::ReadOffsets(file, section);
  bool sent = false;
  {
    print::Job job(ui, print::PrintKind::Postcard);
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
    gui::Messages().Show(QStringLiteral("0 から 50 mm までの長さを入力してください。"), MessageIcon::Exclamation);
    return;
  }
  const QString printer = ChosenPrinterName();
  if (!gui::TellSettingsWrite(layout::StoreCalibration(file, paint::FromQString(printer), section, *offsets))) return;
  gui::Messages().Show(CalibrationDone(printer, printed, layout::ReadOffsets(file, section)), MessageIcon::Information);
}

}  // namespace roviva::gui
