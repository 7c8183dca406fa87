// SPDX-License-Identifier: MIT
// The exponential of an extended value, extended in and out, correctly
// rounded (to nearest, ties to even) for every argument.
//
// Fast path, table-driven after P. T. P. Tang, "Table-driven implementation
// of the exponential function in IEEE floating-point arithmetic", ACM TOMS
// 15(2), 1989, with the reduction in integers and the sum carried in pairs
// of extended values (T. J. Dekker, "A floating-point technique for
// extending the available precision", Numer. Math. 18, 1971):
//
//   x = k ln2/256 + r, k the nearest integer to x 256/ln2
//   e^x = 2^(k >> 8) 2^((k & 255)/256) e^r
//
// The reduction, from x's bits (|x| = M 2^(E - 63)): k from the high word
// of M times 256/ln2 2^55, off by one only where x 256/ln2 lies within
// 2^-40 of a half, so |r| <= (1/2 + 2^-40) ln2/256 < 2^-9.47; R = |x| 2^113
// - k L, L = ln2/256 2^113 rounded to an integer, exactly in 128 bits (|x|
// 2^113 < 2^127, and exact for |x| >= 2^-50; the bits below 2^-113 of a
// smaller one are dropped), so that R 2^-113 is within k 2^-114 + 2^-113 <
// 2^-91.9 of r. R splits, exactly, into H 2^72, H the nearest integer (32
// bits), and the rest, taken to 2^-94 as l: r = h + l + e, h = H 2^-41, |l|
// <= 2^-42, |e| < 2^-91.8.
//
// 2^(j/256) = hi + ml, hi of 32 bits in [1, 2), |ml| <= 2^-32 (mid + lo
// from tools/extended_tables.cpp, their sum in double), and with e^l = 1 + l
// + l^2/2 + (below 2^-127):
//
//   2^(j/256) e^r = hi + hi h + hi (h^2/2 + h^3/6) + D,
//   D = w e^h + hi Q + (hi + ml) l^2/2, w = ml + (hi + ml) l,
//
// Q = h^4/24 + ... + h^7/5040 (the rest below h^8/8! < 2^-91.1). hi + hi h
// = s + es exactly (b = hi h is 32 bits by 32, and Fast2Sum); hi h^2 (1/2 +
// h/6) = (b H) (2^-42 + H c), c = 2^-83/3 in double, in extended; D in
// double, from H, l and the table, where 53 bits are enough. The sum s +
// low, low = (es + D) + hi h^2 (...), is scaled by 2^(k >> 8) last (exact:
// for |x| < 11300 the result is normal).
//
// Why integers and doubles: on the x87 an addition takes about 2 ns from
// operand to result and a multiplication 2.8, an SSE one under 1 ns, a
// 64-bit integer product about 1.2 and an 80-bit spill and reload several
// times an 8-byte store. The reduction in integers takes no x87 operation
// and feeds both the x87 (H, by one integer load) and SSE (H and l, by
// conversions from integer registers) without a trip between the two; the
// x87 keeps only the terms that need more than 53 bits.
//
// Error of s + low against 2^(j/256) e^r, relative to hi, with u = 2^-64
// (an extended rounding of v errs by at most u |v|) and h^2/2 (1 + h/3) <
// 2^-19.93: the roundings of b H, of 2^-42 + H c, of their product and of
// the sum into low, 4 u 2^-19.93 = 2^-81.93; c's own error, 2^-54 of h^3/6,
// 2^-85; D's (the roundings of ml, of w and of D's last sum, half an ulp of
// a value below 2^-31.99 hi each, 2^-86, 2^-85 and 2^-85; its other terms
// and es + D below 2^-93); r's error e, 2^-91.8, and Q's truncation
// 2^-91.1: in all under 2^-81.4. e^x 2^-(k >> 8) >= 0.998 hi, so the bound
// is under 2^-81.3 of it.
//
// The rounding test (Ziv's, with the error bound as the margin), on the
// values before the scaling, which changes no rounding: |low| <
// 2^-19 s (r^2/2 < 2^-20), so e^x < s (1 + 2^-18) and e^x lies within
// m = s 2^-79 of s + low, with more than 2^-80 s to spare. low + m and
// low - m are each rounded by at most half an ulp of 2^-19 s, 2^-83 s, so
// that e^x lies between s plus the one and s plus the other; rounding is
// monotonic, so where both sums round to the same h, e^x rounds to h too.
// s + low lies between those two sums, so it rounds to h too and is the
// result; the test's sums, with m from s beside the chain, go beside that
// addition and feed only the branch. It fails where a midpoint lies within
// about m of s + low: 2 m is 2^-15 to 2^-14 of an ulp of e^x, about one
// argument in 20,000. Those go to the slow path (extended_wide.h), as do
// the ends of the range (|x| >= 11300), where the result overflows or is
// subnormal or nearly so.
//
// Status flags: overflow (with inexact) when the result is past the largest
// value, underflow when it is subnormal or zero, invalid for a signalling
// NaN; nothing else but inexact.
#pragma once

#include <cstdint>
#include <cstring>

#include "extended_bits.h"
#include "extended_tables.h"
#include "extended_wide.h"

namespace steam::detail {

#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
// A test build of the routines hands every argument to the test.
void observe_extended_exp(long double x) noexcept;
#endif

// 2^-79: the rounding test's margin, relative to s.
inline constexpr long double extended_exp_margin = 0x1p-79L;

// NaN, an infinity, or a result that overflows or is subnormal.
[[gnu::cold, gnu::noinline]] inline long double extended_exp_beyond(long double x) noexcept {
  if (x != x) return x + x;  // quiet, invalid for a signalling NaN
  if (__builtin_isinf(x)) return x > 0.0L ? x : 0.0L;
  if (x > 11357.0L) {  // e^x > 2^16384
    volatile long double huge = 0x1p16383L;
    return huge * huge;  // +inf, overflow
  }
  long double r = 0.0L;
  if (x > -11400.0L) r = extended_exp_wide(x);  // else e^x < 2^-16446: rounds to 0
  if (r == __builtin_infl()) {
    volatile long double huge = 0x1p16383L;
    return huge * huge;
  }
  if (r < 0x1p-16382L) {
    volatile long double tiny = 0x1p-16382L;
    volatile long double underflow = tiny * tiny;
    (void)underflow;
  }
  return r;
}

// 2^m for m in the normal exponents: by the bits of a double where it has
// them (an 8-byte store and load), else by those of the extended value.
[[gnu::cold, gnu::noinline]] inline long double extended_power_of_two_far(int m) noexcept {
  const std::uint64_t significand = std::uint64_t{1} << 63;
  const std::uint16_t exponent = static_cast<std::uint16_t>(m + 16383);
  long double p = 0.0L;
  std::memcpy(&p, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&p) + 8, &exponent, 2);
  return p;
}
inline long double extended_power_of_two(int m) noexcept {
  if (__builtin_expect(m < -1022 || m > 1023, 0)) return extended_power_of_two_far(m);
  const std::uint64_t bits = static_cast<std::uint64_t>(m + 1023) << 52;
  double p;
  std::memcpy(&p, &bits, 8);
  return static_cast<long double>(p);
}

// Outside the fast path's domain, 2^-66 <= |x| < 11300 in a normal encoding.
[[gnu::cold, gnu::noinline]] inline long double extended_exp_outside(long double x) noexcept {
  // |x| < 2^-66: e^x is within 2^-65 of 1 on the near side of the
  // midpoints 1 - 2^-65 and 1 + 2^-64, and 1 + x rounds to 1 as well.
  if (__builtin_isless(__builtin_fabsl(x), 0x1p-66L)) return 1.0L + x;
  return extended_exp_beyond(x);  // and NaN, infinities, invalid encodings
}

inline long double extended_exp(long double x) noexcept {
#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
  observe_extended_exp(x);
#endif
  using namespace tables;
  using wide::i128;
  using wide::u128;
  const extended_fields fields = fields_of(x);
  const std::uint64_t M = fields.significand;
  const std::uint32_t sign_exponent = fields.sign_exponent;
  // The biased exponent and the top 16 bits of the significand, in one
  // number that grows with |x|: 2^-66 is (16317, 0x8000) and 11300 is
  // (16396, 0xB090), so the fast domain is one unsigned comparison, with the
  // integer bit set.
  const unsigned biased = sign_exponent & 0x7FFFU;
  const unsigned key = (biased << 16) | static_cast<unsigned>(M >> 48);
  constexpr unsigned key_low = 16317U << 16, key_high = (16396U << 16) | 0xB090U;
  if (__builtin_expect(key - key_low >= key_high - key_low || (M >> 63) == 0, 0)) return extended_exp_outside(x);
  const int E = static_cast<int>(biased) - 16383;  // -66 <= E <= 13

  // k = |x| 256/ln2 rounded: Y = (M C55) >> 64 is |x| 256/ln2 2^(54 - E)
  // to within 1.5 (C55's rounding, 2^-64.5 of it, and the dropped low word),
  // so Y 2^(E - 54) is |x| 256/ln2 to within 2^(E - 53.4) <= 2^-40.4; below
  // 2^-10 (E < -10) |x| 256/ln2 < 0.37 and k = 0.
  const auto Y = static_cast<std::uint64_t>((static_cast<u128>(M) * exp_inverse_l55) >> 64);
  const std::uint64_t k_magnitude = E >= -10 ? ((Y >> ((53 - E) & 63)) + 1) >> 1 : 0;
  const u128 X = E >= -50 ? static_cast<u128>(M) << ((E + 50) & 63) : static_cast<u128>(M >> ((-50 - E) & 63));
  const u128 L = (static_cast<u128>(exp_l113_high) << 64) | exp_l113_low;
  const auto magnitude_R = static_cast<i128>(X - k_magnitude * L);  // |r| 2^113, |R| < 2^103.5
  const bool negative = (sign_exponent >> 15) != 0;
  const i128 R = negative ? -magnitude_R : magnitude_R;
  const auto k = negative ? -static_cast<std::int64_t>(k_magnitude) : static_cast<std::int64_t>(k_magnitude);
  const exp_entry& T = exp_table[static_cast<std::uint64_t>(k) & 255];

  // R = H 2^72 + rest, |rest| <= 2^71; l = rest 2^-113 to the nearest
  // 2^-94, 53 bits at most, exact in double.
  const auto H = static_cast<std::int64_t>((R + (static_cast<i128>(1) << 71)) >> 72);
  const auto l94 = static_cast<std::int64_t>(((R - (static_cast<i128>(H) << 72)) + (1 << 18)) >> 19);

  // D, in double: h exactly, l to 2^-95, Q, and with w = ml + (hi + ml) l,
  // D = w e^h + hi Q + (hi + ml) l^2/2, e^h - 1 to 52 bits in its terms.
  const double hd = static_cast<double>(H) * 0x1p-41;
  const double ld = static_cast<double>(l94) * 0x1p-94;
  const double h2 = hd * hd;
  const double Q = (h2 * h2) * ((exp_c4 + hd * exp_c5) + h2 * (exp_c6 + hd * exp_c7));
  const double ml = T.mid + T.lo;
  const double tl = (T.hi + ml) * ld;
  const double w = ml + tl;
  const double D = w + ((w * hd + (w * h2) * (0.5 + hd * exp_c3)) + ((T.hi + w) * Q + tl * (0.5 * ld)));

  // hi + hi h = s + es by Fast2Sum (hi > |hi h|); hi h^2 (1/2 + h/6) as b H
  // (2^-42 + H 2^-83/3), with hi 2^-41 an exact double.
  constexpr double c = 0x1p-83 / 3.0;
  const long double Hx = static_cast<long double>(H);
  const long double hi = static_cast<long double>(T.hi);
  const long double b = Hx * static_cast<long double>(T.hi * 0x1p-41);  // exact
  const long double s = b + hi;
  const long double es = b - (s - hi);
  const long double P = (b * Hx) * (static_cast<long double>(0x1p-42) + Hx * static_cast<long double>(c));
  const long double low = (es + static_cast<long double>(D)) + P;
  const long double margin = s * extended_exp_margin;
  if (__builtin_expect(s + (low + margin) != s + (low - margin), 0)) return extended_exp_wide(x);
  return (s + low) * extended_power_of_two(static_cast<int>(k >> 8));  // exact: the result is normal
}

}  // namespace steam::detail
