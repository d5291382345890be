// The refill sizes and the defaults of the refill keys, in the order they are written.
#pragma once

#include <array>
#include <string_view>

namespace roviva::setup::tables {

// One refill size section with its default page geometry (millimetres) and font sizes (points).
struct SizeDefaults {
  std::string_view section;
  int left, width, height, headHeight, dataHeight, footHeight;
  int headFontSize, defaultFontSize, dataFontSize;
};

// clang-format off
inline constexpr std::array<SizeDefaults, 16> kSizeDefaults{{
    {"SIZE_BIBLE",      8,  88, 170,  4,  9, 156, 12,  9,  9},
    {"SIZE_POKET",      8,  70, 125,  4,  9, 112,  9,  8,  7},
    {"SIZE_MINI",       6,  57, 105,  3,  6,  91,  7,  7,  6},
    {"SIZE_NARROW",     8,  74, 170,  4,  9, 156, 12,  9,  9},
    {"SIZE_TECHO8",     8,  81, 140,  8, 13, 126, 12,  9,  9},
    {"SIZE_TECHO82",    8,  76, 140,  8, 13, 126, 12,  9,  9},
    {"SIZE_A6",        10,  95, 148,  4,  9, 134, 12,  9,  9},
    {"SIZE_A5",        12, 140, 190, 10, 17, 186, 18, 10,  9},
    {"SIZE_A4",        17, 200, 292, 18, 26, 281, 15, 13, 13},
    {"SIZE_A3",        10, 290, 400, 32, 52, 400, 30, 24, 24},
    {"SIZE_LETTER",    17, 206, 260, 15, 25, 250, 15, 12, 12},
    {"SIZE_B6",         8, 120, 180,  4,  9, 166, 12,  9,  9},
    {"SIZE_B5",        12, 177, 252, 20, 30, 236, 15, 12, 12},
    {"SIZE_FUSEN_DAI",  1,  75, 128,  1,  5, 120,  9,  8,  8},
    {"SIZE_CARD",       0,  55,  85,  2,  5,  80,  5,  5,  5},
    {"SIZE_CHYO_A4",    0,  72, 200, 12, 22, 196, 12,  9,  9},
}};

// The size names by stored size index (YOUSI); index 16, SIZE_CHYO_B5, has none.
inline constexpr std::array<std::string_view, 17> kSizeNames{
    "バイブル 6穴(約17cm×9cm)", "ポケット 6穴(約12cm×8cm)", "ミニ     5穴(約10cm×6cm)",
    "ナロー   6穴(約17cm×8cm)", "手帳     8穴(約14cm×8cm)", "手帳狭   8穴(約14cm×7cm)",
    "Ａ５     6穴 20穴",        "Ａ６     (A4を4つ折り)",   "Ｂ５     26穴",
    "Ｂ６     ",                "Ａ４     2穴",             "Ａ３     ",
    "Letter   2穴",             "付箋大   (約12cm×8cm)",    "カード   (約8cm×6cm)",
    "４つ折り縦(A4横)",         ""};

// The section of each size index.
inline constexpr std::array<std::string_view, 17> kSizeSections{
    "SIZE_BIBLE", "SIZE_POKET",  "SIZE_MINI", "SIZE_NARROW", "SIZE_TECHO8", "SIZE_TECHO82",
    "SIZE_A5",    "SIZE_A6",     "SIZE_B5",   "SIZE_B6",     "SIZE_A4",     "SIZE_A3",
    "SIZE_LETTER", "SIZE_FUSEN_DAI", "SIZE_CARD", "SIZE_CHYO_A4", "SIZE_CHYO_B5"};

// clang-format on

// The font names of every size section; the general keys and their defaults are in
// core/settings/keys.h.
inline constexpr std::string_view kHeadFontName = "ＭＳ ゴシック";
inline constexpr std::string_view kDefaultFontName = "ＭＳ ゴシック";
inline constexpr std::string_view kDataFontName = "ＭＳ 明朝";

}  // namespace roviva::setup::tables
