// Small compiler-specific spellings, so that the code itself stays portable.
#pragma once

// Keeps a function out of its callers: rare paths kept out of the common
// ones, so that these stay small.
#if defined(_MSC_VER)
#  define ZODRAW_NOINLINE __declspec(noinline)
#elif defined(__GNUC__)
#  define ZODRAW_NOINLINE __attribute__((noinline))
#else
#  define ZODRAW_NOINLINE
#endif
