// How the library's public names leave it: exported from the DLL that builds
// them (ZODRAW_BUILDING), imported by programs that link the DLL, plain for
// code linked against the static library (ZODRAW_STATIC); elsewhere given
// default visibility in a library whose other names are hidden.
#pragma once

#if defined(_WIN32)
#  if defined(ZODRAW_BUILDING)
#    define ZODRAW_API __declspec(dllexport)
#  elif defined(ZODRAW_STATIC)
#    define ZODRAW_API
#  else
#    define ZODRAW_API __declspec(dllimport)
#  endif
#else
#  define ZODRAW_API __attribute__((visibility("default")))
#endif
