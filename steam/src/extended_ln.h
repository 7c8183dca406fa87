// The natural logarithm of an extended value, extended in and out,
// correctly rounded (to nearest, ties to even) for every argument.
//
// Fast path, table-driven after P. T. P. Tang, "Table-driven implementation
// of the logarithm function in IEEE floating-point arithmetic", ACM TOMS
// 16(4), 1990, carried in pairs of extended values (Dekker 1971, Knuth's
// TwoSum):
//
//   x = 2^e m, m in [sqrt(1/2), sqrt 2), m = 1 + f with f = F 2^-64 exactly
//   j = nearest integer to 256 f, c = 1/(1 + j/256) to 32 bits (c = 1 at j = 0)
//   t = c m - 1, |t| <= 2^-8.5
//   ln x = e ln2 + (-ln c) + ln(1 + t)
//
// t is exact in two parts: c is a multiple of 2^-32 and f = fh + fl with fh a
// multiple of 2^-32 and fl < 2^-32, so (c - 1) + c fh is a multiple of 2^-64
// below 2^-8 (exact) and c fl a product of two 32-bit values (exact); c - 1
// and c 2^-64 come from the table. ln(1 + t) - t + t^2/2 is its Taylor
// polynomial to t^10 (the rest below |t| 2^-88), from t^5 on in double;
// t^2/2 is formed exactly from th split into 32-bit halves. -ln c = hi + lo
// with hi a multiple of 2^-48, and ln2 = hi + lo with hi of 48 bits, so that
// e ln2_hi + (-ln c)_hi is exact (tools/extended_tables.cpp); t - th^2/2 is
// added to it by Fast2Sum (|ln c| >= 2^-8 > |t| where j is not 0, and
// ln2 - 0.35 > 2^-8.5).
//
// Error of s2 + low against ln x, with u = 2^-64: the polynomial from t^3 is
// below |t| 2^-18.5 and its value has a relative error below 6u (the double
// part's 2^-71 of 1/3 included), |t| 2^-80.9; the sums of the low terms,
// below |t| 2^-18, add at most 4 roundings, |t| 2^-81; the constants' lower
// parts 2^-100. |t| <= 2 |ln x| where e = j = 0, and |t| < 2^-8 <= |ln x|
// else: the relative error is below 2^-79.
//
// The rounding test (Ziv's, with the error bound as the margin): |low| <
// 2^-16 |s2| (where e = j = 0, s2 = t - t^2/2 and low about t^3/3; where
// e = 0 and j is not, |s2| > 2^-8.01 - 2^-8.5 > 2^-9.8 and low, about
// t^3/3 + lo, below 2^-26; where e is not 0, |s2| > 0.34 and low below
// 2^-35 + 2^-26), so ln x lies within E = |s2| 2^-78 of s2 + low, with
// more than 2^-79.1 |s2| to spare. a = low + E and b = low - E are each
// rounded by at most half an ulp of 2^-16 |s2|, 2^-80 |s2|, so
// s2 + b <= ln x <= s2 + a; rounding is monotonic, so where both round to
// the same h, ln x rounds to h too. It fails where a midpoint lies within
// about E of s2 + low (2 E is 2^-14 to 2^-13 of an ulp): about one
// argument in 12,000 goes to the slow path (extended_wide.h), which starts
// from h. At x = 1, s2 = low = E = 0 and h = +0 is exact.
//
// ln(+-0) = -inf with divide by zero raised, ln of a negative value or of
// -inf a NaN with invalid raised, ln(+inf) = +inf, a NaN back quietened.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "extended_tables.h"
#include "extended_wide.h"

namespace steam::detail {

#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
// A test build of the routines hands every argument to the test.
void observe_extended_ln(long double x) noexcept;
#endif

// 2^-78: the rounding test's margin, relative to |s2|.
inline constexpr long double extended_ln_margin = 0x1p-78L;

[[gnu::cold, gnu::noinline]] inline long double extended_ln_not_positive(long double x) noexcept {
  if (x != x) return x + x;  // quiet, invalid for a signalling NaN
  volatile long double zero = 0.0L;
  if (x == 0.0L) return -1.0L / zero;  // -inf, divide by zero
  volatile long double invalid = zero / zero;  // invalid
  (void)invalid;
  return std::numeric_limits<long double>::quiet_NaN();
}

// x = significand 2^(e - 63) with the significand's top bit set: ln x.
inline long double extended_ln_normal(long double x, std::uint64_t significand, int e) noexcept {
  using namespace tables;
  const std::uint64_t frac = significand & ~(std::uint64_t{1} << 63);
  std::int64_t F;  // m - 1 = F 2^-64
  if (frac < 0x3504F333F9DE6484U) {  // m = 1 + frac 2^-63 < sqrt 2
    F = static_cast<std::int64_t>(frac << 1);
  } else {  // m / 2, in [sqrt(1/2), 1)
    F = static_cast<std::int64_t>(frac) + INT64_MIN;  // frac - 2^63
    ++e;
  }
  const std::int64_t j = (F + (std::int64_t{1} << 55)) >> 56;
  const ln_entry& L = ln_table[j - ln_first];
  const std::int64_t Fl = F & 0xFFFFFFFF;
  const long double cs = static_cast<long double>(L.c_scaled);             // c 2^-64
  const long double ta = static_cast<long double>(L.c_minus_1) + cs * static_cast<long double>(F - Fl);  // exact
  const long double tb = cs * static_cast<long double>(Fl);                // exact
  const long double th = ta + tb;
  const long double z = th - ta;
  const long double tl = (ta - (th - z)) + (tb - z);

  // ln(1 + t) - t + t^2/2 = t^3 (1/3 - t/4 + q), q = t^2/5 - ... - t^7/10 in
  // double (below 2^-18, its error below 2^-71: 2^-88 of t once multiplied
  // by t^3); 1/3 in two parts.
  const double td = static_cast<double>(th);
  const double td2 = td * td;
  const double q = td2 * (((ln_c5 + td * ln_c6) + td2 * (ln_c7 + td * ln_c8)) + (td2 * td2) * (ln_c9 + td * ln_c10));
  const long double t2 = th * th;
  const long double c3 = static_cast<long double>(ln_c3_hi) +
                         (static_cast<long double>(ln_c3_lo) + (th * static_cast<long double>(ln_c4) + static_cast<long double>(q)));

  // th = a + b, each of at most 32 bits (Dekker's split): th^2/2 = a^2/2 + (a b + b^2/2).
  const long double split = th * static_cast<long double>(0x1.00000001p32);
  const long double a = split - (split - th);
  const long double b = th - a;
  const long double a2 = a * a * static_cast<long double>(0.5);  // exact
  const long double qh = th - a2;
  const long double ql = (th - qh) - a2;  // exact: |th| > a^2/2
  const long double rest = (tl - tl * th) - b * (a + b * static_cast<long double>(0.5)) + (t2 * th) * c3;

  const long double ef = static_cast<long double>(e);
  const long double s1 = ef * static_cast<long double>(ln_ln2_hi) + static_cast<long double>(L.hi);  // exact
  const long double s2 = s1 + qh;
  const long double e2 = qh - (s2 - s1);
  const long double low = ((e2 + ql) + (ef * static_cast<long double>(ln_ln2_lo) + static_cast<long double>(L.lo))) + rest;
  const long double E = __builtin_fabsl(s2) * extended_ln_margin;
  const long double h = s2 + (low + E);
  if (__builtin_expect(h == s2 + (low - E), 1)) return h;
  return extended_ln_wide(x, h);
}

[[gnu::cold, gnu::noinline]] inline long double extended_ln_beyond(long double x) noexcept {
  if (!__builtin_isgreater(x, 0.0L)) return extended_ln_not_positive(x);
  if (__builtin_isinf(x)) return x;
  // A subnormal: its significand shifted up to the top bit.
  std::uint64_t s;
  std::memcpy(&s, &x, 8);
  const int shift = __builtin_clzll(s);
  return extended_ln_normal(x, s << shift, -16382 - shift);
}

inline long double extended_ln(long double x) noexcept {
#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
  observe_extended_ln(x);
#endif
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  // Positive, normal and finite: the sign bit clear, the exponent neither 0 nor all ones.
  if (__builtin_expect(sign_exponent - 1U >= 0x7FFEU, 0)) return extended_ln_beyond(x);
  return extended_ln_normal(x, significand, sign_exponent - 16383);
}

}  // namespace steam::detail
