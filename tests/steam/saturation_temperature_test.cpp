// SPDX-License-Identifier: MIT
// The saturation temperature: the smallest single temperature from 0.01 to
// 374.15 deg C at which the table's own PMPA reaches the pressure, for
// pressures of every kind (a spread over the range, its two ends, each value
// the table prints and the singles beside them, the pressures where PMPA
// falls before it rises again), and nothing outside the range.
#include <steam/saturation.h>

#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

using steam_test::hex;

constexpr float T_lowest = 0.01f;
constexpr float T_highest = 374.15f;

float PMPA(float T) { return steam::table_row_at(T).PMPA; }

// t is the answer for p: PMPA(t) reaches p, and the single below t (when t
// is not the lowest) does not.
::testing::AssertionResult is_first_crossing(float p, std::optional<float> t) {
  if (!t) return ::testing::AssertionFailure() << "no temperature for p = " << hex(p);
  if (!(*t >= T_lowest && *t <= T_highest)) return ::testing::AssertionFailure() << "t = " << hex(*t) << " for p = " << hex(p);
  if (!(PMPA(*t) >= p))
    return ::testing::AssertionFailure() << "PMPA(" << hex(*t) << ") = " << hex(PMPA(*t)) << " below p = " << hex(p);
  if (*t > T_lowest) {
    const float below = std::nextafter(*t, 0.0f);
    if (!(PMPA(below) < p))
      return ::testing::AssertionFailure() << "PMPA(" << hex(below) << ") = " << hex(PMPA(below))
                                           << " already reaches p = " << hex(p) << " (answer " << hex(*t) << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST(SaturationTemperature, DomainIsTheTablesPressureAtBothEnds) {
  const steam::saturation_pressure_range range = steam::saturation_temperature_domain();
  EXPECT_TRUE(steam_test::same_bits(PMPA(T_lowest), range.lowest));
  EXPECT_TRUE(steam_test::same_bits(PMPA(T_highest), range.highest));
  EXPECT_NEAR(range.lowest, 6.1E-4, 1E-5);
  EXPECT_NEAR(range.highest, 22.12, 0.01);
}

TEST(SaturationTemperature, PressuresOutsideTheLineAreRefused) {
  const steam::saturation_pressure_range range = steam::saturation_temperature_domain();
  const float outside[] = {std::nextafter(range.lowest, 0.0f),
                           std::nextafter(range.highest, std::numeric_limits<float>::infinity()),
                           0.0f,
                           -0.0f,
                           -1.0f,
                           1.0E-4f,
                           25.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  for (const float p : outside) EXPECT_FALSE(steam::saturation_temperature(p).has_value()) << hex(p);
}

TEST(SaturationTemperature, BothEndsOfTheRange) {
  const steam::saturation_pressure_range range = steam::saturation_temperature_domain();
  const std::optional<float> lowest = steam::saturation_temperature(range.lowest);
  ASSERT_TRUE(lowest.has_value());
  EXPECT_TRUE(steam_test::same_bits(T_lowest, *lowest));
  EXPECT_TRUE(is_first_crossing(range.highest, steam::saturation_temperature(range.highest)));
  EXPECT_TRUE(is_first_crossing(std::nextafter(range.lowest, 1.0f), steam::saturation_temperature(std::nextafter(range.lowest, 1.0f))));
  EXPECT_TRUE(is_first_crossing(std::nextafter(range.highest, 0.0f), steam::saturation_temperature(std::nextafter(range.highest, 0.0f))));
}

// Two thousand pressures spread evenly on a logarithmic scale over the range.
TEST(SaturationTemperature, PressuresAcrossTheRange) {
  const steam::saturation_pressure_range range = steam::saturation_temperature_domain();
  const double ratio = std::log(static_cast<double>(range.highest) / static_cast<double>(range.lowest));
  for (int i = 0; i <= 2000; ++i) {
    const float p = std::clamp(static_cast<float>(static_cast<double>(range.lowest) * std::exp(ratio * i / 2000.0)),
                               range.lowest, range.highest);
    ASSERT_TRUE(is_first_crossing(p, steam::saturation_temperature(p))) << "i = " << i;
  }
}

// The PMPA the table prints at its rows (step 0.01 deg C, every seventh row
// up to the critical temperature), and the singles just below and above it.
// Most values are held by several neighbouring singles of t: the answer is
// the first of them, never a later one.
TEST(SaturationTemperature, PressuresOfTheTablesRows) {
  int checked = 0, before_row = 0;
  for (int i = 1; steam_test::row_temperature(i, 0.01f) <= T_highest; i += 7) {
    const float T = steam_test::row_temperature(i, 0.01f);
    const float p = PMPA(T);
    for (const float q : {std::nextafter(p, 0.0f), p, std::nextafter(p, 100.0f)}) {
      if (q < steam::saturation_temperature_domain().lowest || q > steam::saturation_temperature_domain().highest) continue;
      const std::optional<float> t = steam::saturation_temperature(q);
      ASSERT_TRUE(is_first_crossing(q, t)) << "near the row at " << hex(T);
      if (q == p) {
        ASSERT_LE(*t, T) << "p = PMPA at " << hex(T);
        if (*t < T) ++before_row;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 15000);
  // Many of the table's values are reached already below its row.
  EXPECT_GT(before_row, 100);
}

// Every value that the highest PMPA so far takes, over stretches of t where
// PMPA falls by a unit and rises again many times over, so that later
// crossings of the same value are there for a search to stop at: its answer
// is the first t that reaches it, and so is the answer for every single
// between it and the value before.
TEST(SaturationTemperature, FirstCrossingWherePmpaFalls) {
  struct stretch {
    float from, to;  // deg C
  };
  constexpr stretch stretches[] = {{0.01f, 0.0105f}, {0.1344f, 0.1349f}, {1.8707f, 1.8715f}};
  int levels = 0, falls = 0, later_crossings = 0;
  for (const stretch s : stretches) {
    // The highest PMPA below the stretch is reached within its window: the
    // stretch starts with the highest of the singles just below it.
    float highest = -1.0f, previous = -1.0f;
    const std::uint32_t first = std::bit_cast<std::uint32_t>(s.from);
    for (std::uint32_t b = first > std::bit_cast<std::uint32_t>(T_lowest) + 4000 ? first - 4000 : std::bit_cast<std::uint32_t>(T_lowest);
         b < first; ++b)
      highest = std::max(highest, PMPA(std::bit_cast<float>(b)));
    for (std::uint32_t b = first; b <= std::bit_cast<std::uint32_t>(s.to); ++b) {
      const float T = std::bit_cast<float>(b);
      float pbar, pmpa, pkgm2;
      steam::SATPRS(T, pbar, pmpa, pkgm2);
      if (previous >= 0.0f && pmpa < previous) ++falls;
      if (pmpa == highest && previous < highest) ++later_crossings;  // back up to the highest after a fall
      previous = pmpa;
      if (pmpa <= highest) continue;
      const float just_above = highest < 0.0f ? pmpa : std::nextafter(highest, 1.0f);
      highest = pmpa;
      ++levels;
      for (const float p : {pmpa, just_above}) {
        const std::optional<float> t = steam::saturation_temperature(p);
        ASSERT_TRUE(t.has_value()) << hex(p);
        ASSERT_TRUE(steam_test::same_bits(T, *t)) << "p = " << hex(p);
      }
    }
  }
  RecordProperty("levels", levels);
  RecordProperty("falls", falls);
  RecordProperty("later_crossings", later_crossings);
  EXPECT_GT(levels, 500);
  EXPECT_GT(falls, 20);
  EXPECT_GT(later_crossings, 20);
}

TEST(SaturationTemperature, CallersEnvironmentAndHandlerUntouched) {
  steam_test::faults().clear();
  const steam::fault_handler previous = steam::set_fault_handler(steam::plain_fault_handler<steam_test::record_fault>());
  const std::optional<float> nearest = steam::saturation_temperature(0.101325f);
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  const std::optional<float> upward = steam::saturation_temperature(0.101325f);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
  steam::set_fault_handler(previous);
  ASSERT_TRUE(nearest && upward);
  EXPECT_TRUE(steam_test::same_bits(*nearest, *upward));
  EXPECT_NEAR(*nearest, 100.0, 0.05);
  EXPECT_TRUE(steam_test::faults().empty()) << steam_test::describe_all();
}

}  // namespace
