// SPDX-License-Identifier: MIT
// The routines' extended exp and ln against MPFR's correctly rounded values,
// by bits: the special values with their status flags, the hard cases (the
// arguments found closest to a midpoint between two extended values), the
// slow path alone, and a sample of random arguments over the ranges where
// the algorithms branch. The long runs are bench/extended_verify.
#include "extended_functions.h"
#include "extended_hard_cases.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

using steam_test::function;
using steam_test::hex;
using steam_test::mismatch_counter;

constexpr int checked_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

int flags_of(function f, long double x, long double& result) {
  std::feclearexcept(FE_ALL_EXCEPT);
  result = steam_test::routines(f, x);
  const int raised = std::fetestexcept(checked_flags);
  std::feclearexcept(FE_ALL_EXCEPT);
  return raised;
}

// A random finite value with the exponent field in [lo, hi]; field 0 gives a
// subnormal (or zero), as the hardware encodes it.
long double random_binade(std::mt19937_64& g, unsigned lo, unsigned hi, bool negative) {
  const unsigned e = lo + static_cast<unsigned>(g() % (hi - lo + 1));
  return extended_reference::extended_of(negative, e, g());
}

// A random value in [a, b) with all 64 bits of the significand random.
long double random_between(std::mt19937_64& g, long double a, long double b) {
  const long double u = static_cast<long double>(g()) * 0x1p-64L;
  return a + (b - a) * u;
}

bool is_nan(long double x) { return x != x; }

// The special values and the ends of the ranges: MPFR's value, and the flags
// IEEE 754 asks for: invalid for a NaN made from numbers (and for a
// signalling NaN), divide by zero for ln 0, overflow past the largest value,
// underflow for a result that is subnormal or zero and inexact; none else.
TEST(ExtendedFunctions, SpecialValuesAndTheirFlags) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  const long double qnan = std::numeric_limits<long double>::quiet_NaN();
  const long double snan = std::numeric_limits<long double>::signaling_NaN();
  constexpr int none = 0;
  constexpr int underflow = FE_UNDERFLOW;
  struct special {
    function f;
    long double x;
    int flags;
  };
  const special cases[] = {
      {function::exp, 0.0L, none},
      {function::exp, -0.0L, none},
      {function::exp, inf, none},
      {function::exp, -inf, none},
      {function::exp, qnan, none},
      {function::exp, -qnan, none},
      {function::exp, snan, FE_INVALID},
      {function::exp, LDBL_TRUE_MIN, none},
      {function::exp, -LDBL_TRUE_MIN, none},
      {function::exp, LDBL_MIN, none},
      {function::exp, 0x1p-66L, none},
      {function::exp, -0x1p-66L, none},
      {function::exp, 0x1.fffffffffffffffep-67L, none},
      {function::exp, 1.0L, none},
      {function::exp, -1.0L, none},
      // the largest finite result, and the first argument past it
      {function::exp, 11356.523406294143949L, none},
      {function::exp, 11356.523406294143950L, FE_OVERFLOW},
      {function::exp, 11357.0L, FE_OVERFLOW},
      {function::exp, 0x1p15L, FE_OVERFLOW},
      {function::exp, LDBL_MAX, FE_OVERFLOW},
      // the fast path's edges, the normal results' end, subnormal results, zero
      {function::exp, 11355.0L, none},
      {function::exp, std::nextafter(11355.0L, 0.0L), none},
      {function::exp, -11355.0L, none},
      {function::exp, -11355.137111933024058L, none},
      {function::exp, -11355.2L, underflow},
      {function::exp, -11399.0L, underflow},
      {function::exp, -11399.4L, underflow},
      {function::exp, -11399.5L, underflow},
      {function::exp, -11400.0L, underflow},
      {function::exp, -12000.0L, underflow},
      {function::exp, -LDBL_MAX, underflow},
      {function::ln, 0.0L, FE_DIVBYZERO},
      {function::ln, -0.0L, FE_DIVBYZERO},
      {function::ln, inf, none},
      {function::ln, -inf, FE_INVALID},
      {function::ln, qnan, none},
      {function::ln, snan, FE_INVALID},
      {function::ln, -1.0L, FE_INVALID},
      {function::ln, -LDBL_TRUE_MIN, FE_INVALID},
      {function::ln, 1.0L, none},
      {function::ln, LDBL_TRUE_MIN, none},
      {function::ln, LDBL_MIN, none},
      {function::ln, std::nextafter(LDBL_MIN, 0.0L), none},
      {function::ln, LDBL_MAX, none},
      {function::ln, 2.0L, none},
      {function::ln, 0.5L, none},
      {function::ln, 1.0L + 0x1p-63L, none},
      {function::ln, 1.0L - 0x1p-64L, none},
      // where the reduction halves m (sqrt 2), and the cells' ends
      {function::ln, 0x1.6a09e667f3bcc908p0L, none},
      {function::ln, 0x1.6a09e667f3bcc906p0L, none},
      {function::ln, 1.0L + 1.0L / 512, none},
      {function::ln, 1.0L - 1.0L / 512, none},
  };
  for (const special& c : cases) {
    long double got;
    const int flags = flags_of(c.f, c.x, got);
    const long double want = steam_test::correctly_rounded(c.f, c.x);
    EXPECT_TRUE(steam_test::same_extended_bits(want, got))
        << name(c.f) << "(" << hex(c.x) << "): MPFR " << hex(want) << ", routines " << hex(got);
    EXPECT_EQ(flags, c.flags) << name(c.f) << "(" << hex(c.x) << "): status flags";
  }
  // ln(1) is +0 and ln(+inf) is +inf; exp(-inf) is +0; the NaN of ln(-1) is a NaN.
  EXPECT_FALSE(std::signbit(steam_test::routines(function::ln, 1.0L)));
  EXPECT_FALSE(std::signbit(steam_test::routines(function::exp, -inf)));
  EXPECT_TRUE(is_nan(steam_test::routines(function::ln, -1.0L)));
}

// The arguments whose exact results lie closest to a midpoint between two
// extended values (extended_hard_cases.h), with the results MPFR gives: the
// fast path must hand each to the slow path, and the slow path decide it.
TEST(ExtendedFunctions, HardCasesAreCorrectlyRounded) {
  for (const steam_test::hard_case& c : steam_test::hard_cases) {
    const function f = c.is_exp ? function::exp : function::ln;
    const long double want = steam_test::correctly_rounded(f, c.x);
    ASSERT_TRUE(steam_test::same_extended_bits(want, c.result))
        << "the table's result for " << name(f) << "(" << hex(c.x) << ") is not MPFR's " << hex(want);
    const long double got = steam_test::routines(f, c.x);
    EXPECT_TRUE(steam_test::same_extended_bits(got, c.result))
        << name(f) << "(" << hex(c.x) << "): want " << hex(c.result) << ", routines " << hex(got);
  }
}

// e^x for x = (2n + 1) 2^-64 and -(2n + 1) 2^-65 lies (2n + 1)^2 2^-66 units
// from the midpoint 1 + x: the closest cases there are, from the Taylor
// series' first two terms.
TEST(ExtendedFunctions, ExpBesideTheMidpointsNextToOne) {
  mismatch_counter exp(function::exp);
  for (std::uint64_t n = 0; n < 4096; ++n) {
    const long double odd = static_cast<long double>(2 * n + 1);
    exp.check(odd * 0x1p-64L);
    exp.check(-odd * 0x1p-65L);
    exp.check(static_cast<long double>((std::uint64_t{1} << 63) - 2 * n - 1) * 0x1p-63L * 0x1p-40L);
  }
  EXPECT_EQ(exp.mismatches(), 0) << "of " << exp.checked();
}

// The slow path alone, on arguments the fast path would decide: it must be
// correctly rounded everywhere, not only where the fast path sends it.
TEST(ExtendedFunctions, SlowPathAloneIsCorrectlyRounded) {
  std::mt19937_64 g(20261221);
  mismatch_counter exp(function::exp), ln(function::ln);
  for (int k = 0; k < 20'000; ++k) {
    long double x = random_between(g, -11400.0L, 11357.0L);
    exp.check(x, steam::detail::extended_exp_wide(x));
    x = random_binade(g, 0x3FFF - 66, 0x3FFF + 13, (g() & 1) != 0);
    exp.check(x, steam::detail::extended_exp_wide(x));
    x = random_binade(g, 1, 0x7FFE, false);
    if (x != 1.0L) ln.check(x, steam::detail::extended_ln_wide(x, std::log(x)));
    x = 1.0L + random_between(g, -1.0L, 1.0L) * std::ldexp(1.0L, -static_cast<int>(g() % 64));
    if (x != 1.0L) ln.check(x, steam::detail::extended_ln_wide(x, std::log(x)));
    // Entered from the bits, as the fast path enters it: a significand
    // shifted up to its top bit, for the subnormals too.
    x = random_binade(g, 0, 2, false);
    const steam::detail::wide::parts p = steam::detail::wide::parts_of(x);
    if (p.significand == 0) continue;
    const int shift = __builtin_clzll(p.significand);
    ln.check(x, steam::detail::extended_ln_wide(p.significand << shift, p.exponent - shift, std::log(x)));
  }
  EXPECT_EQ(exp.mismatches(), 0) << "of " << exp.checked();
  EXPECT_EQ(ln.mismatches(), 0) << "of " << ln.checked();
}

TEST(ExtendedFunctions, ExpOfRandomArgumentsIsCorrectlyRounded) {
  std::mt19937_64 g(20240611);
  mismatch_counter exp(function::exp);
  for (int k = 0; k < 100'000; ++k) {
    // The whole range where the result is neither 1 nor beyond the extended range...
    exp.check(random_between(g, -11400.0L, 11357.0L));
    // ...every binade from the subnormals to 2^16, dense near 0...
    exp.check(random_binade(g, 0, 0x400F, (g() & 1) != 0));
    // ...the table's arguments: SATPRS's ln(P/pc) (about -13 to 0), STVRG1's
    // powers by 10 ln u, 4 ln(a10 + beta), -5/17 ln Z (about -60 to 15), and
    // STVL68's b (1 - theta) and 10 ln(betaL/beta)
    exp.check(random_between(g, -60.0L, 16.0L));
    exp.check(random_between(g, -1.0L, 1.0L));
  }
  EXPECT_EQ(exp.mismatches(), 0) << "of " << exp.checked();
}

TEST(ExtendedFunctions, LnOfRandomArgumentsIsCorrectlyRounded) {
  std::mt19937_64 g(20240612);
  mismatch_counter ln(function::ln);
  for (int k = 0; k < 100'000; ++k) {
    // Every positive binade, subnormals and the largest included...
    ln.check(random_binade(g, 0, 0x7FFE, false));
    // ...around 1 and sqrt 2, where the reduction changes, and closer still...
    ln.check(random_between(g, 0.6L, 1.5L));
    ln.check(1.0L + random_between(g, -1.0L, 1.0L) * std::ldexp(1.0L, -static_cast<int>(g() % 64)));
    // ...within 2^-8.5 of 1, where no table entry is taken and the cubic
    // term is largest against the result...
    ln.check(1.0L + random_between(g, -0x1.6ap-9L, 0x1.6ap-9L));
    // ...and the table's arguments, from about 1e-5 to about 1e5.
    ln.check(std::exp(random_between(g, -12.0L, 12.0L)));
  }
  EXPECT_EQ(ln.mismatches(), 0) << "of " << ln.checked();
}

}  // namespace
