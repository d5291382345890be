#include "gui/print/printer_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>

#include <QCoreApplication>
#include "gui/platform/default_printer.h"
#include "ui_printer_box.h"

namespace roviva::gui {

PrinterBoxValues& PrinterBoxState() {
  static PrinterBoxValues values;
  return values;
}

PrinterList BuildPrinterList(const QStringList& printers, const QString& defaultName) {
  PrinterList list;
  list.entries = printers;
  list.printers = static_cast<int>(printers.size());
  if (printers.isEmpty())
    list.entries << QString::fromUtf16(kNoPrinterLine);
  else if (defaultName.isEmpty())
    list.selected = 0;  // no default printer: printing goes to the first one rather than nowhere
  else
    list.selected = static_cast<int>(printers.indexOf(defaultName));
  list.entries << QString::fromUtf16(kPdfFileEntry);
  return list;
}

PrinterBox::PrinterBox(QWidget* mainWindow) : QDialog(mainWindow), ui_(std::make_unique<Ui::PrinterBoxForm>()) {
  ui_->setupUi(this);
  setWindowTitle(QCoreApplication::applicationName());
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(size());
  single_ = size();
  // The count of a batch, below the check box.
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("lbl_count"));
  count_->setGeometry(30, single_.height() - 4, 289, 20);
  count_->hide();
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(back);
  setAutoFillBackground(true);
  if (mainWindow) {
    const QRect main = mainWindow->geometry();
    move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
  }

  PrinterBoxValues& values = PrinterBoxState();
  values.printerListReady = 0;
  list_ = BuildPrinterList(InstalledPrinters(), DefaultPrinterName());
  ui_->Combo1->clear();
  ui_->Combo1->addItems(list_.entries);
  ui_->Combo1->setCurrentIndex(list_.selected);
  if (list_.printers > 0) values.printerListReady = 1;

  connect(ui_->Combo1, &QComboBox::activated, this, [this](int index) { PrinterPicked(index); });
  connect(ui_->Chk_kakunin_msg, &QCheckBox::clicked, this,
          [](bool on) { PrinterBoxState().confirmBoxRemembered = on ? 1 : 0; });
  connect(ui_->cmd_run_0, &QPushButton::clicked, this, [this] { Press(0); });
  connect(ui_->cmd_run_1, &QPushButton::clicked, this, [this] { Press(1); });
  connect(ui_->cmd_run_2, &QPushButton::clicked, this, [this] { Press(2); });
}

PrinterBox::~PrinterBox() = default;

void PrinterBox::Activate() {
  PrinterBoxState().printerChoice = print::PrinterChoice::Cancel;
  ui_->Chk_kakunin_msg->setChecked(PrinterBoxState().confirmBoxRemembered != 0);
  ui_->cmd_run_1->setFocus(Qt::OtherFocusReason);
}

print::PrinterChoice PrinterBox::Choose(std::size_t cards, const QString& lastBatchPrinter) {
  const int single = ui_->Combo1->currentIndex();
  if (cards > 0) {
    // A season goes into a file unless the last one went to a printer: never to a printer by chance.
    int entry = static_cast<int>(list_.entries.size()) - 1;
    if (const auto k = list_.entries.indexOf(lastBatchPrinter);
        !lastBatchPrinter.isEmpty() && k >= 0 && k < list_.printers)
      entry = static_cast<int>(k);
    ui_->Combo1->setCurrentIndex(entry);
    count_->setText(QStringLiteral("まとめて印刷：はがき %1 枚").arg(cards));
    setFixedSize(single_.width(), single_.height() + 20);
  } else {
    setFixedSize(single_);
  }
  count_->setVisible(cards > 0);
  Activate();
  exec();
  if (cards > 0) ui_->Combo1->setCurrentIndex(single);
  return PrinterBoxState().printerChoice;
}

void PrinterBox::keyPressEvent(QKeyEvent* event) {
  // Esc is the cancel button, not a bare close, so it takes the check box too.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    ui_->cmd_run_0->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PrinterBox::Press(int choice) {
  PrinterBoxValues& values = PrinterBoxState();
  const int index = ui_->Combo1->currentIndex();
  values.printerChoice = static_cast<print::PrinterChoice>(choice);
  values.confirmMessagesWanted = ui_->Chk_kakunin_msg->isChecked() ? 1 : 0;
  values.pdfChosen = index == static_cast<int>(list_.entries.size()) - 1;
  values.printerName = index >= 0 && index < list_.printers ? list_.entries[index] : QString();
  done(choice);
}

void PrinterBox::PrinterPicked(int index) {
  // The PDF entry and the no-printer line are no printers: the default stays as it is.
  if (PrinterBoxState().printerListReady == 0 || index < 0 || index >= list_.printers) return;
  MakeDefaultPrinter(list_.entries[index]);
}

PrinterBox& ThePrinterBox(QWidget* mainWindow) {
  static QPointer<PrinterBox> box;
  if (!box) box = new PrinterBox(mainWindow);
  return *box;
}

}  // namespace roviva::gui
