// libcups, loaded on first use: a run that never reaches a printer (a PDF, a PNG) does not pay for
// loading it and the dozen libraries it brings.
#pragma once

#include <cups/cups.h>

namespace roviva::app {

// The libcups calls the program makes.
struct CupsLibrary {
  decltype(&cupsGetDests2) getDests2 = nullptr;
  decltype(&cupsGetDest) getDest = nullptr;
  decltype(&cupsSetDests2) setDests2 = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsLastError) lastError = nullptr;
  decltype(&cupsLastErrorString) lastErrorString = nullptr;
};

// Returns libcups, loading it the first time; null when it cannot be loaded.
const CupsLibrary* Cups();

}  // namespace roviva::app
