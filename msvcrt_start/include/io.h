/* open and sopen as functions, as the universal C runtime declares them
 * (wine's io.h makes them macros, which rename every member named open),
 * and _access_s, which wine's io.h leaves out. */
#include_next <io.h>

#ifndef ZODRAW_COMPAT_IO_H
#define ZODRAW_COMPAT_IO_H
#undef open
#undef sopen
#ifdef __cplusplus
extern "C" {
#endif
__declspec(dllimport) int __cdecl open(const char* path, int flags, ...);
__declspec(dllimport) int __cdecl sopen(const char* path, int flags, int share, ...);
__declspec(dllimport) errno_t __cdecl _access_s(const char* path, int mode);
#ifdef __cplusplus
}
#endif
#endif
