/*
 * Brings CSV files into the work file, reloads the window from it and exports it. Imports write to
 * the file on disk, not to the model, so LoadAddressList runs afterwards to show the result.
 * ReadAddressBook asks for the file and the mode, replaces the book itself and leaves appending to
 * AppendAddressBook, which reads, asks about people already held and then writes.
 */
#include "gui/addressbook/address_list_window.h"

#include <QFileInfo>

#include "core/addressbook/address_list.h"
#include "core/addressbook/book_export.h"
#include "core/addressbook/csv_import.h"
#include "core/addressbook/duplicates.h"
#include "core/addressbook/source_lines.h"
#include "core/setup/import_choices.h"
#include "gui/addressbook/address_list_window_internal.h"
#include "gui/addressbook/book_model.h"
#include "gui/addressbook/book_question.h"
#include "gui/addressbook/file_user_window.h"
#include "gui/platform/file_dialog.h"
#include "gui/platform/message_service.h"
#include "paint/qt_text.h"

namespace roviva::gui {

using address_list::ExportChoice;
using address_list::kExportChoices;
using address_list::Q;
using address_list::Tell;

void AddressListWindow::LoadAddressList() {
  if (running()) return;
  Run run(this);
  BusyWindow busy(this);
  // The worker reads the book that Open is about to refill. The answer is not needed, because
  // WantCheck below asks for a new check either way.
  PauseCheck();
  const error::Result<void> opened = model_->Open(WorkFilePath(context_));
  WantCheck();
  ApplyFilter();
  ShowSeasons();
  // Looked at only after the filter and the seasons are refreshed, so the window matches the model
  // even when opening failed.
  if (!opened) {
    Tell(addressbook::kWorkFileMissing);
    return;
  }
  if (!model_->book().badLines().empty())
    gui::Messages().Show(Q(addressbook::BadLinesMessage(model_->book().badLines())));
}

void AddressListWindow::ReadAddressBook() {
  if (running()) return;
  const QString source = gui::ChooseFile({.title = rememberedName_,
                                          .filter = Q(addressbook::kImportFileFilter),
                                          .currentIsHidden = context_.places.installed});
  if (source.isEmpty()) return;
  // Both questions come before any writing; cancelling either leaves the work file as it was.
  const std::optional<addressbook::BookMode> mode = AskHowToWriteBook(WorkFilePath(context_));
  if (!mode) return;
  const QString name = QFileInfo(source).fileName();
  if (*mode == addressbook::BookMode::Append) {
    AppendAddressBook(source);
    return;
  }
  // The lambda ends the guards' lives before LoadAddressList, which does nothing while running()
  // is true.
  const addressbook::ImportResult result = [&] {
    Run run(this);
    BusyWindow busy(this);
    WindowFileUser user;
    return ImportCsvAddressBook(LocalPath(source), WorkFilePath(context_), user,
                                setup::ImportOptionsOf(context_, *mode));
  }();
  // Reloads before the result is looked at, so the table follows the file after a failed import
  // too.
  LoadAddressList();
  if (!result || result->end != addressbook::ImportEnd::Replaced) return;  // the user was told why
  lastChange_ = QStringLiteral("「") + name + QStringLiteral("」の読み込み");
  Tell(U"「" + paint::FromQString(name) + U"」から" + addressbook::Decimal(result->rows) + U"人を読み込みました。");
}

void AddressListWindow::AppendAddressBook(const QString& source) {
  const text::Text name = paint::FromQString(QFileInfo(source).fileName());
  // One object serves both steps: Read takes in the file, and Append later writes what was read.
  // The question to the user falls between them, outside the busy scopes.
  addressbook::CheckedAppend append(LocalPath(source), WorkFilePath(context_),
                                    setup::ImportOptionsOf(context_, addressbook::BookMode::Append));
  const addressbook::ImportResult read = [&] {
    Run run(this);
    BusyWindow busy(this);
    WindowFileUser user;
    return append.Read(user);
  }();
  if (!read || read->end != addressbook::ImportEnd::Replaced) {
    LoadAddressList();
    return;
  }
  // People the book holds already are named, and left out unless the user wants them twice.
  const bool leaveOut = AskToLeaveOutAlreadyInBook(append);
  const std::size_t already = append.already().size();
  const addressbook::ImportResult done = [&] {
    Run run(this);
    BusyWindow busy(this);
    WindowFileUser user;
    return append.Append(leaveOut, user);
  }();
  LoadAddressList();
  if (done && done->end == addressbook::ImportEnd::NothingNew) {
    Tell(U"「" + name + U"」から" + addressbook::Decimal(read->rows) +
         U"人を読み込みましたが、全員すでに住所録にいるため、" + U"誰も追加していません。");
    return;
  }
  if (!done) return;
  lastChange_ = QStringLiteral("「") + Q(name) + QStringLiteral("」の読み込み");
  // Two counts are told: the people read from the file and those added. With 10 read and 3 left
  // out, it says 10 and 7.
  text::Text told = U"「" + name + U"」から" + addressbook::Decimal(read->rows) + U"人を読み込み、住所録に" +
                    addressbook::Decimal(done->rows) + U"人を追加しました。";
  if (leaveOut) told += AlreadyInBookLeftOutLine(already);
  Tell(told);
}

// The format arrives as the enum's number and is looked up in kExportChoices; an unknown number
// does nothing. The loop variable is a reference, so the pointer kept is to the table's entry and
// outlives the loop.
void AddressListWindow::ExportAddressBook(int format) {
  if (running()) return;
  const ExportChoice* choice = nullptr;
  for (const ExportChoice& c : kExportChoices)
    if (static_cast<int>(c.format) == format) choice = &c;
  if (!choice) return;
  const QString target =
      gui::ChooseFile({.openNotSave = false,
                       .initialName = QStringLiteral("roviva.") + QString::fromLatin1(choice->extension),
                       .filter = QString::fromUtf8(choice->filter),
                       .defaultExtension = QString::fromLatin1(choice->extension),
                       .currentIsHidden = context_.places.installed});
  if (target.isEmpty()) return;
  // The guards start only after the file dialog has closed. The export takes the work file's path,
  // not the model's book.
  Run run(this);
  BusyWindow busy(this);
  WindowFileUser user;
  if (const error::Result<std::size_t> count =
          addressbook::ExportBook(WorkFilePath(context_), choice->format, LocalPath(target), user))
    Tell(addressbook::Decimal(*count) + U"人を書き出しました(" + target.toStdU32String() + U")");
}

}  // namespace roviva::gui
