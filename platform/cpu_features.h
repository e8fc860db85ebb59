// What the processor offers beyond the baseline the library is compiled for,
// and its byte order.
#pragma once

// Wide loads and stores of bytes in a fixed order. Every Windows target is
// little-endian; elsewhere the compiler says.
#if defined(_WIN32) || (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
#  define ZODRAW_LITTLE_ENDIAN 1
#else
#  define ZODRAW_LITTLE_ENDIAN 0
#endif

// SSSE3 (every x86 CPU of the last fifteen years) is asked for once, at
// run time; GCC and Clang compile the functions that use it for SSSE3 alone
// (ZODRAW_TARGET_SSSE3), so the rest of the library stays baseline, while
// MSVC compiles intrinsics anywhere. Other CPUs have no SSSE3 paths.

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#  define ZODRAW_HAVE_SSSE3_PATHS 1
#  include <tmmintrin.h>
#  if defined(_MSC_VER)
#    include <intrin.h>
#  endif
#  if defined(__GNUC__) || defined(__clang__)
#    define ZODRAW_TARGET_SSSE3 __attribute__((target("ssse3")))
#  else
#    define ZODRAW_TARGET_SSSE3
#  endif
#else
#  define ZODRAW_HAVE_SSSE3_PATHS 0
#endif

#if ZODRAW_HAVE_SSSE3_PATHS
inline bool cpuHasSsse3() {
#  if defined(_MSC_VER)
    int info[4];
    __cpuid(info, 1);
    return (info[2] & (1 << 9)) != 0;  // ECX bit 9 of leaf 1
#  else
    return __builtin_cpu_supports("ssse3") != 0;
#  endif
}
#endif
