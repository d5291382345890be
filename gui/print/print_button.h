// The print button of the main window: printer choice, the postcard job and the preview.
#pragma once

#include "core/layout/postcard_input.h"

class QWidget;

namespace roviva::print {

// Runs one print of the postcard from the main window's contents; returns when the job is done.
void RunPrintButton(const PostcardInput& input, QWidget* mainWindow);

}  // namespace roviva::print
