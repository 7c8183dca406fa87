// The natural logarithm of an extended value, extended in and out: the C
// library's x87 algorithm for logl on x86-64, so that it gives the library's
// bits for every argument, without its wrapper's errno. The result is
// ln(2) log2(x) by fyl2x, or, where x is near 1, ln(2) log2(1 + t) with
// t = x - 1 by fyl2xp1, which keeps the digits that x - 1 cancels; 0.29 is
// only a bound safely inside fyl2xp1's range (|t| < 1 - 1/sqrt(2)), and it
// is the library's double, not the extended 0.29.
//
// Zero and negative arguments come out as the library's wrapper makes them:
// ln(+-0) = -inf with divide by zero raised, ln(x < 0) and ln(-inf) its
// positive quiet NaN with invalid raised; a NaN comes back quietened.
#pragma once

#include <cmath>

namespace steam::detail {

#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
// A test build of the routines hands every argument to the test.
void observe_extended_ln(long double x) noexcept;
#endif

#if defined(__x86_64__) || defined(__i386__)

[[gnu::cold, gnu::noinline]] inline long double extended_ln_not_positive(long double x) noexcept {
  if (x != x) return x + x;
  volatile long double zero = 0.0L;
  if (x == 0.0L) {
    volatile long double quotient = 1.0L / zero;  // divide by zero
    (void)quotient;
    return -__builtin_infl();
  }
  volatile long double quotient = zero / zero;  // invalid
  (void)quotient;
  return static_cast<long double>(__builtin_nanf(""));
}

inline long double extended_ln(long double x) noexcept {
#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
  observe_extended_ln(x);
#endif
  if (__builtin_expect(!__builtin_isgreater(x, 0.0L), 0)) return extended_ln_not_positive(x);  // quiet for a NaN
  long double ln2;
  __asm__("fldln2" : "=t"(ln2));
  long double r;
  const long double t = x - 1.0L;
  if (__builtin_fabsl(t) > static_cast<long double>(0.29)) {
    __asm__("fyl2x" : "=t"(r) : "0"(x), "u"(ln2) : "st(1)");
  } else {
    __asm__("fyl2xp1" : "=t"(r) : "0"(t), "u"(ln2) : "st(1)");
  }
  return r;
}

#else

inline long double extended_ln(long double x) noexcept {
#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
  observe_extended_ln(x);
#endif
  return std::log(x);
}

#endif

}  // namespace steam::detail
