// Every section and key of the settings file that the program reads or writes, and the defaults it
// writes, in one place. Names are matched without regard to case; the order of kDefaults is the order
// the defaults are written in.
#pragma once

#include <array>

#include "core/text/text.h"

namespace roviva::settings {

using text::TextView;

// Sections. The empty name is the general section, named after the program.
inline constexpr TextView kGeneral = U"";
inline constexpr TextView kSender = U"RVPOST";
inline constexpr TextView kCardLayout = U"RVPOST_CARD";
inline constexpr TextView kL4Layout = U"RVPOST_L4";
inline constexpr TextView kL3Layout = U"RVPOST_L3";
inline constexpr std::array<TextView, 3> kLayoutSections{kCardLayout, kL4Layout, kL3Layout};

// General keys.
inline constexpr TextView kVersion = U"VERSION";
inline constexpr TextView kWindowX = U"X";  // left edge of the main window, twips
inline constexpr TextView kWindowY = U"Y";  // top edge, twips
// The order of the address book window: "file", "kana" or "zip".
inline constexpr TextView kBookSort = U"BOOK_SORT";
// The New Year season the book window and the batches work on ("2027"); empty or missing: the coming
// New Year (from October the next year's).
inline constexpr TextView kSeason = U"SEASON";
// The printer the last batch of cards went to, where the printer box of the next batch starts; empty or
// missing: the PDF file (the last batch went into one, or no batch went to a printer yet).
inline constexpr TextView kBatchPrinter = U"BATCH_PRINTER";
// "1": the import joins the parts of an address (prefecture, city, street) with a blank between them,
// as separate columns are; empty or "0": Japanese parts as one run. Stored work files are read as
// they are, whatever it says.
inline constexpr TextView kAddressPartsBlank = U"ADDRESS_PARTS_BLANK";
// The refill key whose stored value survives a rewrite of the defaults.
inline constexpr TextView kFootDown = U"FOOT_DOWN";
// The files of the postal-code dictionary, separated by ";"; empty: the default files.
inline constexpr TextView kPostcodeDictionary = U"POSTCODE_DICTIONARY";
// The main window's choices, stored on close: the honorific, the four colour lists (list positions),
// the font and the layout section of the layout list.
inline constexpr TextView kHonorific = U"HONORIFIC";
inline constexpr std::array<TextView, 4> kColorKeys{U"COLOR_ADDRESS", U"COLOR_OFFICE", U"COLOR_NAME", U"COLOR_SENDER"};
inline constexpr TextView kFontName = U"FONT_NAME";
inline constexpr TextView kLayout = U"LAYOUT";

// Keys of the sender section.
inline constexpr TextView kSenderZip = U"ZIP";
inline constexpr TextView kSenderName1 = U"NAME1";
inline constexpr TextView kSenderName2 = U"NAME2";
inline constexpr TextView kSenderAddress1 = U"ADDRESS1";
inline constexpr TextView kSenderAddress2 = U"ADDRESS2";
inline constexpr TextView kSenderShown = U"SASIDASI";  // "0": the sender box starts unticked

// Keys of a layout section: the two offsets, and item + one of the suffixes for every item.
inline constexpr TextView kOffsetX = U"YOKO";
inline constexpr TextView kOffsetY = U"TATE";
// "1": two-digit numbers of the address lines are set across in one cell of their column (縦中横).
inline constexpr TextView kTwoDigitsAcross = U"TATECHUYOKO";
// "1": the names of the name block are spread to one height each (均等割付).
inline constexpr TextView kNameEven = U"NAME_EVEN";
// How the numbers of the address lines are written: "0" (or none) the trailing house number of line 1 in
// kanji numerals, "1" every number in kanji numerals, "2" every number in full-width digits.
inline constexpr TextView kNumberStyle = U"NUMBER_STYLE";
inline constexpr TextView kXSuffix = U"_X";
inline constexpr TextView kYSuffix = U"_Y";
inline constexpr TextView kSizeSuffix = U"_S";
// The items of a layout section; NAME2 places the joint names, S_NAME2 is stored only.
inline constexpr TextView kZipItem = U"ZIP";
inline constexpr TextView kAddress1Item = U"ADDRESS1";
inline constexpr TextView kAddress2Item = U"ADDRESS2";
inline constexpr TextView kOfficeItem = U"OFFICE";
inline constexpr TextView kNameItem = U"NAME";
inline constexpr TextView kName2Item = U"NAME2";
inline constexpr TextView kSenderZipItem = U"S_ZIP";
inline constexpr TextView kSenderAddress1Item = U"S_ADDRESS1";
inline constexpr TextView kSenderAddress2Item = U"S_ADDRESS2";
inline constexpr TextView kSenderName1Item = U"S_NAME1";
inline constexpr TextView kSenderName2Item = U"S_NAME2";

// The section that keeps the offsets measured with the calibration card for each printer, under
// keys that name the printer, the layout section and YOKO or TATE.
inline constexpr TextView kPrinterOffsets = U"RVPOST_PRINTERS";

// Keys of a refill size section (SIZE_BIBLE and the others), in writing order.
inline constexpr std::array<TextView, 12> kRefillSizeKeys{
    U"LEFT",          U"WIDTH",         U"HEIGHT",           U"HEAD_HEIGHT",      U"DATA_HEIGHT",   U"FOOT_HEIGHT",
    U"HEAD_FONTNAME", U"HEAD_FONTSIZE", U"DEFAULT_FONTNAME", U"DEFAULT_FONTSIZE", U"DATA_FONTNAME", U"DATA_FONTSIZE"};

// One default value.
struct Default {
  TextView section;
  TextView key;
  TextView value;
};

// The defaults, in writing order: the general refill keys, the sender placeholders (written only
// when NAME1 reads empty), then the three layout sections key by key. The refill size sections
// come from their own table of page sizes.
// clang-format off
inline constexpr Default kDefaults[] = {
    {kGeneral,    U"YOUSI",          U"0"},
    {kGeneral,    U"YOHAKU",         U"3"},
    {kGeneral,    U"KAZARI",         U"1"},
    {kGeneral,    U"ANAAKE",         U"1"},
    {kGeneral,    U"COLOR",          U"0"},
    {kGeneral,    U"LINE_COLOR",     U"0"},
    {kGeneral,    U"HEAD_COLOR",     U"0"},
    {kGeneral,    U"DATA_COLOR",     U"0"},
    {kGeneral,    U"DEFAULT_COLOR",  U"0"},
    {kGeneral,    U"AMIKAKE_COLOR",  U"&HEEEEEE"},
    {kGeneral,    U"KIRITORI_COLOR", U"&H666666"},
    {kGeneral,    U"TABSTOP",        U"4"},
    {kGeneral,    kFootDown,         U"-4"},
    {kGeneral,    U"DAISI",          U"0"},
    {kGeneral,    U"YOUSI_PLUS",     U"0"},
    {kSender,     kSenderName1,      U"自分の名前"},
    {kSender,     kSenderName2,      U""},
    {kSender,     kSenderZip,        U"999-9999"},
    {kSender,     kSenderAddress1,   U"自分の住所"},
    {kSender,     kSenderAddress2,   U"自分のアパート名"},
    {kCardLayout, U"YOKO",          U"-3"},
    {kCardLayout, U"TATE",          U"-3"},
    {kCardLayout, U"FONT",          U"ＭＳ 明朝"},
    {kCardLayout, U";FONT",         U"ＭＳ ゴシック"},
    {kCardLayout, U"ZIP_X",         U"43"},
    {kCardLayout, U"ZIP_Y",         U"15"},
    {kCardLayout, U"ZIP_S",         U"12"},
    {kCardLayout, U"ADDRESS1_X",    U"85"},
    {kCardLayout, U"ADDRESS1_Y",    U"25"},
    {kCardLayout, U"ADDRESS1_S",    U"18"},
    {kCardLayout, U"ADDRESS2_X",    U"75"},
    {kCardLayout, U"ADDRESS2_Y",    U"35"},
    {kCardLayout, U"ADDRESS2_S",    U"18"},
    {kCardLayout, U"OFFICE_X",      U"65"},
    {kCardLayout, U"OFFICE_Y",      U"26"},
    {kCardLayout, U"OFFICE_S",      U"14"},
    {kCardLayout, U"NAME_X",        U"48"},
    {kCardLayout, U"NAME_Y",        U"40"},
    {kCardLayout, U"NAME_S",        U"24"},
    {kCardLayout, U"NAME2_X",       U"35"},
    {kCardLayout, U"NAME2_Y",       U"66"},
    {kCardLayout, U"NAME2_S",       U"24"},
    {kCardLayout, U"SASIDASI",      U"1"},
    {kCardLayout, U"S_ZIP_X",       U"6.2"},
    {kCardLayout, U"S_ZIP_Y",       U"128"},
    {kCardLayout, U"S_ZIP_S",       U"8"},
    {kCardLayout, U"S_ADDRESS1_X",  U"24"},
    {kCardLayout, U"S_ADDRESS1_Y",  U"66"},
    {kCardLayout, U"S_ADDRESS1_S",  U"8"},
    {kCardLayout, U"S_ADDRESS2_X",  U"18"},
    {kCardLayout, U"S_ADDRESS2_Y",  U"71"},
    {kCardLayout, U"S_ADDRESS2_S",  U"8"},
    {kCardLayout, U"S_NAME1_X",     U"11"},
    {kCardLayout, U"S_NAME1_Y",     U"74"},
    {kCardLayout, U"S_NAME1_S",     U"8"},
    {kCardLayout, U"S_NAME2_X",     U"6"},
    {kCardLayout, U"S_NAME2_Y",     U"74"},
    {kCardLayout, U"S_NAME2_S",     U"8"},
    {kL4Layout,   U"YOKO",          U"-6"},
    {kL4Layout,   U"TATE",          U"-3"},
    {kL4Layout,   U"FONT",          U"ＭＳ 明朝"},
    {kL4Layout,   U";FONT",         U"ＭＳ ゴシック"},
    {kL4Layout,   U"ZIP_X",         U"36"},
    {kL4Layout,   U"ZIP_Y",         U"33"},
    {kL4Layout,   U"ZIP_S",         U"12"},
    {kL4Layout,   U"ADDRESS1_X",    U"75"},
    {kL4Layout,   U"ADDRESS1_Y",    U"43"},
    {kL4Layout,   U"ADDRESS1_S",    U"18"},
    {kL4Layout,   U"ADDRESS2_X",    U"66"},
    {kL4Layout,   U"ADDRESS2_Y",    U"53"},
    {kL4Layout,   U"ADDRESS2_S",    U"18"},
    {kL4Layout,   U"OFFICE_X",      U"58"},
    {kL4Layout,   U"OFFICE_Y",      U"47"},
    {kL4Layout,   U"OFFICE_S",      U"14"},
    {kL4Layout,   U"NAME_X",        U"42"},
    {kL4Layout,   U"NAME_Y",        U"61"},
    {kL4Layout,   U"NAME_S",        U"24"},
    {kL4Layout,   U"NAME2_X",       U"28"},
    {kL4Layout,   U"NAME2_Y",       U"81"},
    {kL4Layout,   U"NAME2_S",       U"24"},
    {kL4Layout,   U"SASIDASI",      U"0"},
    {kL4Layout,   U"S_ZIP_X",       U"7"},
    {kL4Layout,   U"S_ZIP_Y",       U"86"},
    {kL4Layout,   U"S_ZIP_S",       U"8"},
    {kL4Layout,   U"S_ADDRESS1_X",  U"24"},
    {kL4Layout,   U"S_ADDRESS1_Y",  U"93"},
    {kL4Layout,   U"S_ADDRESS1_S",  U"8"},
    {kL4Layout,   U"S_ADDRESS2_X",  U"18"},
    {kL4Layout,   U"S_ADDRESS2_Y",  U"101"},
    {kL4Layout,   U"S_ADDRESS2_S",  U"8"},
    {kL4Layout,   U"S_NAME1_X",     U"11"},
    {kL4Layout,   U"S_NAME1_Y",     U"104"},
    {kL4Layout,   U"S_NAME1_S",     U"8"},
    {kL4Layout,   U"S_NAME2_X",     U"6"},
    {kL4Layout,   U"S_NAME2_Y",     U"105"},
    {kL4Layout,   U"S_NAME2_S",     U"8"},
    {kL3Layout,   U"YOKO",          U"-6"},
    {kL3Layout,   U"TATE",          U"-3"},
    {kL3Layout,   U"FONT",          U"ＭＳ 明朝"},
    {kL3Layout,   U";FONT",         U"ＭＳ ゴシック"},
    {kL3Layout,   U"ZIP_X",         U"66"},
    {kL3Layout,   U"ZIP_Y",         U"42"},
    {kL3Layout,   U"ZIP_S",         U"12"},
    {kL3Layout,   U"ADDRESS1_X",    U"100"},
    {kL3Layout,   U"ADDRESS1_Y",    U"55"},
    {kL3Layout,   U"ADDRESS1_S",    U"18"},
    {kL3Layout,   U"ADDRESS2_X",    U"91"},
    {kL3Layout,   U"ADDRESS2_Y",    U"58"},
    {kL3Layout,   U"ADDRESS2_S",    U"18"},
    {kL3Layout,   U"OFFICE_X",      U"79"},
    {kL3Layout,   U"OFFICE_Y",      U"66"},
    {kL3Layout,   U"OFFICE_S",      U"14"},
    {kL3Layout,   U"NAME_X",        U"60"},
    {kL3Layout,   U"NAME_Y",        U"72"},
    {kL3Layout,   U"NAME_S",        U"24"},
    {kL3Layout,   U"NAME2_X",       U"50"},
    {kL3Layout,   U"NAME2_Y",       U"60"},
    {kL3Layout,   U"NAME2_S",       U"24"},
    {kL3Layout,   U"SASIDASI",      U"0"},
    {kL3Layout,   U"S_ZIP_X",       U"7"},
    {kL3Layout,   U"S_ZIP_Y",       U"86"},
    {kL3Layout,   U"S_ZIP_S",       U"8"},
    {kL3Layout,   U"S_ADDRESS1_X",  U"24"},
    {kL3Layout,   U"S_ADDRESS1_Y",  U"93"},
    {kL3Layout,   U"S_ADDRESS1_S",  U"8"},
    {kL3Layout,   U"S_ADDRESS2_X",  U"18"},
    {kL3Layout,   U"S_ADDRESS2_Y",  U"101"},
    {kL3Layout,   U"S_ADDRESS2_S",  U"8"},
    {kL3Layout,   U"S_NAME1_X",     U"11"},
    {kL3Layout,   U"S_NAME1_Y",     U"104"},
    {kL3Layout,   U"S_NAME1_S",     U"8"},
    {kL3Layout,   U"S_NAME2_X",     U"6"},
    {kL3Layout,   U"S_NAME2_Y",     U"105"},
    {kL3Layout,   U"S_NAME2_S",     U"8"},
};
// clang-format on

}  // namespace roviva::settings
