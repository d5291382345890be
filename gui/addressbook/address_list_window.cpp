#include "gui/addressbook/address_list_window.h"

#include "gui/platform/window_colors.h"
#include "paint/qt_text.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "core/addressbook/address_list.h"
#include "core/addressbook/book_export.h"
#include "core/addressbook/csv_import.h"
#include "core/addressbook/source_lines.h"
#include "core/addressbook/work_file.h"
#include "core/setup/startup.h"
#include "core/setup/utilities.h"
#include "gui/addressbook/file_user_window.h"
#include "gui/addressbook/recipient_target.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "ui_address_list_window.h"

namespace roviva::addressfiles {

namespace {

// The designed gap between the back button and the right edge: 8460 − 7740 − 660 twips.
constexpr int kBackButtonRightMargin = 4;

QString Q(TextView t) {
  return qt::ToQString(t);
}

void Tell(TextView message) {
  app::Messages().Show(Q(message));
}

// The export's formats as the button's menu offers them: text, save-dialog filter, extension.
struct ExportChoice {
  ExportFormat format;
  const char* name;  // of the menu item
  const char* text;
  const char* filter;
  const char* extension;
};
constexpr ExportChoice kExportChoices[] = {
    {ExportFormat::GoogleCsv, "mnu_export_google", "Googleコンタクト用CSV(&G)...",
     "CSVファイル (*.csv)|*.csv|全て (*.*)|*.*||", "csv"},
    {ExportFormat::VCard, "mnu_export_vcard", "vCard(&V)...", "vCard (*.vcf)|*.vcf|全て (*.*)|*.*||", "vcf"},
    {ExportFormat::BookCsv, "mnu_export_book", "表計算用CSV(&S)...", "CSVファイル (*.csv)|*.csv|全て (*.*)|*.*||",
     "csv"},
};

}  // namespace

AddressListWindow::AddressListWindow(app::RecipientTarget* target, QWidget* parent)
    : RunningDialog(parent), ui_(std::make_unique<Ui::AddressListWindowForm>()), target_(target) {
  ui_->setupUi(this);
  // The designed frame is the inside of the window, as for the main window.
  resize(kListWindowWidthTwips / app::kTwipsPerPixel, kListWindowHeightTwips / app::kTwipsPerPixel);
  setMinimumSize(kListWindowMinWidthTwips / app::kTwipsPerPixel, kListWindowMinHeightTwips / app::kTwipsPerPixel);
  SetPointSize(ui_->cmd_read, 9.75);
  SetPointSize(ui_->Label3_1, 9.75);
  ui_->List1->setFont(FixedPitchJapaneseFont(14));
  QPalette back = palette();
  back.setColor(QPalette::Window, app::kWindowBack);
  setPalette(back);
  setAutoFillBackground(true);
  ui_->Label3_1->setAttribute(Qt::WA_TranslucentBackground);

  connect(ui_->cmd_read, &QPushButton::clicked, this, [this] { ReadAddressBook(); });
  // The export sits beside the read button; its menu names the formats.
  auto* exportButton = new QPushButton(QStringLiteral("書き出し"), this);
  exportButton->setObjectName(QStringLiteral("cmd_export"));
  exportButton->setAutoDefault(false);
  exportButton->setGeometry(ui_->cmd_read->geometry().right() + 6, ui_->cmd_read->y(), 80, ui_->cmd_read->height());
  auto* menu = new QMenu(exportButton);
  for (const ExportChoice& c : kExportChoices) {
    QAction* a = menu->addAction(QString::fromUtf8(c.text));
    a->setObjectName(QString::fromLatin1(c.name));
    connect(a, &QAction::triggered, this, [this, f = c.format] { ExportAddressBook(static_cast<int>(f)); });
  }
  exportButton->setMenu(menu);
  setTabOrder(ui_->cmd_read, exportButton);  // after the read button, as it was made
  connect(ui_->cmd_cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(ui_->List1, &QListWidget::itemDoubleClicked, this, [this] { TakeSelectedEntry(); });
  FitList();
  CentreOnScreen(this);
  LoadAddressList();
}

AddressListWindow::~AddressListWindow() = default;

QListWidget* AddressListWindow::list() const {
  return ui_->List1;
}

AddressListWindow::Stamp AddressListWindow::WorkFileStamp() {
  const QFileInfo info(QDir::current().filePath(QString::fromLatin1(kWorkFileName)));
  if (!info.isFile()) return {};
  return {info.size(), info.fileTime(QFileDevice::FileModificationTime)};
}

void AddressListWindow::OpenModal() {
  // A conversion or another program may have replaced the work file since the list was read: the
  // list would then show people that a double-click no longer finds on their lines.
  if (const Stamp now = WorkFileStamp(); now.size >= 0 && now != loaded_) LoadAddressList();
  exec();
}

void AddressListWindow::LoadAddressList() {
  if (running()) return;
  Run run(this);
  WindowFileUser user;
  BusyWindow busy(this);
  const Stamp stamp = WorkFileStamp();
  const AddressListLines read = LoadAddressListLines(WorkFilePath(), user);
  if (!read.ok) return;
  ui_->List1->clear();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(read.lines.size()));
  for (const Text& l : read.lines) lines << Q(l);
  ui_->List1->addItems(lines);
  loaded_ = stamp;
  overLimit_ = read.overLimit;
}

void AddressListWindow::ReadAddressBook() {
  if (running()) return;
  const QString source = app::ChooseFile({.title = rememberedName_, .filter = Q(kImportFileFilter)});
  if (source.isEmpty()) return;
  {
    Run run(this);
    BusyWindow busy(this);
    WindowFileUser user;
    ImportCsvAddressBook(LocalPath(source), WorkFilePath(), user);
  }
  LoadAddressList();
}

void AddressListWindow::ExportAddressBook(int format) {
  if (running()) return;
  const ExportChoice* choice = nullptr;
  for (const ExportChoice& c : kExportChoices)
    if (static_cast<int>(c.format) == format) choice = &c;
  if (!choice) return;
  const QString target =
      app::ChooseFile({.openNotSave = false,
                       .initialName = QStringLiteral("roviva.") + QString::fromLatin1(choice->extension),
                       .filter = QString::fromUtf8(choice->filter),
                       .defaultExtension = QString::fromLatin1(choice->extension)});
  if (target.isEmpty()) return;
  Run run(this);
  BusyWindow busy(this);
  WindowFileUser user;
  std::size_t count = 0;
  if (ExportBook(WorkFilePath(), choice->format, LocalPath(target), user, &count))
    Tell(Decimal(count) + U"人を書き出しました(" + target.toStdU32String() + U")");
}

void AddressListWindow::TakeSelectedEntry() {
  if (running()) return;
  rememberedName_ = QString::fromLatin1(kWorkFileName);
  if (app::FileExists(QString::fromLatin1(kWorkFileName).toStdU32String()).empty() || ui_->List1->count() == 0) {
    Tell(kWorkFileMissing);
    return;
  }
  const int row = ui_->List1->currentItem() && ui_->List1->currentItem()->isSelected() ? ui_->List1->currentRow() : -1;
  // The notice line after the 500th person stands for nobody, like the heading.
  const bool notice = overLimit_ && row == ui_->List1->count() - 1;
  if (row <= 0 || notice) {
    Tell(kChoosePerson);
    return;
  }
  if (WorkFileStamp() != loaded_) {
    // The lines shown are no longer those of the file: show the new ones and let the user choose again.
    LoadAddressList();
    Tell(kChoosePerson);
    return;
  }
  std::optional<PersonEntry> person;
  {
    Run run(this);
    BusyWindow busy(this);
    person = ReadPersonEntry(WorkFilePath(), static_cast<std::size_t>(row));
  }
  if (!person) {
    Tell(kWorkFileMissing);
    return;
  }
  if (target_)
    target_->SetRecipient({Q(person->zip), Q(person->address1), Q(person->address2), Q(person->office), Q(person->name),
                           Q(person->remarks)});
  accept();
}

void AddressListWindow::FitList() {
  QListWidget* l = ui_->List1;
  const int left = l->x();
  const int top = l->y();
  l->setGeometry(left, top, std::max(0, width() - 2 * left), std::max(0, height() - top));
  // The back button keeps its distance from the right edge; at its designed place a window at the
  // minimum width would cut it off.
  QPushButton* back = ui_->cmd_cancel;
  back->move(width() - kBackButtonRightMargin - back->width(), back->y());
}

void AddressListWindow::resizeEvent(QResizeEvent* event) {
  RunningDialog::resizeEvent(event);
  FitList();
}

}  // namespace roviva::addressfiles
