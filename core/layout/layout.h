// A postcard layout: where each item goes and in which size, read once from a layout section.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <vector>

#include "core/print/conversions.h"
#include "core/settings/settings_file.h"
#include "core/text/text.h"

namespace roviva::layout {

using text::Text;
using text::TextView;

// The font size used for an item whose size key is missing, not a number or not above 0.
inline constexpr double kFallbackFontSize = 12;
// The largest font size drawn; one em is then about the height of the card.
inline constexpr double kLargestFontSize = 400;
// Positions are kept within this many millimetres of the card so no device sees absurd coordinates.
inline constexpr double kLargestPositionMm = 1000;

// The items the card draws; Name2 places the joint names, drawn right after the name.
enum class Item { Zip, Address1, Address2, Office, Name, SenderZip, SenderAddress1, SenderAddress2, SenderName, Name2 };
inline constexpr std::size_t kItemCount = 10;

// Returns the item's name in the section (ZIP, S_NAME1, …).
TextView ItemName(Item item);
// Returns what the user calls the item (郵便番号, 差出人の氏名, …), for messages.
TextView ItemTitle(Item item);

// Where an item goes (millimetres from the top-left of the drawable area, the offsets added) and in
// which size (points).
struct Placement {
  double x = 0, y = 0, size = kFallbackFontSize;
};

// The raw values of a section by key, as the settings file holds them.
using SectionValues = std::map<Text, Text>;

class Layout {
 public:
  // Reads the layout from a section's raw values; a missing key reads as the empty text. Values that
  // cannot be used as they stand are replaced (size 12 or 400 points, positions kept within
  // kLargestPositionMm) and noted.
  static Layout FromValues(TextView section, const SectionValues& values);
  // Reads the section's keys from the file with one reading.
  static Layout Read(const settings::SettingsFile& file, TextView section);

  const Text& section() const { return section_; }
  // Returns the part of the offsets (YOKO, TATE, read to a tenth of a millimetre) below the whole
  // millimetres the items' positions hold; the card is drawn moved by it as a whole, so an offset
  // measured as -4.5 mm prints at -4.5.
  double fineX() const { return fineX_; }
  double fineY() const { return fineY_; }
  const Placement& at(Item item) const { return items_[static_cast<std::size_t>(item)].placement; }
  // Returns true when two-digit numbers of the address lines are set across in one cell (off unless
  // the section's TATECHUYOKO is "1").
  bool twoDigitsAcross() const { return twoDigitsAcross_; }
  // Returns true when the names of the name block are spread to one height (off unless the section's
  // NAME_EVEN is "1").
  bool evenNames() const { return evenNames_; }
  // Moves an item to another place and size (the composition of a crowded card).
  void Place(Item item, const Placement& p) { items_[static_cast<std::size_t>(item)].placement = p; }
  // Returns how the numbers of the address lines are written (the section's NUMBER_STYLE).
  print::NumberStyle numberStyle() const { return numberStyle_; }
  // Returns a note (Japanese, one line) for every value of the item that could not be used.
  const std::vector<Text>& Notes(Item item) const { return items_[static_cast<std::size_t>(item)].notes; }

 private:
  struct Entry {
    Placement placement;
    std::vector<Text> notes;
  };
  Text section_;
  std::array<Entry, kItemCount> items_;
  bool twoDigitsAcross_ = false;
  bool evenNames_ = false;
  print::NumberStyle numberStyle_ = print::NumberStyle::TrailingKanji;
  double fineX_ = 0, fineY_ = 0;
};

// Returns a printer offset (YOKO, TATE) as the layout applies it: its number to a tenth of a
// millimetre, 0 when it is none.
double OffsetValue(TextView raw);

// Returns the keys a layout reads: YOKO, TATE, then X, Y and size of every item, then TATECHUYOKO,
// NAME_EVEN and NUMBER_STYLE.
std::vector<Text> LayoutKeys();

// Returns the default values of a layout section (RVPOST_CARD, RVPOST_L4, RVPOST_L3).
SectionValues DefaultLayoutValues(TextView section);

}  // namespace roviva::layout
