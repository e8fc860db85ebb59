/* struct timespec, timespec_get, localtime_s, gmtime_s and _strftime_l, as
 * the universal C runtime has them. */
#include_next <time.h>

#ifndef ZODRAW_COMPAT_TIME_H
#define ZODRAW_COMPAT_TIME_H
#ifdef __cplusplus
extern "C" {
#endif
#ifndef _TIMESPEC_DEFINED
#define _TIMESPEC_DEFINED
struct timespec {
    time_t tv_sec;
    /* Nanoseconds within the second, at most 999,999,999, which fits the 32-bit long of Windows. */
    long tv_nsec;
};
#endif
#ifndef TIME_UTC
#define TIME_UTC 1
#endif
__declspec(dllimport) int __cdecl _timespec64_get(struct timespec* ts, int base);
__declspec(dllimport) size_t __cdecl _strftime_l(char*, size_t, const char*, const struct tm*, _locale_t);
__declspec(dllimport) errno_t __cdecl _gmtime64_s(struct tm*, const __time64_t*);
/* The result comes first and the time second, the reverse of C11's localtime_s. This wrapper and
   gmtime_s pass a time_t pointer on as a __time64_t pointer, so time_t must be the 64-bit type. */
static __inline errno_t localtime_s(struct tm* tm, const time_t* time) { return _localtime64_s(tm, time); }
static __inline errno_t gmtime_s(struct tm* tm, const time_t* time) { return _gmtime64_s(tm, time); }
static __inline int timespec_get(struct timespec* ts, int base) { return _timespec64_get(ts, base); }
#ifdef __cplusplus
}
#endif
#endif
