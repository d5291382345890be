#include "gui/addressbook/person_form.h"

#include "paint/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/addressbook/csv_codec.h"
#include "core/addressbook/honorifics.h"
#include "core/addressbook/season.h"
#include "core/addressbook/work_file.h"
#include "core/text/lines.h"
#include "gui/addressbook/postal_code_filter.h"
#include "gui/platform/message_service.h"

namespace roviva::gui {

namespace {

QString Q(text::TextView t) {
  return paint::ToQString(t);
}

// A list that the mouse wheel changes only once it has the focus: a wheel scrolling the form over it
// scrolls the form and changes nothing.
class FocusedWheelBox : public QComboBox {
 public:
  FocusedWheelBox() { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    if (hasFocus())
      QComboBox::wheelEvent(event);
    else
      event->ignore();  // on to the scrolled form
  }
};

QComboBox* HonorificBox(const text::Text& value, const QString& name) {
  auto* box = new FocusedWheelBox;
  box->setEditable(true);
  // Empty means the default (様, or 御中 for a company); then the honorifics every window offers.
  box->addItem(QString());
  for (const text::TextView h : addressbook::kHonorifics) box->addItem(Q(h));
  box->setCurrentText(Q(value));
  box->setObjectName(name);
  return box;
}

}  // namespace

PersonForm::PersonForm(const addressbook::Contact& c, int season, QWidget* parent)
    : QDialog(parent), base_(c), season_(season), shown_(addressbook::SeasonOf(c, season, season)) {
  setObjectName(QStringLiteral("personForm"));
  setWindowTitle(c.name().empty() ? QStringLiteral("住所録に追加") : QStringLiteral("住所録の編集"));
  auto* inner = new QWidget;
  auto* form = new QFormLayout(inner);
  for (const addressbook::Column col : addressbook::kAllColumns) {
    auto* box = new QLineEdit(Q(c[col]));
    box->setObjectName(QStringLiteral("field_%1").arg(FieldNumber(col)));
    // 〒 and 会社〒 take what the main window's postal-code box takes.
    if (col == addressbook::Column::Zip || col == addressbook::Column::OfficeZip) new PostalCodeFilter(box);
    fields_[static_cast<std::size_t>(col)] = box;
    form->addRow(Q(ColumnHeading(col)), box);
  }
  honorific_ = HonorificBox(c.honorific, QStringLiteral("book_honorific"));
  honorific_->setToolTip(QStringLiteral("空欄: 個人は「様」、会社は「御中」"));
  form->addRow(Q(addressbook::kBookColumnHeadings[0]), honorific_);
  for (std::size_t j = 0; j < addressbook::kJointNames; ++j) {
    joint_[j] = new QLineEdit(Q(c.joint[j].name));
    joint_[j]->setObjectName(QStringLiteral("book_joint_%1").arg(j + 1));
    form->addRow(Q(addressbook::kBookColumnHeadings[1 + 2 * j]), joint_[j]);
    jointHonorific_[j] = HonorificBox(c.joint[j].honorific, QStringLiteral("book_joint_%1_honorific").arg(j + 1));
    form->addRow(Q(addressbook::kBookColumnHeadings[2 + 2 * j]), jointHonorific_[j]);
  }
  print_ = new QCheckBox(QStringLiteral("はがきを出す"));
  print_->setObjectName(QStringLiteral("book_print"));
  print_->setChecked(c.print);
  form->addRow(Q(addressbook::kBookColumnHeadings[7]), print_);
  // The marks of the season: a card went, a card came, in mourning (喪中: no New Year card).
  auto* marks = new QWidget;
  auto* row = new QHBoxLayout(marks);
  row->setContentsMargins(0, 0, 0, 0);
  sent_ = new QCheckBox(QStringLiteral("送った"));
  sent_->setObjectName(QStringLiteral("book_sent"));
  sent_->setChecked(shown_.sent);
  received_ = new QCheckBox(QStringLiteral("届いた"));
  received_->setObjectName(QStringLiteral("book_received"));
  received_->setChecked(shown_.received);
  row->addWidget(sent_);
  row->addWidget(received_);
  row->addStretch();
  form->addRow(Q(addressbook::SeasonHeading(season)), marks);
  mourning_ = new QCheckBox(QStringLiteral("今年は出さない"));
  mourning_->setObjectName(QStringLiteral("book_mourning"));
  mourning_->setChecked(shown_.mourning);
  form->addRow(Q(addressbook::kBookColumnHeadings[8]), mourning_);

  auto* scroll = new QScrollArea;
  scroll->setWidget(inner);
  scroll->setWidgetResizable(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll);
  layout->addWidget(buttons);
  resize(460, 560);
  fields_[static_cast<std::size_t>(addressbook::Column::Name)]->setFocus();
  initial_ = contact();
}

void PersonForm::reject() {
  // Esc, キャンセル and the close button throw typed changes away only when the user says so.
  if (contact() != initial_) {
    const text::Text who = initial_.name().empty() ? initial_.office() : initial_.name();
    const QString question = who.empty()
                                 ? QStringLiteral("入力した内容を保存せずに閉じますか？")
                                 : QStringLiteral("「") + Q(who) + QStringLiteral("」への変更を保存せずに閉じますか？");
    if (!gui::Messages().AskOkCancel(question, true, MessageIcon::Question)) return;
  }
  QDialog::reject();
}

addressbook::Contact PersonForm::contact() const {
  auto in = [](const QString& s) { return text::FromOutside(s.toStdU32String()); };
  addressbook::Contact c = base_;
  for (const addressbook::Column col : addressbook::kAllColumns)
    c[col] = in(fields_[static_cast<std::size_t>(col)]->text());
  c.honorific = text::Trim(in(honorific_->currentText()));
  for (std::size_t j = 0; j < addressbook::kJointNames; ++j) {
    c.joint[j].name = text::Trim(in(joint_[j]->text()));
    c.joint[j].honorific = text::Trim(in(jointHonorific_[j]->currentText()));
  }
  c.print = print_->isChecked();
  // The season's marks are written only when they changed, so an older book's 喪中 stays as it is.
  const addressbook::SeasonMarks marks{season_, sent_->isChecked(), received_->isChecked(), mourning_->isChecked()};
  if (marks != shown_) addressbook::SetSeason(c, marks, season_);
  return c;
}

}  // namespace roviva::gui
