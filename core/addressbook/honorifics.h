// The honorifics every window offers, and the rule that tells a company's card from a person's.
#pragma once

#include <array>

#include "core/text/text.h"

namespace roviva::addressbook {

// The honorifics the lists of every window offer, in their order; a box takes any other too.
inline constexpr std::array<text::TextView, 6> kHonorifics = {U"様", U"御中", U"殿", U"先生", U"くん", U"ちゃん"};

// Returns true when a name is that of a company or another body rather than a person's (株式会社○○,
// ○○法人, ㈱○○, ○○大学): handsets keep such cards with the company as the name and no company.
bool NamesABody(text::TextView name);

}  // namespace roviva::addressbook
