/* What wine's stdlib.h leaves out of the universal C runtime's. */
#include_next <stdlib.h>

#ifndef ZODRAW_COMPAT_STDLIB_H
#define ZODRAW_COMPAT_STDLIB_H
#ifdef __cplusplus
extern "C" {
#endif
__declspec(dllimport) int __cdecl ___mb_cur_max_l_func(_locale_t);
#ifndef MB_CUR_MAX
/* Expands to a function call, so the value is read at each use and cannot serve as a constant
   array bound. */
#define MB_CUR_MAX ___mb_cur_max_func()
#endif
__declspec(dllimport) float __cdecl _strtof_l(const char*, char**, _locale_t);
__declspec(dllimport) double __cdecl _strtod_l(const char*, char**, _locale_t);
__declspec(dllimport) int* __cdecl __sys_nerr(void);
__declspec(dllimport) unsigned int __cdecl _set_abort_behavior(unsigned int flags, unsigned int mask);
#ifndef _sys_nerr
/* Dereferences the returned pointer, so the name reads like a plain int variable. */
#define _sys_nerr (*__sys_nerr())
#endif
#ifdef __cplusplus
}
#endif
#endif
