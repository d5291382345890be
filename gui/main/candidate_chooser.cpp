#include "gui/main/candidate_chooser.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <QCoreApplication>

namespace roviva::gui {

CandidateChooser::CandidateChooser(const QString& prompt, const QStringList& lines, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("rvzip_ch"));
  setWindowTitle(QCoreApplication::applicationName());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(prompt, this));
  list_->setObjectName(QStringLiteral("lst_candidates"));
  list_->addItems(lines);
  list_->setCurrentRow(0);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
  // Wide enough for a long address on one line, but never wider than the screen allows.
  resize(std::min(640, 40 + list_->sizeHintForColumn(0)), std::min(400, 120 + 24 * static_cast<int>(lines.size())));
}

int CandidateChooser::chosen() const {
  return list_->currentRow();
}

int ChooseCandidate(QWidget* parent, const QString& prompt, const QStringList& lines) {
  CandidateChooser chooser(prompt, lines, parent);
  // A loop of its own rather than exec(): showing the box may already run events, and an answer
  // given then must not leave a loop waiting for a box that is gone.
  chooser.setModal(true);
  QEventLoop loop;
  bool answered = false;
  QObject::connect(&chooser, &QDialog::finished, &loop, [&] {
    answered = true;
    loop.quit();
  });
  chooser.show();
  if (!answered) loop.exec(QEventLoop::DialogExec);
  return chooser.result() == QDialog::Accepted ? chooser.chosen() : -1;
}

}  // namespace roviva::gui
