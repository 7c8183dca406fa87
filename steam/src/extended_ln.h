// SPDX-License-Identifier: MIT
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
//   t = c m - 1, |t| < 2^-8.4998 (about 2^-9 / (1 + j/256); the most at j = -75)
//   ln x = e ln2 + (-ln c) + ln(1 + t)
//
// t is formed exactly in 128-bit integers (c is a multiple of 2^-32: its
// table entry is c 2^32), and from those integers, exactly, th + tl = t
// (th a multiple of 2^-71, tl below 2^-71 and 0 at j = 0) and a + b = t
// (a a multiple of 2^-40 of at most 32 bits, |b| <= 2^-41), so that a^2/2
// is an exact product. ln(1 + t) = ln(1 + a) + b + D with D = ln(1 + v) - b,
// v = b/(1 + a), and ln(1 + a) = a - a^2/2 + a^3 (1/3 - a/4) + a^5 q(a),
// Taylor to a^10 (the rest below 2^-88.4 |t|): a^3 (1/3 - a/4) in
// extended, D and a^5 q in double, where 53 bits are enough. -ln c = hi +
// lo with hi a multiple of 2^-48, and ln2 = hi + lo with hi of 48 bits, so
// that s1 = e ln2_hi + (-ln c)_hi is exact (tools/extended_tables.cpp);
// s1 + th and then - a^2/2 by Fast2Sum (|s1| >= 2^-8.01 > |th| where j or e
// is not 0, and then |s1 + th| > 2^-9.8; |th| > a^2/2 where both are 0).
//
// Error of s2 + low against ln x, with u = 2^-64 (an extended rounding of
// v errs by at most u |v|) and L = |ln x|: |t| <= 1.002 L where e = j = 0,
// and the cubic term a^3 (1/3 - a/4) is below 2^-18.5 L everywhere (at
// |j| = 1, |t| <= 2^-9 <= L); its error is below 3 u of it (a^3, the sum,
// the product; 1/3 is c3 + c3_lo, a^3 c3_lo in double), 2^-80.9 L; the two
// sums of low that the cubic term reaches 2 2^-82.4 L; the double terms
// 2^-86.5 L (a^5 q 2^-86.7, D 2^-89.8, their sums 2^-89); the truncation
// 2^-88.5 L, the constants' lower parts below 2^-93 L: in all below 2^-80 L.
//
// The rounding test (Ziv's, with the error bound as the margin): |low| <
// 2^-16 |s2| (where e = j = 0, s2 = t - a^2/2 and low about t^3/3; where
// e = 0 and j is not, |s2| > 2^-9.8 and low, about t^3/3 + lo, below 2^-26;
// where e is not 0, |s2| > 0.34 and low below 2^-35 + 2^-26), so ln x lies
// within E = |s2| 2^-78 of s2 + low, with more than 2^-79.2 |s2| to spare.
// low + E and low - E are each rounded by at most half an ulp of 2^-16
// |s2|, 2^-80 |s2|, so that ln x lies between s2 plus the one and s2 plus
// the other; rounding is monotonic, so where both sums round to the same
// value, ln x rounds to it too, and so does h = s2 + low, which lies
// between them and is the result (the test's sums go beside that addition
// and feed only the branch). It fails where a midpoint lies within about E
// of s2 + low (2 E is 2^-14 to 2^-13 of an ulp): about one argument in
// 12,000 goes to the slow path (extended_wide.h), which starts from h. At
// x = 1, s2 = low = E = 0 and h = +0 is exact.
//
// ln(+-0) = -inf with divide by zero raised, ln of a negative value or of
// -inf a NaN with invalid raised, ln(+inf) = +inf, a NaN back quietened.
#pragma once

#include <cstdint>
#include <limits>

#include "extended_bits.h"
#include "extended_tables.h"
#include "extended_wide.h"

namespace steam::detail {

using wide::i128;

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

// x = significand 2^(exponent - 63) with the significand's top bit set: ln x.
inline long double extended_ln_normal(std::uint64_t significand, int exponent) noexcept {
  int e = exponent;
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

  // T = t 2^96 = (c m - 1) 2^96 = (c32 - 2^32) 2^64 + c32 F, exactly, in
  // integers; |T| < 2^87.51. t = th + tl: th its multiple of 2^-71 below
  // (63 bits), tl the rest, below 2^-71 (0 where j = 0, c32 = 2^32). t = a + b:
  // a its nearest multiple of 2^-40 (32 bits), |b| <= 2^-41.
  const i128 T = (static_cast<i128>(L.c32 - (std::int64_t{1} << 32)) << 64) + static_cast<i128>(L.c32) * F;
  const auto t71 = static_cast<std::int64_t>(T >> 25);
  const auto t96 = static_cast<std::int64_t>(T & 0x1FFFFFF);
  const auto a40 = static_cast<std::int64_t>((T + (static_cast<i128>(1) << 55)) >> 56);
  const auto b96 = static_cast<std::int64_t>(T - (static_cast<i128>(a40) << 56));

  // ln(1 + t) = ln(1 + a) + b + D, D = ln(1 + v) - b with v = b/(1 + a):
  // D = -v (a + v (1/2 - v/3)), below 2^-39.4 |t| and 2^-49.4, in double
  // (its error below 2^-89.8 |t| and 2^-99). ln(1 + a) - a + a^2/2 =
  // a^3 (1/3 - a/4) + a^5 q(a), q = 1/5 - a/6 + ... - a^5/10, a^5 q in
  // double (below 2^-36.3 |t|, its error below 2^-86.7 |t| and 2^-95). tl
  // in double exactly (25 bits).
  const double ad = static_cast<double>(a40) * 0x1p-40;  // exact
  const double bd = static_cast<double>(b96) * 0x1p-96;
  const double v = bd / (1.0 + ad);
  const double D = -(v * (ad + v * (0.5 - v * (1.0 / 3.0))));
  const double ad2 = ad * ad;
  const double q = ((ln_c5 + ad * ln_c6) + ad2 * (ln_c7 + ad * ln_c8)) + (ad2 * ad2) * (ln_c9 + ad * ln_c10);
  const double small = (D + static_cast<double>(t96) * 0x1p-96) + (ad2 * ad) * (ln_c3_lo + ad2 * q);

  const long double A = static_cast<long double>(a40);
  const long double a = A * static_cast<long double>(0x1p-40);
  const long double a2 = a * (A * static_cast<long double>(0x1p-41));  // a^2/2, exact
  const long double th = static_cast<long double>(t71) * static_cast<long double>(0x1p-71);
  const long double P3 =
      ((a * a) * a) * (static_cast<long double>(ln_c3) + a * static_cast<long double>(ln_c4));  // a a exact, a/4 exact

  // ln x = e ln2 - ln c + th + tl - a^2/2 + P3 + a^5 q + D: s1 + th and
  // then - a^2/2 by Fast2Sum (|s1| >= |th| or s1 = 0, and then |th| >=
  // a^2/2; |s1 + th| > 2^-9.8 > a^2/2 else).
  const long double ef = static_cast<long double>(e);
  const long double s1 = ef * static_cast<long double>(ln_ln2_hi) + static_cast<long double>(L.hi);  // exact
  const long double u = s1 + th;
  const long double e1 = th - (u - s1);
  const long double s2 = u - a2;
  const long double e2 = (u - s2) - a2;
  const long double low = (e2 + P3) + ((e1 + (ef * static_cast<long double>(ln_ln2_lo) + static_cast<long double>(L.lo))) +
                                       static_cast<long double>(small));
  const long double E = __builtin_fabsl(s2) * extended_ln_margin;
  const long double h = s2 + low;
  if (__builtin_expect(s2 + (low + E) == s2 + (low - E), 1)) return h;
  return extended_ln_wide(significand, exponent, h);
}

// x rebuilt from its fields here, so that the fast path keeps no copy of it
// on the x87 stack.
[[gnu::cold, gnu::noinline]] inline long double extended_ln_beyond(extended_fields fields) noexcept {
  const long double x = value_of(fields);
  if (!__builtin_isgreater(x, 0.0L)) return extended_ln_not_positive(x);
  if (__builtin_isinf(x)) return x;
  // A subnormal: its significand shifted up to the top bit.
  const int shift = __builtin_clzll(fields.significand);
  return extended_ln_normal(fields.significand << shift, -16382 - shift);
}

inline long double extended_ln(long double x) noexcept {
#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
  observe_extended_ln(x);
#endif
  const extended_fields fields = fields_of(x);
  // Positive, normal and finite: the sign bit clear, the exponent neither 0 nor all ones.
  if (__builtin_expect(fields.sign_exponent - 1U >= 0x7FFEU, 0)) return extended_ln_beyond(fields);
  return extended_ln_normal(fields.significand, static_cast<int>(fields.sign_exponent) - 16383);
}

}  // namespace steam::detail
