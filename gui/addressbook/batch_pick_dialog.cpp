/*
 * Offers three groups of people to print cards for and shows how many cards the chosen one makes.
 * The constructor filters each group once and stores the results in BatchPick order, so one number
 * finds a group's title, button and people. Clicks and the first choice both go through Pick,
 * which keeps the checked button, the count line and the print button in step.
 */
#include "gui/addressbook/batch_pick_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/platform/window_colors.h"

namespace roviva::addressfiles {

BatchPickDialog::BatchPickDialog(const AddressBook& book, std::vector<std::uint32_t> selected,
                                 std::vector<std::uint32_t> shown, std::vector<std::uint32_t> marked, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("まとめて印刷"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QPalette back = palette();
  back.setColor(QPalette::Window, app::kWindowBack);
  setPalette(back);
  setAutoFillBackground(true);

  selections_[0] = batch::WithoutMourning(book, selected);
  selections_[1] = batch::WithoutMourning(book, shown);
  selections_[2] = batch::WithoutMourning(book, marked);
  const QString titles[3] = {QStringLiteral("選択した行の人"), QStringLiteral("表示している全員"),
                             QStringLiteral("印刷マークの付いた人")};
  // Sizes before the filter: with five marked people, one of them in mourning, the button says 5
  // while the count line says 4 and names the 1 left out.
  const std::size_t asked[3] = {selected.size(), shown.size(), marked.size()};

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("はがきを印刷する人："), this));
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i] = new QRadioButton(QStringLiteral("%1（%2 人）").arg(titles[i]).arg(asked[i]), this);
    buttons_[i]->setObjectName(QStringLiteral("opt_pick_%1").arg(i));
    layout->addWidget(buttons_[i]);
    // clicked comes from the user's click and not from setChecked, so Pick can check the button
    // without being called again.
    connect(buttons_[i], &QRadioButton::clicked, this, [this, i] { Pick(static_cast<BatchPick>(i)); });
  }
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("lbl_count"));
  layout->addWidget(count_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok_ = new QPushButton(QStringLiteral("印刷…"), this);
  ok_->setObjectName(QStringLiteral("cmd_ok"));
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("cmd_cancel"));
  row->addWidget(ok_);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Must come last, since Pick uses the buttons, count_ and ok_. One selected row still starts on
  // the marked people; two start on the selection.
  Pick(selected.size() > 1 ? BatchPick::Selected : BatchPick::Marked);
}

void BatchPickDialog::Pick(BatchPick pick) {
  picked_ = pick;
  button(pick)->setChecked(true);
  count_->setText(CountText());
  // A group that is empty, or wholly in mourning, cannot be accepted.
  ok_->setEnabled(!selection().people.empty());
}

QString BatchPickDialog::CountText() const {
  const batch::Selection& s = selection();
  QString text = QStringLiteral("はがき %1 人分").arg(s.people.size());
  if (!s.leftOut.empty()) text += QStringLiteral("（喪中の %1 人は印刷しません）").arg(s.leftOut.size());
  return text;
}

}  // namespace roviva::addressfiles
