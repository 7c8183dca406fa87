// The routines' extended exp and ln against the C library's expl and logl,
// by bits: the special values with their status flags, and millions of
// random arguments over the ranges where the algorithms branch or lose bits.
#include "extended_functions.h"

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

int flags_of(function f, long double x, long double& result, bool from_library) {
  std::feclearexcept(FE_ALL_EXCEPT);
  result = from_library ? steam_test::library(f, x) : steam_test::routines(f, x);
  const int raised = std::fetestexcept(checked_flags);
  std::feclearexcept(FE_ALL_EXCEPT);
  return raised;
}

// A value from its sign, its 15-bit exponent field and its 64-bit significand.
long double extended(bool negative, unsigned exponent, std::uint64_t significand) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint16_t top = static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | exponent);
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &top, 2);
  long double x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

// A random finite value with the exponent field in [lo, hi]; field 0 gives a
// subnormal (or zero), as the hardware encodes it.
long double random_binade(std::mt19937_64& g, unsigned lo, unsigned hi, bool negative) {
  const unsigned e = lo + static_cast<unsigned>(g() % (hi - lo + 1));
  std::uint64_t m = g();
  if (e == 0) m &= ~(std::uint64_t{1} << 63);
  else m |= std::uint64_t{1} << 63;
  return extended(negative, e, m);
}

// A random value in [a, b) with all 64 bits of the significand random.
long double random_between(std::mt19937_64& g, long double a, long double b) {
  const long double u = static_cast<long double>(g()) * 0x1p-64L;
  return a + (b - a) * u;
}

TEST(ExtendedFunctions, SpecialValuesGiveTheLibrarysBitsAndFlags) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  const long double qnan = std::numeric_limits<long double>::quiet_NaN();
  const long double snan = std::numeric_limits<long double>::signaling_NaN();
  const long double cases[] = {
      0.0L, -0.0L, inf, -inf, qnan, -qnan, snan, -snan, LDBL_MAX, -LDBL_MAX, LDBL_MIN, -LDBL_MIN,
      LDBL_TRUE_MIN, -LDBL_TRUE_MIN, 1.0L, -1.0L, 2.0L, -2.0L, 0.5L,
      // exp: where the result overflows, becomes subnormal and vanishes, and
      // the bounds of its three argument ranges (2^-67, 2^15)
      11356.5L, 11356.523406294143949L, 11356.523406294143950L, 11357.0L, -11355.0L, -11355.137111933024058L,
      -11399.0L, -11399.498531488945L, -11400.0L, -12000.0L, 0x1p-67L, -0x1p-67L, 0x1.fffffffffffffffep-68L,
      0x1p15L, -0x1p15L, 0x1.fffffffffffffffep14L, -0x1.fffffffffffffffep14L, 0x1p16000L, -0x1p16000L,
      // ln: the bounds of fyl2xp1 (|x - 1| = 0.29) and values next to 1
      1.29L, 0.71L, 1.0L + 0x1p-63L, 1.0L - 0x1p-64L, static_cast<long double>(1.29), static_cast<long double>(0.71),
      -0x1p-16000L, -12.5L};
  for (const function f : {function::exp, function::ln}) {
    for (const long double x : cases) {
      long double want, got;
      const int want_flags = flags_of(f, x, want, true);
      const int got_flags = flags_of(f, x, got, false);
      EXPECT_TRUE(steam_test::same_extended_bits(want, got))
          << name(f) << "(" << hex(x) << "): library " << hex(want) << ", routines " << hex(got);
      EXPECT_EQ(want_flags, got_flags) << name(f) << "(" << hex(x) << "): status flags";
    }
  }
}

// The four stored values above and below 1 where ln changes its instruction,
// as the comparison with the double 0.29 decides it.
TEST(ExtendedFunctions, LnAroundItsChangeOfInstruction) {
  mismatch_counter ln(function::ln);
  for (const long double edge : {1.0L + static_cast<long double>(0.29), 1.0L - static_cast<long double>(0.29)}) {
    long double x = edge;
    for (int k = 0; k < 2000; ++k) x = std::nextafter(x, 0.0L);
    for (int k = 0; k < 4000; ++k, x = std::nextafter(x, 2.0L)) ln.check(x);
  }
  EXPECT_EQ(ln.mismatches(), 0) << "of " << ln.checked();
}

TEST(ExtendedFunctions, ExpOfRandomArgumentsGivesTheLibrarysBits) {
  std::mt19937_64 g(20240611);
  mismatch_counter exp(function::exp);
  for (int k = 0; k < 2'500'000; ++k) {
    // The whole range where the result is neither 1 nor beyond the extended range...
    exp.check(random_between(g, -12000.0L, 11357.0L));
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

TEST(ExtendedFunctions, LnOfRandomArgumentsGivesTheLibrarysBits) {
  std::mt19937_64 g(20240612);
  mismatch_counter ln(function::ln);
  for (int k = 0; k < 2'500'000; ++k) {
    // Every positive binade, subnormals and the largest included...
    ln.check(random_binade(g, 0, 0x7FFE, false));
    // ...around 1, where fyl2xp1 takes over, and closer still...
    ln.check(random_between(g, 0.6L, 1.4L));
    ln.check(1.0L + random_between(g, -1.0L, 1.0L) * std::ldexp(1.0L, -static_cast<int>(g() % 64)));
    // ...and the table's arguments, from about 1e-4 (u**10 at low
    // temperatures) to about 1e4.
    ln.check(std::exp(random_between(g, -12.0L, 12.0L)));
  }
  EXPECT_EQ(ln.mismatches(), 0) << "of " << ln.checked();
}

}  // namespace
