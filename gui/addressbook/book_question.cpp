#include "gui/addressbook/book_question.h"

#include <QStringList>

#include "gui/platform/message_service.h"

namespace roviva::addressfiles {

std::optional<BookMode> AskHowToWriteBook(const std::string& workFile) {
  if (!WorkFileHoldsPeople(workFile)) return BookMode::Replace;
  const QStringList buttons{QString::fromUtf16(kReplaceButton), QString::fromUtf16(kAppendButton),
                            QString::fromUtf16(kCancelButton)};
  // Appending loses nothing, so it is what Enter answers.
  switch (app::Messages().AskChoice(QString::fromUtf16(kBookQuestion), buttons, 1, 2, app::MessageIcon::Question)) {
    case 0:
      return BookMode::Replace;
    case 1:
      return BookMode::Append;
    default:
      return std::nullopt;
  }
}

}  // namespace roviva::addressfiles
