// The width-conversion tables of the import, position for position.
#pragma once

#include "core/text/text.h"

namespace roviva::addressfiles {

// clang-format off
// Full-width ASCII and the half-width characters at the same positions.
inline constexpr text::TextView kHalfWidthAscii =
    U" 1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-/*+@~=()";
inline constexpr text::TextView kFullWidthAscii =
    U"　１２３４５６７８９０ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ－／＊＋＠￣＝（）";

// Full-width katakana and punctuation and their half-width forms.
inline constexpr text::TextView kHalfWidthKatakana =
    U"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｯｬｰ､｡･";
inline constexpr text::TextView kFullWidthKatakana =
    U"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンァィゥェォッャー、。・";

// Voiced and semi-voiced katakana, aligned with the first thirty of kFullWidthKatakana; the fillers
// are ideographic spaces, which the ASCII table has already taken, so they never match.
inline constexpr text::TextView kVoicedKatakana = U"　　　　　ガギグゲゴザジズゼゾダヂヅデド　　　　　バビブベボ";
inline constexpr text::TextView kSemiVoicedKatakana = U"　　　　　　　　　　　　　　　　　　　　　　　　　パピプペポ";

// Full-width digits and marks of telephone numbers and postal codes, and their ASCII forms.
inline constexpr text::TextView kWideDigitMarks = U"／＃＊０１２３４５６７８９ー－（）　";
inline constexpr text::TextView kNarrowDigitMarks = U"/#*0123456789--() ";
// clang-format on

static_assert(kHalfWidthAscii.size() == kFullWidthAscii.size());
static_assert(kHalfWidthKatakana.size() == kFullWidthKatakana.size());
static_assert(kVoicedKatakana.size() == 30 && kSemiVoicedKatakana.size() == 30);
static_assert(kWideDigitMarks.size() == 18 && kNarrowDigitMarks.size() == 18);

}  // namespace roviva::addressfiles
