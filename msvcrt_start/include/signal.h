/* sig_atomic_t, which wine's signal.h leaves out. */
#include_next <signal.h>

#ifndef ZODRAW_COMPAT_SIGNAL_H
#define ZODRAW_COMPAT_SIGNAL_H
typedef int sig_atomic_t;
#endif
