/* The locale-taking classification functions wine's wctype.h leaves out. */
#include_next <wctype.h>

#ifndef ZODRAW_COMPAT_WCTYPE_H
#define ZODRAW_COMPAT_WCTYPE_H
#ifdef __cplusplus
extern "C" {
#endif
__declspec(dllimport) int __cdecl _iswcntrl_l(wint_t, _locale_t);
__declspec(dllimport) int __cdecl _iswxdigit_l(wint_t, _locale_t);
#ifdef __cplusplus
}
#endif
#endif
