// The questions asked before a new address book is written over a work file that holds people, and
// before an append brings people the book holds already.
#pragma once

#include <cstddef>
#include <optional>

#include "core/addressbook/duplicates.h"
#include "core/addressbook/work_file.h"

namespace roviva::gui {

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
std::optional<addressbook::BookMode> AskHowToWriteBook(const std::string& workFile);

// Asks, when an append that has read its people finds some of them in the book already, whether to
// leave those out, naming the first ten; returns true for 追加しない (what Enter answers), false when
// nobody is there already or the user wants them twice.
bool AskToLeaveOutAlreadyInBook(const addressbook::CheckedAppend& append);

// Returns the sentence after an append that left out the people already in the book: how many.
text::Text AlreadyInBookLeftOutLine(std::size_t people);

}  // namespace roviva::gui
