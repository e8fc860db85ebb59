/* What wine's wchar.h leaves out of the universal C runtime's. */
#include_next <wchar.h>

#ifndef ZODRAW_COMPAT_WCHAR_H
#define ZODRAW_COMPAT_WCHAR_H
#ifdef __cplusplus
extern "C" {
#endif
__declspec(dllimport) errno_t __cdecl wcrtomb_s(size_t*, char*, size_t, wchar_t, mbstate_t*);
__declspec(dllimport) long double __cdecl wcstold(const wchar_t*, wchar_t**);
#ifdef __cplusplus
}
#endif
#endif
