// SPDX-License-Identifier: MIT
// The natural logarithm of an extended value, extended in and out,
// correctly rounded (to nearest, ties to even) for every argument.
//
// Fast path, table-driven after P. T. P. Tang, "Table-driven implementation
// of the logarithm function in IEEE floating-point arithmetic", ACM TOMS
// 16(4), 1990, its leading part formed exactly in 128-bit integers:
//
//   x = 2^e m, m in [sqrt(1/2), sqrt 2), m = 1 + f with f = F 2^-64 exactly
//   j = nearest integer to 256 f, c = 1/(1 + j/256) to 32 bits (c = 1 at j = 0)
//   t = c m - 1, |t| < 2^-8.4998 (about 2^-9 / (1 + j/256); the most at j = -75)
//   ln x = e ln2 + (-ln c) + ln(1 + t)
//
// t is exact in integers (c is a multiple of 2^-32: its table entry is
// c 2^32). a is t to the nearest multiple of 2^-64, b = t - a (|b| <=
// 2^-65, 0 where j = 0), and U = a - a^2/2 is exact at 2^-129 (the square
// of a 56-bit integer). ln(1 + t) = ln(1 + a) + v with v = b/(1 + a) (the
// rest of ln(1 + v), below v^2/2 < 2^-131, dropped), and ln(1 + a) = a -
// a^2/2 + a^3 (1/3 - a/4) + a^5 q(a), Taylor to a^10 (the rest below
// 2^-88.4 |t|). -ln c = hi + lo with hi a multiple of 2^-48, and ln2 = hi +
// lo with hi of 48 bits, so that s1 = e ln2_hi + (-ln c)_hi is exact
// (tools/extended_tables.cpp). U is split, in integers, into UA + UB with
// UA a multiple of 2^-50, so that s2 = s1 + UA is exact too (both multiples
// of 2^-50, |s2| < 2^14), and |UB| <= 2^-51; where e = j = 0, s1 = 0 and
// UA is instead U to the nearest multiple of 2^-71 (63 bits), |UB| <=
// min(2^-72, a^2/2) <= 2^-36.5 |a|. With s2 exact the leading sum needs no
// Fast2Sum; every rounding is in low, and
// low = P3 + ((e ln2_lo + (-ln c)_lo) + small), P3 = a^3 (1/3 - a/4) in
// extended, small = UB + v + a^3 (1/3)_lo + a^5 q in double, where 53 bits
// are enough.
//
// Error of s2 + low against ln x, with u = 2^-64 and L = |ln x|: |t| <=
// 1.002 L where e = j = 0, and P3 is below 2^-18.5 L everywhere (at |j| =
// 1, |t| <= 2^-9 <= L); its error is below 4 u of it (a a, times a, the sum,
// the product), 2^-80.5 L; the sum P3 + (...) 2^-82.4 L; the double terms
// below 2^-85.3 L (a^5 q with a rounded to double 2^-86, the two sums of
// small 2^-87.4, UB's conversion 2^-89.5 where e = j = 0 and below 2^-94
// elsewhere, v 2^-106); the truncation 2^-88.4 L, the constants' lower
// parts below 2^-93 L, v^2/2 below 2^-121 L: in all below 2^-80.1 L.
//
// The rounding test (Ziv's, with the error bound as the margin): |low| <
// 2^-16 |s2| (where e = j = 0, s2 = a - a^2/2 - UB and low about a^3/3 +
// UB; where e = 0 and j is not, |s2| > 2^-9.8 and low below 2^-26; where e
// is not 0, |s2| > 0.34 and low below 2^-35 + 2^-26), so ln x lies within
// E = |s2| 2^-78 of s2 + low, with more than 2^-79.2 |s2| to spare. low +
// E and low - E are each rounded by at most half an ulp of 2^-16 |s2|,
// 2^-80 |s2|, so that ln x lies between s2 plus the one and s2 plus the
// other; rounding is monotonic, so where both sums round to the same value,
// ln x rounds to it too, and so does h = s2 + low, which lies between them
// and is the result (the test's sums go beside that addition and feed only
// the branch). It fails where a midpoint lies within about E of s2 + low
// (2 E is 2^-14 to 2^-13 of an ulp): about one argument in 12,000 goes to
// the slow path (extended_wide.h), which starts from h. At x = 1, s2 = low
// = E = 0 and h = +0 is exact.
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
  // integers; |T| < 2^87.51. a = a64 2^-64 (|a64| < 2^55.51), b = b32 2^-96
  // (|b32| <= 2^31), U = (a - a^2/2) 2^129 = a64 2^65 - a64^2 (< 2^120.52).
  const i128 T = (static_cast<i128>(L.c32 - (std::int64_t{1} << 32)) << 64) + static_cast<i128>(L.c32) * F;
  const i128 Tr = T + (static_cast<i128>(1) << 31);
  const auto a64 = static_cast<std::int64_t>(Tr >> 32);
  const std::int64_t b32 =
      static_cast<std::int64_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(Tr))) - (std::int64_t{1} << 31);
  const i128 U = (static_cast<i128>(a64) << 65) - static_cast<i128>(a64) * a64;

  // U = UA + UB: at 2^-50 (UB below 2^-51, kept to 2^-114 in 64 bits), or
  // where s1 = 0 at 2^-71 (UB below 2^-72, exact in 64 bits at 2^-129), so
  // that UA keeps the leading 63 bits of a small t.
  const bool near_one = (static_cast<std::int64_t>(e) | j) == 0;
  const auto UA50 = static_cast<std::int64_t>((U + (static_cast<i128>(1) << 78)) >> 79);
  const auto UB50 = static_cast<std::int64_t>((U - (static_cast<i128>(UA50) << 79)) >> 15);
  const auto UA71 = static_cast<std::int64_t>((U + (static_cast<i128>(1) << 57)) >> 58);
  const auto UB71 = static_cast<std::int64_t>(U - (static_cast<i128>(UA71) << 58));
  const std::int64_t UA = near_one ? UA71 : UA50;
  const std::int64_t UB = near_one ? UB71 : UB50;
  const double UA_scale = near_one ? 0x1p-71 : 0x1p-50;
  const double UB_scale = near_one ? 0x1p-129 : 0x1p-114;

  // small = UB + v + a^3 (1/3)_lo + a^5 q(a), q = 1/5 - a/6 + ... - a^5/10,
  // in double (a^5 q below 2^-36.3 |t|, v below 2^-64.9).
  const double ad = static_cast<double>(a64) * 0x1p-64;
  const double bd = static_cast<double>(b32) * 0x1p-96;  // exact
  const double v = bd / (1.0 + ad);
  const double ad2 = ad * ad;
  const double q = ((ln_c5 + ad * ln_c6) + ad2 * (ln_c7 + ad * ln_c8)) + (ad2 * ad2) * (ln_c9 + ad * ln_c10);
  const double small = (static_cast<double>(UB) * UB_scale + v) + (ad2 * ad) * (ln_c3_lo + ad2 * q);

  // P3 = a^3 (1/3 - a/4) from A = a 2^64 (exact), its powers of two folded
  // into the constants so that no multiplication scales A first.
  const long double A = static_cast<long double>(a64);
  const long double P3 =
      ((A * A) * A) * (static_cast<long double>(ln_c3 * 0x1p-192) + A * static_cast<long double>(ln_c4 * 0x1p-256));

  const long double ef = static_cast<long double>(e);
  const long double s1 = ef * static_cast<long double>(ln_ln2_hi) + static_cast<long double>(L.hi);  // exact
  const long double s2 = s1 + static_cast<long double>(UA) * static_cast<long double>(UA_scale);      // exact
  const long double low =
      P3 + ((ef * static_cast<long double>(ln_ln2_lo) + static_cast<long double>(L.lo)) + static_cast<long double>(small));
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
