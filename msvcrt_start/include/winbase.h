/* The symbolic link flag of Windows 10's developer mode, which wine's
 * winbase.h lacks (libc++'s <filesystem> passes it). */
#include_next <winbase.h>

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif
