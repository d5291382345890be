/*
 * Lets the user pick which group of people gets cards, and shows who would be left out and whose
 * postal code disagrees with the address. The constructor works out every group twice:
 * withAddressless_ keeps the people without an address, and selections_ is what would be printed.
 * Pick stores the choice in picked_ and redraws the texts from it; KeepWithoutAddress rebuilds
 * selections_ and goes through Pick again. Postal codes are compared group by group, when a group
 * is first shown with a dictionary at hand.
 */
#include "gui/addressbook/batch_pick_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/platform/message_service.h"
#include "gui/platform/window_colors.h"

namespace roviva::gui {

BatchPickDialog::BatchPickDialog(const addressbook::AddressBook& book, std::vector<std::uint32_t> selected,
                                 std::vector<std::uint32_t> shown, std::vector<std::uint32_t> marked,
                                 batch::Season season, QWidget* parent)
    : QDialog(parent), book_(book) {
  setWindowTitle(QStringLiteral("まとめて印刷"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QPalette back = palette();
  back.setColor(QPalette::Window, gui::kWindowBack);
  setPalette(back);
  setAutoFillBackground(true);

  const std::vector<std::uint32_t> unsent = batch::PeopleUnsent(book, season);
  const std::vector<std::uint32_t> replies = batch::PeopleToReply(book, season);
  // The index is the BatchPick value, so these lines, the titles and the counts below must keep
  // the same order. People in mourning are taken out of the first five groups; the last consists
  // of them.
  withAddressless_[0] = batch::WithoutMourning(book, selected, season);
  withAddressless_[1] = batch::WithoutMourning(book, shown, season);
  withAddressless_[2] = batch::WithoutMourning(book, marked, season);
  withAddressless_[3] = batch::WithoutMourning(book, unsent, season);
  withAddressless_[4] = batch::WithoutMourning(book, replies, season);
  withAddressless_[5] = batch::SelectMourningCards(book, season);
  for (std::size_t i = 0; i < selections_.size(); ++i)
    selections_[i] = batch::WithoutAddress(book, withAddressless_[i]);
  const QString titles[kBatchPicks] = {QStringLiteral("選択した行の人"),
                                       QStringLiteral("表示している全員"),
                                       QStringLiteral("印刷マークの付いた人"),
                                       QStringLiteral("今年まだ送っていない人"),
                                       QStringLiteral("返礼：受が付いていて送が付いていない人"),
                                       QStringLiteral("寒中見舞い：喪中の人")};
  // For the first five groups these are the sizes before anyone is taken out, so a button can show
  // more than the count label. With 10 selected, 2 in mourning and 1 other without an address, the
  // button says 10 and the label 7.
  const std::size_t asked[kBatchPicks] = {selected.size(), shown.size(),   marked.size(),
                                          unsent.size(),   replies.size(), withAddressless_[5].people.size()};

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("はがきを印刷する人："), this));
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (i == static_cast<std::size_t>(BatchPick::Unsent))
      layout->addWidget(new QLabel(QStringLiteral("%1年の年賀状：").arg(season.year), this));
    buttons_[i] = new QRadioButton(QStringLiteral("%1（%2 人）").arg(titles[i]).arg(asked[i]), this);
    buttons_[i]->setObjectName(QStringLiteral("opt_pick_%1").arg(i));
    layout->addWidget(buttons_[i]);
    // Qt sends clicked for the user's clicks but not for setChecked, so the setChecked in Pick
    // does not call Pick again.
    connect(buttons_[i], &QRadioButton::clicked, this, [this, i] { Pick(static_cast<BatchPick>(i)); });
  }
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("lbl_count"));
  layout->addWidget(count_);
  // The people without an address, named; their cards would carry a name alone.
  noAddress_ = new QLabel(this);
  noAddress_->setObjectName(QStringLiteral("lbl_no_address"));
  noAddress_->setWordWrap(true);
  layout->addWidget(noAddress_);
  keep_ = new QCheckBox(QStringLiteral("住所のない人にも印刷する（名前だけのはがき）"), this);
  keep_->setObjectName(QStringLiteral("chk_keep_no_address"));
  layout->addWidget(keep_);
  connect(keep_, &QCheckBox::toggled, this, [this](bool on) { KeepWithoutAddress(on); });
  // The people whose postal code disagrees, and the button that names them.
  auto* zipRow = new QHBoxLayout;
  zipCount_ = new QLabel(this);
  zipCount_->setObjectName(QStringLiteral("lbl_zip_count"));
  show_ = new QPushButton(QStringLiteral("確認…"), this);
  show_->setObjectName(QStringLiteral("cmd_show_zip"));
  // Otherwise Enter would press this button, not the print button, while it has the focus.
  show_->setAutoDefault(false);
  zipRow->addWidget(zipCount_);
  zipRow->addStretch();
  zipRow->addWidget(show_);
  layout->addLayout(zipRow);
  zipCount_->hide();
  show_->hide();
  connect(show_, &QPushButton::clicked, this, [this] { ShowDisagreeing(); });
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

  // Comes last because Pick uses the labels and the print button. A single selected row does not
  // count as a choice: with 1 selected the dialog starts on the marked people, with 3 on the
  // selected ones.
  Pick(selected.size() > 1 ? BatchPick::Selected : BatchPick::Marked);
}

void BatchPickDialog::Pick(BatchPick pick) {
  // Set first, as selection() and the texts below go by it.
  picked_ = pick;
  button(pick)->setChecked(true);
  count_->setText(CountText());
  // A group with nobody left to print cannot be accepted.
  ok_->setEnabled(!selection().people.empty());
  ShowNoAddress();
  ShowZipCount();
}

void BatchPickDialog::KeepWithoutAddress(bool keep) {
  if (keep == keepWithoutAddress_) return;
  keepWithoutAddress_ = keep;
  {
    // Needed when the call does not come from the box itself: the box is brought in line without
    // sending toggled back here.
    const QSignalBlocker quiet(keep_);
    keep_->setChecked(keep);
  }
  // Rebuilt from withAddressless_ each time, so people dropped while the box was off return when
  // it is ticked.
  for (std::size_t i = 0; i < selections_.size(); ++i)
    selections_[i] = keep ? withAddressless_[i] : batch::WithoutAddress(book_, withAddressless_[i]);
  // Empties the counts of every group, not just the one shown, since all selections were rebuilt.
  disagreeing_ = {};  // of other people now
  Pick(picked_);
}

QString BatchPickDialog::NoAddressText() const {
  constexpr int kNamed = 5;
  // Read from the full group, not from selection(), so the text and the box stay visible whether
  // or not the box is ticked.
  const batch::Selection& all = withAddressless_[static_cast<std::size_t>(picked_)];
  QStringList names;
  int count = 0;
  for (const std::uint32_t p : all.people) {
    const addressbook::Contact c = book_.Person(p);
    if (batch::HasAddress(c)) continue;
    // Counts everyone but names the first five: with 7 people, five names are followed by a note
    // of 2 more.
    if (++count <= kNamed) names << QString::fromStdU32String(c.name().empty() ? c.office() : c.name());
  }
  if (count == 0) return {};
  QString text = QStringLiteral("住所のない人が %1 人います：").arg(count) + names.join(QStringLiteral("、"));
  if (count > kNamed) text += QStringLiteral(" ほか %1 人").arg(count - kNamed);
  return text;
}

void BatchPickDialog::ShowNoAddress() {
  if (!keep_) return;  // still being made
  const QString text = NoAddressText();
  noAddress_->setText(text);
  noAddress_->setVisible(!text.isEmpty());
  keep_->setVisible(!text.isEmpty());
}

// Earlier counts belong to the former dictionary and are dropped; the group shown is counted again
// at once. With null nothing is counted and the line stays hidden.
void BatchPickDialog::CheckPostalCodes(const postcode::Dictionary* dictionary) {
  dictionary_ = dictionary;
  disagreeing_ = {};
  ShowZipCount();
}

const std::vector<bookcheck::Finding>& BatchPickDialog::disagreeing() const {
  // Gives the returned reference something lasting to point at while the group has not been
  // counted.
  static const std::vector<bookcheck::Finding> kNone;
  const auto& found = disagreeing_[static_cast<std::size_t>(picked_)];
  return found ? *found : kNone;
}

void BatchPickDialog::ShowZipCount() {
  if (!zipCount_) return;  // still being made
  auto& found = disagreeing_[static_cast<std::size_t>(picked_)];
  if (dictionary_ && !found) {
    // Filled before counting, so a group without disagreements holds an empty list and is not
    // counted again at each visit.
    found.emplace();
    bookcheck::CountDisagreeing(*dictionary_, book_, selection().people, &*found);
  }
  const QString text = ZipText();
  zipCount_->setText(text);
  zipCount_->setVisible(!text.isEmpty());
  show_->setVisible(!text.isEmpty());
}

QString BatchPickDialog::ZipText() const {
  const std::size_t n = disagreeing().size();
  return n == 0 ? QString() : QStringLiteral("郵便番号が住所と合わない人：%1 人").arg(n);
}

void BatchPickDialog::ShowDisagreeing() {
  constexpr std::size_t kNamed = 20;
  const std::vector<bookcheck::Finding>& found = disagreeing();
  if (found.empty()) return;
  QString text = ZipText();
  // Lists at most 20 people; with 23 found, the line after them says 3 more.
  for (std::size_t k = 0; k < found.size() && k < kNamed; ++k)
    text += QStringLiteral("\r\n") + QString::fromStdU32String(bookcheck::FindingLine(book_, found[k]));
  if (found.size() > kNamed) text += QStringLiteral("\r\nほか %1 人").arg(found.size() - kNamed);
  text += QStringLiteral("\r\n\r\n住所録の表で右クリックすると、辞書の郵便番号に直せます。");
  gui::Messages().Show(text, MessageIcon::Information);
}

QString BatchPickDialog::CountText() const {
  const batch::Selection& s = selection();
  QString text = QStringLiteral("はがき %1 人分").arg(s.people.size());
  std::size_t mourning = 0, noAddress = 0;
  // Any reason other than NoAddress is counted as mourning, so a new LeftOutReason would need its
  // own count here. With 2 in mourning and 1 without an address, the text names both numbers as
  // not printed.
  for (const batch::LeftOut& l : s.leftOut) ++(l.reason == batch::LeftOutReason::NoAddress ? noAddress : mourning);
  QStringList out;
  if (mourning > 0) out << QStringLiteral("喪中の %1 人").arg(mourning);
  if (noAddress > 0) out << QStringLiteral("住所のない %1 人").arg(noAddress);
  if (!out.isEmpty())
    text += QStringLiteral("（") + out.join(QStringLiteral("、")) + QStringLiteral("は印刷しません）");
  if (picked_ == BatchPick::MourningCards && !s.people.empty()) text += QStringLiteral("（喪中の人にも印刷します）");
  return text;
}

}  // namespace roviva::gui
