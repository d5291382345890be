#include "gui/addressbook/book_question.h"

#include <QStringList>

#include "core/addressbook/source_lines.h"
#include "core/text/lines.h"
#include "gui/platform/message_service.h"
#include "paint/qt_text.h"

namespace roviva::gui {

std::optional<addressbook::BookMode> AskHowToWriteBook(const std::string& workFile) {
  if (!addressbook::WorkFileHoldsPeople(workFile)) return addressbook::BookMode::Replace;
  const QStringList buttons{QString::fromUtf16(kReplaceButton), QString::fromUtf16(kAppendButton),
                            QString::fromUtf16(kCancelButton)};
  // Appending loses nothing, so it is what Enter answers.
  switch (gui::Messages().AskChoice(QString::fromUtf16(kBookQuestion), buttons, 1, 2, MessageIcon::Question)) {
    case 0:
      return addressbook::BookMode::Replace;
    case 1:
      return addressbook::BookMode::Append;
    default:
      return std::nullopt;
  }
}

bool AskToLeaveOutAlreadyInBook(const addressbook::CheckedAppend& append) {
  const std::vector<addressbook::AlreadyInBook>& already = append.already();
  if (already.empty()) return false;
  constexpr std::size_t kNamed = 10;
  text::Text question = U"読み込んだ" + addressbook::Decimal(append.incoming().size()) + U"人のうち" +
                        addressbook::Decimal(already.size()) +
                        U"人は、すでに住所録にいます（氏名と住所、または氏名と郵便番号が同じ）：";
  for (std::size_t k = 0; k < already.size() && k < kNamed; ++k)
    question += text::Text(text::kCrLf) + addressbook::AlreadyInBookLine(append.incoming().Person(already[k].person));
  if (already.size() > kNamed)
    question += text::Text(text::kCrLf) + U"ほか" + addressbook::Decimal(already.size() - kNamed) + U"人";
  question += text::Text(text::kCrLf) + text::Text(text::kCrLf) + U"この" + addressbook::Decimal(already.size()) +
              U"人は追加しないでおきますか？";
  return gui::Messages().AskChoice(paint::ToQString(question),
                                   {QStringLiteral("追加しない"), QStringLiteral("追加する")}, 0, 1,
                                   MessageIcon::Question) == 0;
}

text::Text AlreadyInBookLeftOutLine(std::size_t people) {
  return U"すでに住所録にいた" + addressbook::Decimal(people) + U"人は追加していません。";
}

}  // namespace roviva::gui
