// The calibration card: where a printer really puts the page, read off by the user and turned into
// the YOKO and TATE offsets of a layout section, kept for each printer.
#pragma once

#include <optional>
#include <string>

#include "core/layout/layout.h"
#include "core/layout/stationery.h"
#include "core/print/device.h"
#include "core/settings/settings_file.h"
#include "core/text/text.h"

namespace roviva::layout {

using text::Text;
using text::TextView;

// The code boxes as the postal standard places them on a postcard: left edges from the card's left
// edge, top from its top edge, width and height, in millimetres.
inline constexpr const std::array<double, 7>& kCodeBoxLeftsMm = kPostcard.zipBoxLeftsMm;
inline constexpr double kCodeBoxTopMm = kPostcard.zipBoxTopMm;
inline constexpr double kCodeBoxWidthMm = kPostcard.zipBoxWidthMm;
inline constexpr double kCodeBoxHeightMm = kPostcard.zipBoxHeightMm;
// Where the two marks are meant to land: the top scale's mark this far from the card's left edge,
// the left scale's this far from its top edge.
inline constexpr double kCalibrationMarkMm = 10;

// The offsets a layout applies (millimetres, to a tenth), read from the section's YOKO and TATE.
struct Offsets {
  double x = 0, y = 0;
};

// Returns the section's offsets as the layout applies them (to a tenth of a millimetre).
Offsets ReadOffsets(const settings::SettingsFile& file, TextView section);

// Draws the calibration card with the offsets: the seven code boxes' outlines, the top scale with its
// mark at kCalibrationMarkMm from the card's left edge and the left scale with its mark as far from
// the top edge, and what to measure. With the right offsets everything lands where it is meant to.
void DrawCalibrationCard(print::Device& d, const Offsets& offsets);

// Returns the offsets that move the marks to where they are meant to be, from the offsets the card was
// printed with and the measured distances of the marks from the card's left and top edges, to a tenth
// of a millimetre; nothing when a distance is not a number from 0 to 50 mm.
std::optional<Offsets> CalibratedOffsets(const Offsets& printed, double measuredXmm, double measuredYmm);

// Returns the key under which a printer's offsets for a layout section are kept in the section
// settings::kPrinterOffsets;
// the printer's name is spelt with letters, digits, '-', '_' and '.' only (others as %XX of UTF-8),
// so no name can break the settings file's lines.
Text CalibrationKey(TextView printer, TextView section, TextView offsetKey);

// Writes the offsets into the section's YOKO and TATE and keeps them for the printer.
error::Result<settings::SettingsWritten> StoreCalibration(const settings::SettingsFile& file, TextView printer,
                                                          TextView section, const Offsets& offsets);

// Writes the offsets kept for the printer into the section's YOKO and TATE when there are any and they
// differ from the section's; returns true when it wrote.
error::Result<bool> ApplyPrinterCalibration(const settings::SettingsFile& file, TextView printer, TextView section);

// The layout a card is printed with, and why the printer's own offsets could not be brought in.
struct LayoutToPrint {
  Layout layout;
  std::optional<error::Error> calibrationFailed;  // the section's own offsets were used
};

// Returns the layout a card is printed with: a printer measured with the calibration card first
// brings its own offsets into the section (none named: the section as it stands), then the section
// is read. The window, the batch and the command all print with it.
LayoutToPrint ReadPrintLayout(const settings::SettingsFile& file, TextView section,
                              std::optional<TextView> printer = {});

}  // namespace roviva::layout
