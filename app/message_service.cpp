/*
 * Shows messages and questions through whichever service is current: Qt message boxes by default,
 * or the one given to SetMessageService. RecordingMessages instead stores the texts and gives a
 * preset answer without opening a window.
 */
#include "app/message_service.h"

#include <QApplication>
#include <QMessageBox>

#include "app/program.h"

namespace roviva::app {
namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

class BoxMessages : public MessageService {
 public:
  void Show(const QString& text, MessageIcon icon) override {
    QMessageBox box(ToQt(icon), Title(), ForDisplay(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }
  bool AskOkCancel(const QString& text, bool cancelIsDefault, MessageIcon icon) override {
    QMessageBox box(ToQt(icon), Title(), ForDisplay(text), QMessageBox::Ok | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok);
    // Closing the box with Escape counts as Cancel, so the result is false.
    return box.exec() == QMessageBox::Ok;
  }

 private:
  static QString Title() { return QString::fromStdString(Program().name); }
};

MessageService* current = nullptr;

}  // namespace

MessageService& Messages() {
  static BoxMessages boxes;
  return current ? *current : boxes;
}

// The pointer is kept but not owned: the service must outlive its use here, and null brings the
// message boxes back.
void SetMessageService(MessageService* service) {
  current = service;
}

void RecordingMessages::Show(const QString& text, MessageIcon icon) {
  shown << text;
  icons << icon;
}

// The text is kept as given, without ForDisplay. Like Show, it adds one entry to both lists, so
// equal indexes belong together.
bool RecordingMessages::AskOkCancel(const QString& text, bool, MessageIcon icon) {
  shown << text;
  icons << icon;
  return reply;
}

QString ForDisplay(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

}  // namespace roviva::app
