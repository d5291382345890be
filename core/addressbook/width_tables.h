// The digits and marks of telephone numbers and postal codes that the import narrows.
#pragma once

#include "core/text/text.h"

namespace roviva::addressbook {

// clang-format off
// Full-width digits and marks of telephone numbers and postal codes, and their ASCII forms; the
// long-vowel mark stands for a hyphen there.
inline constexpr text::TextView kWideDigitMarks = U"／＃＊０１２３４５６７８９ー－（）　";
inline constexpr text::TextView kNarrowDigitMarks = U"/#*0123456789--() ";
// clang-format on

static_assert(kWideDigitMarks.size() == 18 && kNarrowDigitMarks.size() == 18);

}  // namespace roviva::addressbook
