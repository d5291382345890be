// The main window and the address book: the recipient as a person, taken from and written to the book.
#include "gui/main/main_window.h"
#include "gui/main/main_window_internal.h"

#include "core/addressbook/book.h"
#include "core/addressbook/work_file.h"
#include "core/layout/postcard_input.h"
#include "core/text/lines.h"
#include "gui/addressbook/file_user_window.h"
#include "gui/platform/message_service.h"
#include "ui_main_window.h"

namespace roviva::gui {
using text::Text;
using text::TextView;
using window::Q;
using window::T;
using window::Trimmed;

addressbook::Contact MainWindow::RecipientContact() const {
  addressbook::Contact c;
  c.zip() = T(ui_->Txt_Zip->text());
  c.address1() = T(ui_->Txt_Address_0->text());
  c.address2() = T(ui_->Txt_Address_1->text());
  c.office() = T(ui_->Txt_office->text());
  c.name() = T(ui_->Txt_Name->text());
  c.honorific = T(ui_->Cmb_sama->currentText());
  return c;
}

layout::PostcardInput MainWindow::PostcardContents() const {
  layout::PostcardInput in;
  const addressbook::Contact recipient = RecipientContact();
  // The honorific is the list's text as it stands: an emptied list prints the name alone.
  in.SetRecipient(recipient, recipient.honorific);
  // Joint names taken from the book keep their honorific (none stored: 様); typed ones take the main one.
  const QStringList joint = JointNames();
  for (std::size_t j = 0; j < in.joint.size(); ++j) {
    const auto k = static_cast<qsizetype>(j);
    in.joint[j] = {};
    if (k >= joint.size()) continue;
    in.joint[j].name = T(joint[k]);
    if (k < jointHonorifics_.size())
      in.joint[j].honorific = jointHonorifics_[k].isEmpty() ? U"様" : T(jointHonorifics_[k]);
  }
  in.font = T(ui_->cmb_font_0->currentText());
  for (std::size_t i = 0; i < colors_.size(); ++i) in.colors[i] = colors_[i]->currentIndex();
  in.sender = ui_->Chk_sasidasi->isChecked();
  in.senderZip = T(ui_->txt_S_zip->text());
  in.senderAddress = {T(ui_->txt_S_address_0->text()), T(ui_->txt_S_address_1->text())};
  in.senderName = T(ui_->txt_S_name->text());
  return in;
}

void MainWindow::SetRecipient(const Recipient& r) {
  honorificPicked_ = false;
  ui_->Txt_Zip->setText(r.zip);
  ui_->Txt_Address_0->setText(r.address1);
  ui_->Txt_Address_1->setText(r.address2);
  ui_->Txt_office->setText(r.office);
  ui_->Txt_Name->setText(r.name);
  ui_->txt_biko->setPlainText(ForDisplay(r.remarks));
  FollowHonorific();
  if (!r.honorific.isEmpty()) {
    // The person's own honorific stands as if the user had picked it.
    ui_->Cmb_sama->setCurrentText(r.honorific);
    honorificPicked_ = true;
  }
  ui_->txt_joint->setPlainText(
      r.joint.mid(0, static_cast<qsizetype>(addressbook::kJointNames)).join(QLatin1Char('\n')));
  jointHonorifics_ = r.jointHonorifics;
  origin_ = r.origin;
}

void MainWindow::ClearRecipient() {
  origin_.reset();  // a recipient of its own, no longer the book's person
  jointHonorifics_.clear();
  honorificPicked_ = false;
  for (QLineEdit* box : {ui_->Txt_Zip, ui_->Txt_Address_0, ui_->Txt_Address_1, ui_->Txt_office, ui_->Txt_Name})
    box->clear();
  ui_->txt_biko->clear();
  ui_->txt_joint->clear();
}

void MainWindow::NewRecipient() {
  ClearRecipient();
  ui_->Txt_Zip->setFocus(Qt::OtherFocusReason);
}

void MainWindow::FollowHonorific() {
  if (honorificPicked_) return;
  addressbook::Contact c;
  c.name() = Trimmed(ui_->Txt_Name);
  c.office() = Trimmed(ui_->Txt_office);
  // An empty card keeps what the box shows until a recipient is typed.
  if (c.name().empty() && c.office().empty()) return;
  const QString h = Q(addressbook::EffectiveHonorific(c));
  if (ui_->Cmb_sama->currentText() == h) return;
  const int i = ui_->Cmb_sama->findText(h);
  if (i >= 0)
    ui_->Cmb_sama->setCurrentIndex(i);
  else
    ui_->Cmb_sama->setEditText(h);
}

QStringList MainWindow::JointNames() const {
  QStringList names;
  for (const QString& line : ui_->txt_joint->toPlainText().split(QLatin1Char('\n'))) {
    const QString name = Q(text::Trim(text::FromOutside(T(line))));
    if (!name.isEmpty() && names.size() < static_cast<qsizetype>(addressbook::kJointNames)) names << name;
  }
  return names;
}

void MainWindow::RegisterRecipient() {
  addressbook::AddressBook book;
  // A missing book is an empty one, made by the first person registered.
  if (const error::Result<void> opened = book.Open(gui::WorkFilePath(context_));
      !opened && opened.error().code != error::Code::Missing) {
    Messages().Show(QStringLiteral("住所録を読めませんでした。\r\n") + QString::fromStdString(opened.error().why),
                    MessageIcon::Exclamation);
    return;
  }
  addressbook::Contact c;
  std::optional<std::size_t> at;
  // The person taken is written over only while the book still holds them as they were.
  if (origin_ && origin_->person < book.size() && book.Person(origin_->person) == origin_->contact) {
    const QString who = Q(origin_->contact.name().empty() ? origin_->contact.office() : origin_->contact.name());
    // Cancel leaves the person as they are and offers to add the recipient as someone new.
    if (Messages().AskOkCancel(
            QStringLiteral("住所録の「") + who + QStringLiteral("」をこの宛名で書き換えます。\r\nよろしいですか？"),
            false, MessageIcon::Question)) {
      c = origin_->contact;
      at = origin_->person;
    } else if (!Messages().AskOkCancel(QStringLiteral("この宛名を新しい人として住所録に追加しますか？"), true,
                                       MessageIcon::Question)) {
      return;
    }
  }
  auto in = [](const QLineEdit* box) { return text::FromOutside(T(box->text())); };
  c.zip() = in(ui_->Txt_Zip);
  c.address1() = in(ui_->Txt_Address_0);
  c.address2() = in(ui_->Txt_Address_1);
  c.office() = in(ui_->Txt_office);
  c.name() = in(ui_->Txt_Name);
  // The honorific the book would give anyway is not stored, so that it follows the person.
  c.honorific.clear();
  const Text honorific = text::Trim(text::FromOutside(T(ui_->Cmb_sama->currentText())));
  if (honorific != addressbook::EffectiveHonorific(c)) c.honorific = honorific;
  const QStringList joint = JointNames();
  for (std::size_t j = 0; j < addressbook::kJointNames; ++j) {
    const Text name = j < static_cast<std::size_t>(joint.size()) ? T(joint[static_cast<qsizetype>(j)]) : Text();
    Text jointHonorific;
    if (name == c.joint[j].name)
      jointHonorific = c.joint[j].honorific;
    else if (!at && j < static_cast<std::size_t>(jointHonorifics_.size()))
      jointHonorific = T(jointHonorifics_[static_cast<qsizetype>(j)]);
    c.joint[j] = {name, jointHonorific};
  }
  std::size_t person = at.value_or(0);
  error::Result<void> s = error::Ok();
  if (at) {
    s = book.Set(person, c);
  } else {
    const error::Result<std::size_t> added = book.Add(c);
    s = error::OutcomeOf(added);
    person = added.value_or(0);
  }
  if (!s) {
    Messages().Show(QStringLiteral("住所録に書き込めませんでした。\r\n") + QString::fromStdString(s.error().why),
                    MessageIcon::Exclamation);
    return;
  }
  origin_ = RecipientOrigin{person, book.Person(person)};
  QString done = at ? QStringLiteral("住所録を書き換えました。") : QStringLiteral("住所録に追加しました。");
  if (book.turnedUtf8()) done += QStringLiteral("\r\n") + Q(addressbook::WorkFileUtf8Notice(book.utf8Row()));
  Messages().Show(done, MessageIcon::Information);
}

}  // namespace roviva::gui
