// The question asked before a new address book is written over a work file that holds people.
#pragma once

#include <optional>

#include "core/addressbook/work_file.h"

namespace roviva::addressfiles {

// The question and its buttons: replace, append, cancel.
inline constexpr char16_t kBookQuestion[] =
    u"作業ファイル（roviva.csv）には住所録が入っています。\r\n"
    u"読み込む人で置き換えますか、今の住所録の後ろに追加しますか。\r\n"
    u"\r\n"
    u"置き換える前の住所録は roviva.csv.bak に残します。";
inline constexpr char16_t kReplaceButton[] = u"置き換え";
inline constexpr char16_t kAppendButton[] = u"追加";
inline constexpr char16_t kCancelButton[] = u"キャンセル";

// Returns how to write the new people: Replace without a question when the work file at workFile holds
// nobody, else the user's answer; nothing when the user cancelled.
std::optional<BookMode> AskHowToWriteBook(const std::string& workFile);

}  // namespace roviva::addressfiles
