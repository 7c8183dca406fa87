// SPDX-License-Identifier: MIT
// The exponential of an extended value, extended in and out, correctly
// rounded (to nearest, ties to even) for every argument.
//
// Fast path, table-driven after P. T. P. Tang, "Table-driven implementation
// of the exponential function in IEEE floating-point arithmetic", ACM TOMS
// 15(2), 1989, carried in pairs of extended values (T. J. Dekker, "A
// floating-point technique for extending the available precision", Numer.
// Math. 18, 1971; D. E. Knuth's TwoSum):
//
//   x = k ln2/256 + r, k = nearest integer to x 256/ln2, |r| <= ln2/512 + 2^-30
//   e^x = 2^(k >> 8) 2^((k & 255)/256) e^r
//
// r = rh + rl comes out within 2^-88 of x - k ln2/256: ln2/256 = l1 + l2 +
// l3 with l1 and l2 of 40 bits, so that k l1 and k l2 are exact (|k| <
// 2^23) and so is x - k l1 (Sterbenz), and l3 of 53 (k l2 + k l3 within
// 2^-90); rl is the error of rh = (x - k l1) - (k l2 + k l3) by Fast2Sum,
// exact unless |rh| < 2^-25, and then within 2^-88. e^r - 1 - r is its
// Taylor polynomial to r^7, from r^4 on in double (the rest below r^8/8! <
// 2^-91). 2^(j/256) is hi + mid + lo (32, 32 and 53 bits, from
// tools/extended_tables.cpp, hi in [1, 2)); the product of hi by rh is hi
// h32, exact, plus hi l32 in double, rh split into h32, a multiple of 2^-41
// of at most 32 bits, and l32, below 2^-42. The sum is scaled by 2^(k >> 8)
// last (exact: for |x| < 11300 the result is normal).
//
// Why the double parts: on the x87 an addition takes about 2 ns from
// operand to result and a multiplication 2.8, an SSE one under 1 ns, and an
// 80-bit spill and reload several times an 8-byte store. What needs no more
// than 53 bits (the lower parts of the table times r, the polynomial from
// r^4 on, rl (1 + r)) is formed in double beside the x87 chain, so that the
// chain is short and the x87 stack holds every value it needs.
//
// Error of s + low against e^x 2^-(k >> 8), relative to hi, with u = 2^-64
// (an extended rounding of v errs by at most u |v|): the roundings of terms
// near r^2/2 < 2^-20 (r^2, 1/2 + r/6 and their product, the sum of the
// tail, th = hi + ml, its product by the tail, the sum into low) are 7, 7
// 2^-84 = 2^-81.2; the double terms of nd (ml = mid + lo, its sum with hi
// l32: 2^-86 each; hi l32, ml r and l32 itself below 2^-95) 2^-85; r's
// error 2^-88, q's 2^-92, the polynomial's truncation 2^-91 and the rest
// below 2^-94: in all under 2^-81, and e^x >= 0.998 hi 2^(k >> 8), so under
// 2^-80 of e^x.
//
// The rounding test (Ziv's, with the error bound as the margin), on the
// values before the scaling, which changes no rounding: |low| <
// 2^-19 s (r^2/2 < 2^-20), so e^x < s (1 + 2^-18) and e^x lies within
// E = s 2^-79 of s + low, with more than 2^-80 s to spare. low + E and
// low - E are each rounded by at most half an ulp of 2^-19 s, 2^-83 s, so
// that e^x lies between s plus the one and s plus the other; rounding is
// monotonic, so where both sums round to the same h, e^x rounds to h too.
// s + low lies between those two sums, so it rounds to h too and is the
// result; the test's sums, with E from s beside the chain, go beside that
// addition and feed only the branch. It fails where a midpoint lies within
// about E of s + low: 2 E is 2^-15 to 2^-14 of an ulp of e^x, about one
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

inline long double extended_exp(long double x) noexcept {
#ifdef VAPTAB_OBSERVE_EXTENDED_FUNCTIONS
  observe_extended_exp(x);
#endif
  using namespace tables;
  const long double magnitude = __builtin_fabsl(x);
  // For |x| < 11300, e^x is normal and finite.
  if (__builtin_expect(!__builtin_isless(magnitude, 11300.0L), 0)) return extended_exp_beyond(x);  // and NaN
  // |x| < 2^-66: e^x is within 2^-65 of 1 on the near side of the
  // midpoints 1 - 2^-65 and 1 + 2^-64, and 1 + x rounds to 1 as well.
  if (__builtin_expect(magnitude < 0x1p-66L, 0)) return 1.0L + x;

  const long double shifter = 0x1.8p63L;  // adding it rounds |t| < 2^62 to an integer
  const long double kf = (x * static_cast<long double>(exp_inverse_l) + shifter) - shifter;
  int k;
  __asm__("fistl %0" : "=m"(k) : "t"(kf));  // exact: kf is an integer
  const exp_entry& T = exp_table[k & 255];

  // r = rh + rl: x - k l1 is exact and so is k l2, k l3 within 2^-130, their
  // sum p2 within 2^-90; rl is the error of rh by Fast2Sum, exact where
  // |p2| <= |r1|, within 2^-88 where not (|rh| < 2^-25 there).
  const long double r1 = x - kf * static_cast<long double>(exp_l1);
  const long double p2 = kf * static_cast<long double>(exp_l2) + kf * static_cast<long double>(exp_l3);
  const long double rh = r1 - p2;
  const long double rl = (r1 - rh) - p2;

  // rh = h32 + l32: h32 is rh rounded to a multiple of 2^-41 (at most 32
  // bits, |rh| < 2^-9), by adding and taking away 1.5 2^22; hi h32 is exact
  // and hi + hi h32 = s + es by Fast2Sum. hi comes from memory into each
  // operation, so that it takes no place on the x87 stack.
  const long double h32 = (rh + static_cast<long double>(0x1.8p22f)) - static_cast<long double>(0x1.8p22f);
  const long double b = h32 * static_cast<long double>(T.hi);  // exact
  const long double s = b + static_cast<long double>(T.hi);
  const long double es = b - (s - static_cast<long double>(T.hi));  // exact: hi > |b|

  // Beside the x87 chain, in double: nd = ml + hi l32 + ml rh with ml = mid
  // + lo, and q = r^4/24 + ... + r^7/5040 + rl (1 + rh). A double leaves
  // the x87 stack by an 8-byte store, which costs a fraction of an 80-bit
  // spill and reload.
  const double rd = static_cast<double>(rh);
  const double rld = static_cast<double>(rl);
  const double l32 = static_cast<double>(rh - h32);
  const double ml = T.mid + T.lo;
  const double nd = (ml + T.hi * l32) + ml * rd;
  const double rd2 = rd * rd;
  const double q = (rd2 * rd2) * ((exp_c4 + rd * exp_c5) + rd2 * (exp_c6 + rd * exp_c7)) + rld * (1.0 + rd);

  // e^r - 1 - rh = rh^2 (1/2 + rh/6) + q, times th = hi + ml.
  const long double th = static_cast<long double>(T.hi) + static_cast<long double>(ml);
  const long double tail =
      (rh * rh) * (static_cast<long double>(0.5) + rh * static_cast<long double>(exp_c3)) + static_cast<long double>(q);
  const long double low = (es + static_cast<long double>(nd)) + th * tail;
  const long double E = s * extended_exp_margin;
  if (__builtin_expect(s + (low + E) != s + (low - E), 0)) return extended_exp_wide(x);
  return (s + low) * extended_power_of_two(k >> 8);  // exact: the result is normal
}

}  // namespace steam::detail
