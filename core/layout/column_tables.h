// Character tables of column breaking: what may not begin or end a column, and the parts of a house
// number that stay together.
#pragma once

#include <string_view>

namespace roviva::layout::tables {

// clang-format off
// No column begins with these: the long-vowel marks, the commas and full stops, small kana, closing
// brackets, the middle dot, colons, marks of exclamation and question, iteration and sound marks, waves.
inline constexpr std::u32string_view kNoColumnHead =
    U"ーｰ、。，．､｡・･：；！？!?,.:;"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿｧｨｩｪｫｬｭｮｯ"
    U"）」』】〕〉》］｝〙〗〛〟’”｠)]}｣﹚﹜﹞"
    U"ゝゞヽヾ々〻゛゜ﾞﾟ～〜‐゠–";

// No column ends with these: opening brackets.
inline constexpr std::u32string_view kNoColumnEnd = U"（「『【〔〈《［｛〘〖〚〝‘“｟([{｢﹙﹛﹝";

// The kanji numerals a house number is written in.
inline constexpr std::u32string_view kKanjiNumerals = U"〇一二三四五六七八九十百千";

// What joins the numbers of a house number (1-2-3, 一｜二, 5の3), where a number stands on each side.
inline constexpr std::u32string_view kNumberJoiners = U"-－‐‑‒–—―ｰー｜・･.．のノﾉ";

// The units that follow a number and stay with it (番地 番 号 丁目 階 条 線 F), by their first character.
inline constexpr std::u32string_view kUnitStarts = U"番号丁階条線FＦ";

// What may follow 号 as part of one word (101号室, 3号館, 2号棟).
inline constexpr std::u32string_view kAfterGo = U"室館棟";
// clang-format on

}  // namespace roviva::layout::tables
