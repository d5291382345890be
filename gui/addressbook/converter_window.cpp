#include "gui/addressbook/converter_window.h"

#include "gui/platform/window_colors.h"
#include "paint/qt_text.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/addressbook/duplicates.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/text_converter.h"
#include "core/setup/startup.h"
#include "core/setup/utilities.h"
#include "core/text/lines.h"
#include "gui/addressbook/book_question.h"
#include "gui/addressbook/file_user_window.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/focus_ring.h"
#include "gui/platform/message_service.h"
#include "ui_converter_window.h"

namespace roviva::gui {

namespace {

const QColor kCaptionBack(0x80, 0xFF, 0xFF);  // &H00FFFF80&

QString Q(text::TextView t) {
  return paint::ToQString(t);
}

}  // namespace

ConverterWindow::ConverterWindow(const setup::RunContext& context, QWidget* parent)
    : RunningDialog(parent), ui_(std::make_unique<Ui::ConverterWindowForm>()), context_(context) {
  ui_->setupUi(this);
  setFixedSize(kConverterWidthTwips / setup::kTwipsPerPixel, kConverterHeightTwips / setup::kTwipsPerPixel);
  for (QWidget* w : {static_cast<QWidget*>(ui_->Label3_0), static_cast<QWidget*>(ui_->Label3_1),
                     static_cast<QWidget*>(ui_->Label3_2), static_cast<QWidget*>(ui_->Label3_3),
                     static_cast<QWidget*>(ui_->Label3_4), static_cast<QWidget*>(ui_->Label3_6)})
    SetPointSize(w, 9.75);
  ui_->Text1->setFont(FixedPitchJapaneseFont(12));
  ui_->Text2->setFont(FixedPitchJapaneseFont(12));
  QPalette back = palette();
  back.setColor(QPalette::Window, gui::kWindowBack);
  setPalette(back);
  setAutoFillBackground(true);
  for (QWidget* caption : {ui_->Label1_0, ui_->Label1_1}) {
    QPalette p = caption->palette();
    p.setColor(QPalette::Window, kCaptionBack);
    caption->setPalette(p);
    caption->setAutoFillBackground(true);
  }

  // Frames drawn etched with the caption on the top line, as the layout was designed.
  for (QWidget* frame : {ui_->Frame2, ui_->Frame1})
    frame->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: 2px groove #a0a0a0; margin-top: 0.5em; }"
                                        "QGroupBox#%1::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }")
                             .arg(frame->objectName()));
  new FocusRing(this);
  connect(ui_->cmd_conv, &QPushButton::clicked, this, [this] { ConvertSample(); });
  connect(ui_->cmd_run, &QPushButton::clicked, this, [this] { ConvertFile(); });
  CentreOnScreen(this);
  ui_->Text1->setPlainText(gui::ForDisplay(Q(addressbook::kConverterSample)));
  ConvertSample();
}

ConverterWindow::~ConverterWindow() = default;

void ConverterWindow::ConvertSample() {
  if (running()) return;
  Run run(this);
  WindowFileUser user;
  const text::Text source = text::FromOutside(ui_->Text1->toPlainText().toStdU32String());
  const text::Text result = addressbook::ConvertSampleText(source, [&user] { user.Pause(); });
  ui_->Text2->setPlainText(gui::ForDisplay(Q(result)));
}

void ConverterWindow::ConvertFile() {
  if (running()) return;
  const QString source = gui::ChooseFile({.title = lastSource_,
                                          .filter = Q(addressbook::kConvertFileFilter),
                                          .currentIsHidden = context_.places.installed});
  if (source.isEmpty()) return;
  lastSource_ = source;
  if (setup::ExistingFileName(source.toStdU32String()).empty()) {
    gui::Messages().Show(Q(addressbook::kConvertSourceMissing));
    return;
  }
  const QString output = ui_->txt_csv->text();
  const std::string workFile = LocalPath(QDir::current().filePath(output));
  const std::optional<addressbook::BookMode> mode = AskHowToWriteBook(workFile);
  if (!mode) return;
  if (*mode == addressbook::BookMode::Append) {
    AppendFile(source, workFile);
    return;
  }
  Run run(this);
  BusyWindow busy(this);
  ui_->lbl_ninzu->setText(Q(addressbook::PersonCountCaption(0)));
  WindowFileUser user(
      [this](std::size_t people) { ui_->lbl_ninzu->setText(Q(addressbook::PersonCountCaption(people))); });
  const addressbook::ConvertResult result = ConvertTextFile(LocalPath(source), workFile, user, *mode);
  // The count stands for the rows of the file now on disk, none when the old one was kept.
  ui_->lbl_ninzu->setText(Q(addressbook::PersonCountCaption(result ? result->people : 0)));
  if (result) gui::Messages().Show(Q(addressbook::ConversionDoneMessage(output.toStdU32String())));
}

void ConverterWindow::AppendFile(const QString& source, const std::string& workFile) {
  addressbook::CheckedAppend append(LocalPath(source), workFile, {.mode = addressbook::BookMode::Append},
                                    addressbook::AppendSource::PlainText);
  auto counted = [this](std::size_t people) { ui_->lbl_ninzu->setText(Q(addressbook::PersonCountCaption(people))); };
  const addressbook::ImportResult read = [&] {
    Run run(this);
    BusyWindow busy(this);
    ui_->lbl_ninzu->setText(Q(addressbook::PersonCountCaption(0)));
    WindowFileUser user(counted);
    return append.Read(user);
  }();
  if (!read || read->end != addressbook::ImportEnd::Replaced) {
    ui_->lbl_ninzu->setText(Q(addressbook::PersonCountCaption(0)));
    return;
  }
  // People the book holds already are named, and left out unless the user wants them twice, as the
  // book window's append asks.
  const bool leaveOut = AskToLeaveOutAlreadyInBook(append);
  const addressbook::ImportResult done = [&] {
    Run run(this);
    BusyWindow busy(this);
    WindowFileUser user;
    return append.Append(leaveOut, user);
  }();
  const bool written = done && done->end == addressbook::ImportEnd::Replaced;
  // The count stands for the people appended, none when the book was kept as it was.
  ui_->lbl_ninzu->setText(Q(addressbook::PersonCountCaption(written ? done->rows : 0)));
  const std::size_t already = append.already().size();
  if (done && done->end == addressbook::ImportEnd::NothingNew) {
    gui::Messages().Show(Q(U"変換した" + addressbook::Decimal(read->rows) +
                           U"人は全員すでに住所録にいるため、ＣＳＶファイルには誰も追加していません。"));
  } else if (written) {
    text::Text told = addressbook::ConversionDoneMessage(ui_->txt_csv->text().toStdU32String());
    if (leaveOut) told += text::Text(text::kCrLf) + AlreadyInBookLeftOutLine(already);
    gui::Messages().Show(Q(told));
  }
}

}  // namespace roviva::gui
