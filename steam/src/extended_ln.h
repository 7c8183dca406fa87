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
// below 2^-8 (exact) and c fl a product of two 32-bit values (exact).
// ln(1 + t) - t + t^2/2 is its Taylor polynomial to t^10 (the rest below
// |t| 2^-88); t^2/2 is formed exactly from th split into 32-bit halves.
// -ln c = hi + lo and ln2 = hi + lo (48 bits, so that e hi is exact) come
// from tools/extended_tables.cpp. The three leading terms e ln2_hi, -ln c
// and t - th^2/2 are added by Fast2Sum, each at least as large as the next
// (|ln c| >= 2^-8 > |t| where j is not 0, and ln2 - 0.35 > 2^-8.5).
//
// Error of h + l against ln x, with u = 2^-64: the polynomial from t^3 is
// below |t| 2^-18.5 and rounded at most 14 times, |t| 2^-18.5 * 14 u <
// |t| 2^-78.7, and the other low terms (below |t| 2^-40 or ulp(h)) add
// 2^-100; |t| <= 2 |ln x| where e = j = 0, and |t| < 2^-8 <= |ln x| else:
// the relative error is below 2^-77.7.
//
// The rounding test is that of extended_exp.h with the factor 1 + 2^-10
// (2^-10 >= 2^67 2^-77.7 (1 + 2^-60)): about one argument in 1,000 goes to
// the slow path (extended_wide.h), which starts from h.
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

// 1 + 2^-11: the rounding test's factor.
inline constexpr long double extended_ln_test = 0x1.002p0L;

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
  const long double fh = static_cast<long double>(F - Fl) * 0x1p-64L;
  const long double fl = static_cast<long double>(Fl) * 0x1p-64L;
  const long double c = static_cast<long double>(L.c);
  const long double ta = (c - 1.0L) + c * fh;  // exact
  const long double tb = c * fl;               // exact
  const long double th = ta + tb;
  const long double z = th - ta;
  const long double tl = (ta - (th - z)) + (tb - z);

  // th = a + b, each of at most 32 bits (Dekker's split): th^2/2 = a^2/2 + (a b + b^2/2).
  const long double split = th * static_cast<long double>(0x1.00000001p32);
  const long double a = split - (split - th);
  const long double b = th - a;
  const long double a2 = a * a * static_cast<long double>(0.5);  // exact
  const long double qh = th - a2;
  const long double ql = (th - qh) - a2;  // exact: |th| > a^2/2

  // ln(1 + t) - t + t^2/2 = t^3 (1/3 - t/4 + ... - t^7/10), by Estrin's
  // scheme for a short chain of dependent operations; 1/3 in two parts.
  const long double t2 = th * th;
  const long double t4 = t2 * t2;
  const auto C = [](double v) { return static_cast<long double>(v); };
  const long double c3 =
      C(ln_c3_hi) + ((C(ln_c3_lo) + th * C(ln_c4)) + t2 * (C(ln_c5) + th * C(ln_c6)) +
                     t4 * ((C(ln_c7) + th * C(ln_c8)) + t2 * (C(ln_c9) + th * C(ln_c10))));
  const long double rest = (tl * (1.0L - th) - b * (a + b * static_cast<long double>(0.5))) + (t2 * th) * c3;

  const long double ef = static_cast<long double>(e);
  const long double p1 = ef * static_cast<long double>(ln_ln2_hi);  // exact
  const long double Lhi = static_cast<long double>(L.hi);
  const long double s1 = p1 + Lhi;
  const long double e1 = Lhi - (s1 - p1);
  const long double s2 = s1 + qh;
  const long double e2 = qh - (s2 - s1);
  const long double low = ((e1 + e2) + ql) + (ef * static_cast<long double>(ln_ln2_lo) + static_cast<long double>(L.lo)) + rest;
  const long double h = s2 + low;
  const long double l = low - (h - s2);
  if (__builtin_expect(h + l * extended_ln_test == h, 1)) return h;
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
