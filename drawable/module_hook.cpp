// On ELF systems nothing calls DllMain: these load-time hooks stand in for
// the Windows loader, so that loading the library registers the class and
// unloading it removes the class. Windows builds leave this file empty.
#include "drawable/module_entry.h"

#if !defined(_WIN32)
#  if defined(__GNUC__)
#    define ZODRAW_ON_LOAD __attribute__((constructor))
#    define ZODRAW_ON_UNLOAD __attribute__((destructor))
#  else
#    error "no load-time hook for this compiler"
#  endif

namespace {
ZODRAW_ON_LOAD void onLibraryLoad() { DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr); }
ZODRAW_ON_UNLOAD void onLibraryUnload() { DllMain(nullptr, DLL_PROCESS_DETACH, nullptr); }
}  // namespace
#endif
