/* The classification functions as the universal C runtime declares them
 * for C++: overloaded functions where C has macros, which libc++ expects
 * from a Microsoft C runtime. */
#include_next <math.h>

#if defined(__cplusplus) && !defined(ZODRAW_COMPAT_MATH_H)
#define ZODRAW_COMPAT_MATH_H
#undef fpclassify
#undef signbit
#undef isfinite
#undef isinf
#undef isnan
#undef isnormal
#undef isgreater
#undef isgreaterequal
#undef isless
#undef islessequal
#undef islessgreater
#undef isunordered
extern "C++" {
/* The names must already be undefined here, since a leftover function-like macro would expand
   inside these definitions. They sit in an extern "C++" block because overloads cannot share C
   linkage. The bodies use compiler builtins, so none calls itself. The comparison forms return
   false when either operand is NaN: isless(NAN, 1.0) and isgreaterequal(NAN, 1.0) are both false,
   while isunordered(NAN, 1.0) is true. */
#define ZODRAW_COMPAT_CLASSIFY(type)                                                                 \
    inline int fpclassify(type x) { return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL,      \
                                                                FP_SUBNORMAL, FP_ZERO, x); }         \
    inline bool signbit(type x) { return __builtin_signbit(x); }                                     \
    inline bool isfinite(type x) { return __builtin_isfinite(x); }                                   \
    inline bool isinf(type x) { return __builtin_isinf(x); }                                         \
    inline bool isnan(type x) { return __builtin_isnan(x); }                                         \
    inline bool isnormal(type x) { return __builtin_isnormal(x); }                                   \
    inline bool isgreater(type x, type y) { return __builtin_isgreater(x, y); }                      \
    inline bool isgreaterequal(type x, type y) { return __builtin_isgreaterequal(x, y); }            \
    inline bool isless(type x, type y) { return __builtin_isless(x, y); }                            \
    inline bool islessequal(type x, type y) { return __builtin_islessequal(x, y); }                  \
    inline bool islessgreater(type x, type y) { return __builtin_islessgreater(x, y); }              \
    inline bool isunordered(type x, type y) { return __builtin_isunordered(x, y); }
/* One expansion per floating type keeps an argument in its own precision. Widening would change
   answers: 1e-40f is FP_SUBNORMAL as a float, but the same value held in a double is FP_NORMAL. */
ZODRAW_COMPAT_CLASSIFY(float)
ZODRAW_COMPAT_CLASSIFY(double)
ZODRAW_COMPAT_CLASSIFY(long double)
#undef ZODRAW_COMPAT_CLASSIFY
}
#endif
