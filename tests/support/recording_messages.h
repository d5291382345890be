// A message service for tests: records every message and answers every question with a preset reply.
#pragma once

#include <QList>
#include <QStringList>

#include "gui/platform/message_service.h"

namespace roviva::gui {

// Records messages instead of showing them, answering questions with a preset reply.
class RecordingMessages : public MessageService {
 public:
  void Show(const QString& text, MessageIcon icon = MessageIcon::None) override {
    shown << text;
    icons << icon;
  }
  bool AskOkCancel(const QString& text, bool, MessageIcon icon = MessageIcon::None) override {
    shown << text;
    icons << icon;
    return replies.isEmpty() ? reply : replies.takeFirst();
  }
  int AskChoice(const QString& text, const QStringList& buttons, int, int, MessageIcon icon) override {
    shown << text;
    icons << icon;
    choices << buttons;
    return choiceReplies.isEmpty() ? choice : choiceReplies.takeFirst();
  }
  QStringList shown;
  QList<MessageIcon> icons;
  QList<QStringList> choices;  // the buttons of each AskChoice
  bool reply = true;
  QList<bool> replies;       // the answers of the next questions, in turn; then reply
  int choice = 0;            // the button AskChoice answers
  QList<int> choiceReplies;  // the buttons of the next AskChoice calls, in turn; then choice
};

}  // namespace roviva::gui
