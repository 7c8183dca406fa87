// SPDX-License-Identifier: MIT
// The extended exp and ln over every argument that the table's rows pass to
// them, against MPFR's correctly rounded values by bits: every row of the four
// steps up to 2000 deg C, through a build of the routines that hands each
// argument here (VAPTAB_OBSERVE_EXTENDED_FUNCTIONS). The rows run with no
// fault tests, so rows beyond the first fault are computed to their end.
#include "extended_functions.h"
#include "fp_environment.h"
#include "routines.h"
#include "support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct observed {
  bool on = false;
  std::vector<long double> exp, ln;
};
observed& seen() {
  static observed o;
  return o;
}

}  // namespace

namespace steam::detail {
void observe_extended_exp(long double x) noexcept {
  if (seen().on) seen().exp.push_back(x);
}
void observe_extended_ln(long double x) noexcept {
  if (seen().on) seen().ln.push_back(x);
}
}  // namespace steam::detail

namespace {

using steam_test::function;
using steam_test::mismatch_counter;

TEST(TableArguments, EveryArgumentOfTheFourStepsIsCorrectlyRounded) {
  constexpr std::array<float, 4> steps{0.01f, 0.1f, 1.0f, 10.0f};
  mismatch_counter exp(function::exp), ln(function::ln);
  long double exp_lo = 0, exp_hi = 0, ln_lo = 1, ln_hi = 1;
  long rows = 0;
  unsigned long slow = 0, calls = 0;
  for (const float step : steps) {
    for (int i = 1;; ++i) {
      const float T = steam_test::row_temperature(i, step);
      if (T > 2000.0f) break;
      seen().exp.clear();
      seen().ln.clear();
      seen().on = true;
      steam::table_row r{};
      const unsigned long slow_before = steam::detail::extended_slow_calls();
      {
        const steam::fp_environment env;
        (void)steam::routine::unchecked_row(T, r, env);
      }
      seen().on = false;
      slow += steam::detail::extended_slow_calls() - slow_before;
      calls += seen().exp.size() + seen().ln.size();
      ++rows;
      // Each row takes exp at least in SATPRS and STVL68, and ln in STVL68.
      ASSERT_GE(seen().exp.size(), 2U) << "T = " << T;
      ASSERT_GE(seen().ln.size(), 1U) << "T = " << T;
      for (const long double x : seen().exp) {
        exp.check(x);
        if (x == x) exp_lo = std::min(exp_lo, x), exp_hi = std::max(exp_hi, x);
      }
      for (const long double x : seen().ln) {
        ln.check(x);
        if (x == x) ln_lo = std::min(ln_lo, x), ln_hi = std::max(ln_hi, x);
      }
    }
  }
  std::printf("%ld rows: %ld exp arguments in [%Lg, %Lg], %ld ln arguments in [%Lg, %Lg]; %lu of the %lu calls "
              "took the slow path\n",
              rows, exp.checked(), exp_lo, exp_hi, ln.checked(), ln_lo, ln_hi, slow, calls);
  EXPECT_EQ(rows, 200000 + 20000 + 2000 + 200);
  EXPECT_EQ(exp.mismatches(), 0) << "of " << exp.checked();
  EXPECT_EQ(ln.mismatches(), 0) << "of " << ln.checked();
}

}  // namespace
