// libcups, loaded on first use: a run that never reaches a printer (a PDF, a PNG) does not pay for
// loading it and the dozen libraries it brings.
#pragma once

#include <cups/cups.h>

namespace roviva::gui {

// The libcups calls the program makes.
struct CupsLibrary {
  decltype(&cupsGetDests2) getDests2 = nullptr;
  decltype(&cupsGetDest) getDest = nullptr;
  decltype(&cupsSetDests2) setDests2 = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsLastError) lastError = nullptr;
  decltype(&cupsLastErrorString) lastErrorString = nullptr;
  // The job calls, declared by hand: libcups marks them deprecated in favour of calls it lacks.
  int (*getJobs2)(http_t*, cups_job_t**, const char*, int, int) = nullptr;
  void (*freeJobs)(int, cups_job_t*) = nullptr;
  ipp_status_t (*cancelJob2)(http_t*, const char*, int, int) = nullptr;
};

// Returns libcups, loading it the first time; null when it cannot be loaded.
const CupsLibrary* Cups();

}  // namespace roviva::gui
