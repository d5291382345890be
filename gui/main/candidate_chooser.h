// The small chooser of the postal-code lookup: several towns of one code, or several codes of one
// address, and the user takes one.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace roviva::gui {

class CandidateChooser : public QDialog {
  Q_OBJECT

 public:
  // One line a candidate; the first is chosen until another is.
  CandidateChooser(const QString& prompt, const QStringList& lines, QWidget* parent = nullptr);

  // The row chosen, or -1 when none is.
  int chosen() const;
  QListWidget* list() const { return list_; }

 private:
  QListWidget* list_;
};

// Shows the chooser modally; returns the row taken, or -1 when the user cancelled.
int ChooseCandidate(QWidget* parent, const QString& prompt, const QStringList& lines);

}  // namespace roviva::gui
