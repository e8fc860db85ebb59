// The one setting of Microsoft's vcruntime.h that libc++ reads: C++
// exceptions are on.
#pragma once

#include <stddef.h>

#ifndef _HAS_EXCEPTIONS
#define _HAS_EXCEPTIONS 1
#endif
