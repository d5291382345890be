#include "gui/platform/cups_library.h"

#include <dlfcn.h>

namespace roviva::gui {
namespace {

template <typename F>
bool Resolve(void* handle, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(handle, name));
  return f != nullptr;
}

CupsLibrary* Load() {
  void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  static CupsLibrary lib;
  const bool ok = Resolve(handle, "cupsGetDests2", lib.getDests2) && Resolve(handle, "cupsGetDest", lib.getDest) &&
                  Resolve(handle, "cupsSetDests2", lib.setDests2) && Resolve(handle, "cupsFreeDests", lib.freeDests) &&
                  Resolve(handle, "cupsLastError", lib.lastError) &&
                  Resolve(handle, "cupsLastErrorString", lib.lastErrorString) &&
                  Resolve(handle, "cupsGetJobs2", lib.getJobs2) && Resolve(handle, "cupsFreeJobs", lib.freeJobs) &&
                  Resolve(handle, "cupsCancelJob2", lib.cancelJob2);
  return ok ? &lib : nullptr;
}

}  // namespace

const CupsLibrary* Cups() {
  static const CupsLibrary* lib = Load();
  return lib;
}

}  // namespace roviva::gui
