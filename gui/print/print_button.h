// The print button of the main window: printer choice, the postcard job and the preview.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "core/layout/postcard_input.h"

class QWidget;

namespace roviva::print {

// Runs one print of the postcard from the main window's contents; returns when the job is done.
void RunPrintButton(const PostcardInput& input, QWidget* mainWindow);

// Prints the calibration card on the chosen printer (on postcard paper) and, once it went to paper,
// asks where its two marks fell; sets YOKO and TATE of the current layout section from the answer and
// keeps them for that printer.
void RunCalibration(QWidget* mainWindow);

// Asks the user the measured distances (mm) of the top mark from the card's left edge and of the left
// mark from its top edge; nothing when cancelled. Tests replace it.
using CalibrationQuestion = std::function<std::optional<std::pair<double, double>>(QWidget* parent)>;
CalibrationQuestion& CalibrationAsker();

}  // namespace roviva::print
