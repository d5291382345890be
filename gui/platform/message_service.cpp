#include "gui/platform/message_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

namespace roviva::gui {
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
    return box.exec() == QMessageBox::Ok;
  }
  int AskChoice(const QString& text, const QStringList& buttons, int defaultButton, int cancelButton,
                MessageIcon icon) override {
    QMessageBox box(ToQt(icon), Title(), ForDisplay(text), QMessageBox::NoButton, QApplication::activeWindow());
    QList<QAbstractButton*> made;
    for (qsizetype i = 0; i < buttons.size(); ++i)
      made << box.addButton(buttons[i], i == cancelButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    if (defaultButton >= 0 && defaultButton < made.size())
      box.setDefaultButton(qobject_cast<QPushButton*>(made[defaultButton]));
    if (cancelButton >= 0 && cancelButton < made.size()) box.setEscapeButton(made[cancelButton]);
    box.exec();
    const qsizetype pressed = made.indexOf(box.clickedButton());
    return pressed >= 0 ? static_cast<int>(pressed) : cancelButton;
  }

 private:
  // The front end names the application after the executable, the program's name.
  static QString Title() { return QCoreApplication::applicationName(); }
};

// Appends every message to a file instead of showing it (ROVIVA_MESSAGE_LOG=FILE), so that a
// whole-program test can see what the user would have been told; questions are answered OK.
class LogMessages : public MessageService {
 public:
  explicit LogMessages(QString path) : path_(std::move(path)) {}
  void Show(const QString& text, MessageIcon) override { Append(text); }
  bool AskOkCancel(const QString& text, bool, MessageIcon) override {
    Append(text);
    return true;
  }

 private:
  void Append(const QString& text) {
    QFile f(path_);
    if (f.open(QIODevice::Append | QIODevice::WriteOnly)) f.write((ForDisplay(text) + QLatin1Char('\n')).toUtf8());
  }
  QString path_;
};

MessageService* current = nullptr;

}  // namespace

MessageService& Messages() {
  static BoxMessages boxes;
  static const QString logPath = qEnvironmentVariable("ROVIVA_MESSAGE_LOG");
  static LogMessages log(logPath);
  if (current) return *current;
  return logPath.isEmpty() ? static_cast<MessageService&>(boxes) : log;
}

void SetMessageService(MessageService* service) {
  current = service;
}

void ShowError(const error::Error& e) {
  Messages().Show(QString::fromStdU32String(e.message), MessageIcon::Exclamation);
}

bool TellSettingsWrite(const error::Result<settings::SettingsWritten>& written) {
  if (!written) {
    ShowError(written.error());
    return false;
  }
  if (written->turnedUtf8)
    Messages().Show(QString::fromStdU32String(text::Text(settings::kSettingsUtf8Notice)), MessageIcon::Information);
  return true;
}

QString ForDisplay(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

}  // namespace roviva::gui
