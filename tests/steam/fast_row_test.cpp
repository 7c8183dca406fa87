// SPDX-License-Identifier: MIT
// The table row's two passes: the one with no fault tests, whose flags decide
// whether the checked one runs, against the checked one.
#include "support.h"

#include "fp_environment.h"
#include "routines.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#if !VAPTAB_SOFT_EXTENDED

namespace {

using steam_test::describe_all;
using steam_test::faults;
using steam_test::hex;
using steam_test::same_bits;

class FastRow : public steam_test::FaultRecorder {};

::testing::AssertionResult same_row(const steam::table_row& want, const steam::table_row& got) {
  return steam_test::same_row(want, got, "checked", "unchecked");
}

bool unchecked(float T, steam::table_row& r) {
  const steam::fp_environment env;
  return steam::routine::unchecked_row(T, r, env);
}

// Every row of the four steps up to the first that faults: the same bits, and
// no flag; at that row a flag, and the row as the program computes it shows
// the checked row's faults with their positions.
TEST_F(FastRow, AgreesWithTheCheckedRowUpToTheFirstFault) {
  constexpr std::array<float, 4> steps{0.01f, 0.1f, 1.0f, 10.0f};
  constexpr std::array<int, 4> first_faulting{118059, 11806, 1181, 119};  // V2 beyond the single range
  for (std::size_t s = 0; s < steps.size(); ++s) {
    SCOPED_TRACE("pitch " + std::to_string(steps[s]));
    int i = 1;
    for (;; ++i) {
      const float T = steam_test::row_temperature(i, steps[s]);
      faults().clear();
      const steam::table_row want = steam::routine::checked_row(T);
      const std::string checked_faults = describe_all();
      steam::table_row got{};
      const bool clean = unchecked(T, got);
      if (!faults().empty()) {
        EXPECT_FALSE(clean) << "no flag at the faulting row, T = " << hex(T);
        faults().clear();
        const steam::table_row replayed = steam::table_row_at(T);
        EXPECT_EQ(describe_all(), checked_faults) << "T = " << hex(T);
        EXPECT_TRUE(same_row(want, replayed)) << "T = " << hex(T);
        break;
      }
      ASSERT_TRUE(clean) << "a flag without a fault at T = " << hex(T);
      ASSERT_TRUE(same_row(want, got)) << "T = " << hex(T);
    }
    EXPECT_EQ(i, first_faulting[s]);
  }
}

// The very first row a thread computes faults: the checked pass reports it
// as it would in any other row.
TEST_F(FastRow, AFaultInTheFirstRow) {
  for (const float T : {1181.0f, 2672.0f, -273.15f}) {
    faults().clear();
    (void)steam::routine::checked_row(T);
    const std::string want = describe_all();
    ASSERT_NE(want, "\n  (no fault)");
    std::string got;
    std::thread first([&] {
      const steam::scoped_fault_handler h(steam::plain_fault_handler<steam_test::record_fault>());
      faults().clear();  // a thread of its own: the list is this test's alone meanwhile
      (void)steam::table_row_at(T);
      got = describe_all();
    });
    first.join();
    EXPECT_EQ(got, want) << "T = " << T;
  }
}

// Every fault that the checked arithmetic reports raises one of the flags
// that make the row go through the checked pass; what it lets pass raises
// none.
TEST(UncheckedArithmetic, AFlagForEveryFault) {
  namespace u = steam::unchecked;
  using steam::fp_environment;
  using x = u::real10;
  const auto in = [](long double v) { return x(fp_environment::from_now_on(v)); };
  struct Case {
    const char* what;
    long double (*run)(x (*in)(long double));
    bool faults;
  };
  const Case cases[] = {
      {"sqrt(-1)", [](auto f) { return u::sqrt(f(-1.0L)).value(); }, true},
      {"ln(-1)", [](auto f) { return u::ln(f(-1.0L)).value(); }, true},
      {"ln(0)", [](auto f) { return u::ln(f(0.0L)).value(); }, true},
      {"ln(-0)", [](auto f) { return u::ln(f(-0.0L)).value(); }, true},
      {"exp(12000)", [](auto f) { return u::exp(f(12000.0L)).value(); }, true},
      {"1/0", [](auto f) { return (f(1.0L) / f(0.0L)).value(); }, true},
      {"0/0", [](auto f) { return (f(0.0L) / f(0.0L)).value(); }, true},
      {"inf-inf", [](auto f) { return (f(HUGE_VALL) - f(HUGE_VALL)).value(); }, true},
      {"big*big", [](auto f) { return (f(1.0E4000L) * f(1.0E4000L)).value(); }, true},
      {"single 1E39", [](auto f) { return static_cast<long double>(u::store_single(f(1.0E39L)).value); }, true},
      {"double 1E309", [](auto f) { return static_cast<long double>(u::store_double(f(1.0E309L)).value); }, true},
      {"sqrt(-0)", [](auto f) { return u::sqrt(f(-0.0L)).value(); }, false},
      {"exp(-12000)", [](auto f) { return u::exp(f(-12000.0L)).value(); }, false},
      {"inf*2", [](auto f) { return (f(HUGE_VALL) * f(2.0L)).value(); }, false},
      {"single 1E-50", [](auto f) { return static_cast<long double>(u::store_single(f(1.0E-50L)).value); }, false},
      {"single inf", [](auto f) { return static_cast<long double>(u::store_single(f(HUGE_VALL)).value); }, false},
  };
  for (const Case& c : cases) {
    const fp_environment env;
    const long double r = c.run(+in);
    EXPECT_EQ(env.faults_raised(r), c.faults) << c.what;
  }
}

}  // namespace

#endif
