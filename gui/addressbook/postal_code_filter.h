// The keys a postal-code box takes: the digits, the hyphen, the space and the editing keys.
#pragma once

#include <QObject>

class QLineEdit;

namespace roviva::gui {

// Returns true when a typed text must be refused by a postal-code box (the caller beeps).
bool RefusedInPostalCode(const QString& typed);

// Refuses, with the system beep, every key a postal-code box does not take; the box parents it.
class PostalCodeFilter : public QObject {
  Q_OBJECT

 public:
  explicit PostalCodeFilter(QLineEdit* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace roviva::gui
