// Every message box of the program goes through one service, titled with the program name; tests
// put a recorder in its place so that nothing waits on a modal box.
#pragma once

#include <QString>
#include <QStringList>

#include "core/error/result.h"
#include "core/settings/settings_file.h"

class QWidget;

namespace roviva::gui {

enum class MessageIcon { None, Information, Exclamation, Question };

// Shows messages and questions to the user.
class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows a message with an OK button.
  virtual void Show(const QString& text, MessageIcon icon = MessageIcon::None) = 0;
  // Asks with OK and Cancel buttons; returns true for OK.
  virtual bool AskOkCancel(const QString& text, bool cancelIsDefault, MessageIcon icon = MessageIcon::None) = 0;
  // Asks with the buttons given, left to right; returns the index of the one pressed, cancelButton
  // for Esc or a closed box.
  virtual int AskChoice(const QString& text, const QStringList& /*buttons*/, int defaultButton, int cancelButton,
                        MessageIcon icon = MessageIcon::Question) {
    return AskOkCancel(text, false, icon) ? defaultButton : cancelButton;
  }
};

// Returns the service in force (message boxes unless a test replaced it).
MessageService& Messages();

// Replaces the service (nullptr restores the message boxes); the caller keeps ownership.
void SetMessageService(MessageService* service);

// Shows an error's message with the exclamation icon.
void ShowError(const error::Error& e);

// Tells the user what a settings write leaves them to know: that it failed, or that the file went
// out in UTF-8; returns whether it was written.
bool TellSettingsWrite(const error::Result<settings::SettingsWritten>& written);

// Returns text with its line ends made CR LF for the core, and back to LF for Qt's boxes.
QString ForDisplay(const QString& text);

}  // namespace roviva::gui
