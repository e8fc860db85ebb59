// Export/import macro of the stand-in host library (zohost).
#pragma once

#if defined(_WIN32)
#  if defined(ZOHOST_BUILDING)
#    define ZOHOST_API __declspec(dllexport)
#  else
#    define ZOHOST_API __declspec(dllimport)
#  endif
#else
#  define ZOHOST_API __attribute__((visibility("default")))
#endif
