#include "gui/addressbook/book_question.h"

#include <QStringList>

#include "core/addressbook/source_lines.h"
#include "core/text/lines.h"
#include "gui/platform/message_service.h"
#include "paint/qt_text.h"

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

bool AskToLeaveOutAlreadyInBook(const CheckedAppend& append) {
  const std::vector<AlreadyInBook>& already = append.already();
  if (already.empty()) return false;
  constexpr std::size_t kNamed = 10;
  Text question = U"読み込んだ" + Decimal(append.incoming().size()) + U"人のうち" + Decimal(already.size()) +
                  U"人は、すでに住所録にいます（氏名と住所、または氏名と郵便番号が同じ）：";
  for (std::size_t k = 0; k < already.size() && k < kNamed; ++k)
    question += Text(text::kCrLf) + AlreadyInBookLine(append.incoming().Person(already[k].person));
  if (already.size() > kNamed) question += Text(text::kCrLf) + U"ほか" + Decimal(already.size() - kNamed) + U"人";
  question +=
      Text(text::kCrLf) + Text(text::kCrLf) + U"この" + Decimal(already.size()) + U"人は追加しないでおきますか？";
  return app::Messages().AskChoice(qt::ToQString(question), {QStringLiteral("追加しない"), QStringLiteral("追加する")},
                                   0, 1, app::MessageIcon::Question) == 0;
}

Text AlreadyInBookLeftOutLine(std::size_t people) {
  return U"すでに住所録にいた" + Decimal(people) + U"人は追加していません。";
}

}  // namespace roviva::addressfiles
