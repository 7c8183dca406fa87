// The exponential of an extended value, extended in and out: the C library's
// x87 algorithm for expl on x86-64, instruction for instruction, so that it
// gives the library's bits for every argument, without what the routines'
// environment makes unnecessary. The library saves the control word, loads
// one with rounding to nearest for its two frndint and loads the caller's
// back (two fldcw, each serialising the x87 unit), and goes through a wrapper
// that sets errno; every entry of ours already computes with rounding to
// nearest, 64-bit precision and every exception masked (fp_environment.h),
// and the routines read no errno. The status flags are raised as the
// library raises them: overflow and underflow by the scaling, invalid only
// for a signalling NaN.
//
// The reduction: x log2(e) = i + f with i an integer and |f| <= 1/2, and
// e^x = 2^i 2^f. For f to be good to the last bit, x = xi + xf (xi an
// integer) and log2(e) = c0 + c1, where c0 has few enough bits that c0 xi is
// exact: f = (c0 xi - i) + c0 xf + c1 x.
#pragma once

#include <cfloat>
#include <cmath>

namespace steam::detail {

#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
// A test build of the routines hands every argument to the test.
void observe_extended_exp(long double x) noexcept;
#endif

#if defined(__x86_64__) || defined(__i386__)

// |x| in [2^-67, 2^15): the reduction, 2^f - 1 by f2xm1, and the scaling.
inline long double extended_exp_reduced(long double x) noexcept {
  static constexpr long double c0 = 0x1.7154p+0L;               // log2(e) to 16 bits
  static constexpr long double c1 = 0xeca5705fc2eefa20p-81L;     // log2(e) - c0
  long double r;
  // The operand order is the library's (AT&T fsubp %st, %st(2) is st(2) =
  // st(0) - st(2) in gas), so that every intermediate rounds as there. It
  // pushes five values onto its argument. GCC keeps room for them when five
  // registers are clobbered, and may then leave two values of its own on the
  // stack across the sequence, which it would otherwise store and load again
  // (a row's pair of lanes holds that many). Clang takes x87 clobbers only
  // as the registers right below the operands, so there all seven go.
  __asm__(
      "fldl2e\n\t"                // log2e : x
      "fmul %%st(1), %%st\n\t"    // x log2e : x
      "frndint\n\t"               // i : x
      "fld %%st(1)\n\t"           // x : i : x
      "frndint\n\t"               // xi : i : x
      "fld %%st(1)\n\t"           // i : xi : i : x
      "fldt %[c0]\n\t"            // c0 : i : xi : i : x
      "fld %%st(2)\n\t"           // xi : c0 : i : xi : i : x
      "fmul %%st(1), %%st\n\t"    // c0 xi : c0 : i : xi : i : x
      "fsubp %%st, %%st(2)\n\t"   // c0 : f = c0 xi - i : xi : i : x
      "fld %%st(4)\n\t"           // x : c0 : f : xi : i : x
      "fsub %%st(3), %%st\n\t"    // xf : c0 : f : xi : i : x
      "fmulp %%st, %%st(1)\n\t"   // c0 xf : f : xi : i : x
      "faddp %%st, %%st(1)\n\t"   // f + c0 xf : xi : i : x
      "fldt %[c1]\n\t"            // c1 : f : xi : i : x
      "fmul %%st(4), %%st\n\t"    // c1 x : f : xi : i : x
      "faddp %%st, %%st(1)\n\t"   // f + c1 x : xi : i : x
      "f2xm1\n\t"                 // 2^f - 1 : xi : i : x
      "fld1\n\t"
      "faddp %%st, %%st(1)\n\t"   // 2^f : xi : i : x
      "fstp %%st(1)\n\t"          // 2^f : i : x
      "fscale\n\t"                // 2^f 2^i : i : x
      "fstp %%st(1)\n\t"          // e^x : x
      "fstp %%st(1)"              // e^x
      : "=t"(r)
      : "0"(x), [c0] "m"(c0), [c1] "m"(c1)
#if defined(__clang__)
      : "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
#else
      : "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
#endif
  // A result below the normal range raises underflow, as the library's does.
  if (__builtin_expect(r < LDBL_MIN, 0)) {
    volatile long double square = r * r;
    (void)square;
  }
  return r;
}

// NaN, an infinity, or |x| >= 2^15, where e^x is beyond the range anyway:
// NaN quietened, e^+inf = +inf, e^-inf = +0, and a finite argument clamped to
// +-2^15, whose scaling overflows to +inf or underflows to +0 with its flag.
[[gnu::cold, gnu::noinline]] inline long double extended_exp_beyond(long double x) noexcept {
  if (x != x) return x + x;
  if (__builtin_isinf(x)) return x > 0.0L ? x : 0.0L;
  return extended_exp_reduced(x > 0.0L ? 0x1p15L : -0x1p15L);
}

inline long double extended_exp(long double x) noexcept {
#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
  observe_extended_exp(x);
#endif
  const long double magnitude = __builtin_fabsl(x);
  if (__builtin_expect(__builtin_isless(magnitude, 0x1p15L), 1)) {  // quiet for a NaN
    if (__builtin_expect(magnitude >= 0x1p-67L, 1)) return extended_exp_reduced(x);
    return 1.0L + x;  // 2^-67 and less: the sum rounds as e^x would
  }
  return extended_exp_beyond(x);
}

#else

inline long double extended_exp(long double x) noexcept {
#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
  observe_extended_exp(x);
#endif
  return std::exp(x);
}

#endif

}  // namespace steam::detail
