/* The locale-taking classification functions wine's ctype.h leaves out. */
#include_next <ctype.h>

#ifndef ZODRAW_COMPAT_CTYPE_H
#define ZODRAW_COMPAT_CTYPE_H
#ifdef __cplusplus
extern "C" {
#endif
/* The character must be EOF or fit in unsigned char, so a negative plain char needs a cast first;
   any nonzero result means yes, not just 1. */
__declspec(dllimport) int __cdecl _isalnum_l(int, _locale_t);
__declspec(dllimport) int __cdecl _isalpha_l(int, _locale_t);
__declspec(dllimport) int __cdecl _iscntrl_l(int, _locale_t);
__declspec(dllimport) int __cdecl _isdigit_l(int, _locale_t);
__declspec(dllimport) int __cdecl _isgraph_l(int, _locale_t);
__declspec(dllimport) int __cdecl _islower_l(int, _locale_t);
__declspec(dllimport) int __cdecl _ispunct_l(int, _locale_t);
__declspec(dllimport) int __cdecl _isupper_l(int, _locale_t);
__declspec(dllimport) int __cdecl _isxdigit_l(int, _locale_t);
/* The returned table belongs to the runtime: callers index it by character and must not free it. */
__declspec(dllimport) const unsigned short* __cdecl __pctype_func(void);
#ifdef __cplusplus
}
#endif
#endif
