// SPDX-License-Identifier: MIT
// The library's table row: the positions its faults show (none in SATPRS
// and the density, which are its caller's to place), and that it leaves no
// position of its own behind.
#include "support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using steam_test::describe_all;
using steam_test::faults;

class TableRow : public steam_test::FaultRecorder {};

// With a handler that returns, every fault of the row in order: SATPRS's own
// faults show no position, the volume routines their own.
TEST_F(TableRow, FaultsShowTheTablePositions) {
  struct Case {
    float TEMP;
    const char* faults;
  };
  const Case cases[] = {
      {1180.0f, "\n  (no fault)"},
      {1181.0f, "\n  floating-point 4 at STVL68(41)"},  // the store of V2
      {1537.0f,
       "\n  floating-point 4 at STVRG1(17)"  // B4 = (a10 + beta)^4
       "\n  floating-point 4 at STVL68(28)"},  // Beta4
      {2672.0f,
       "\n  floating-point 4 at <none>(0)"  // PKGM2
       "\n  floating-point 4 at STVRG1(3)"
       "\n  floating-point 4 at STVRG1(17)"
       "\n  floating-point 1 at STVRG1(29)"
       "\n  floating-point 4 at STVL68(26)"
       "\n  floating-point 1 at STVL68(29)"},
      {-273.15f,  // theta = 0
       "\n  floating-point 3 at <none>(0)"
       "\n  floating-point 3 at STVRG1(18)"
       "\n  floating-point 1 at STVRG1(22)"
       "\n  floating-point 3 at STVRG1(29)"
       "\n  floating-point 1 at STVRG1(29)"
       "\n  floating-point 3 at STVL68(7)"
       "\n  floating-point 3 at STVL68(30)"
       "\n  floating-point 3 at STVL68(31)"
       "\n  floating-point 3 at STVL68(32)"
       "\n  floating-point 3 at STVL68(33)"
       "\n  floating-point 1 at STVL68(34)"
       "\n  floating-point 1 at STVL68(34)"
       "\n  floating-point 1 at STVL68(34)"
       "\n  math-function \"log\" 2 at STVL68(35)"},
  };
  for (const Case& c : cases) {
    faults().clear();
    (void)steam::table_row_at(c.TEMP);
    EXPECT_EQ(describe_all(), c.faults) << "TEMP = " << c.TEMP;
  }
}

// The density is the row's last statement, and has no position: neither the
// volume routine's last statement nor a position from before the row is left.
TEST_F(TableRow, LeavesNoPositionAfterTheDensity) {
  for (const float T : {100.0f, 1181.0f}) {  // a clean row, and one whose V2 overflows
    steam::record_position("BEFORE", 1);
    (void)steam::table_row_at(T);
    EXPECT_EQ(steam::recorded_position().module, nullptr) << steam::recorded_position().module << " at T = " << T;
  }
  steam::record_position("BEFORE", 1);
  std::array<steam::table_row, 2> rows;
  const std::array<float, 2> T{100.0f, 110.0f};
  EXPECT_EQ(steam::table_rows_at(T, rows), 2u);
  EXPECT_EQ(steam::recorded_position().module, nullptr);
}

struct stopped {};
void record_and_throw(const steam::fault& f) {
  steam_test::record_fault(f);
  throw stopped{};
}

// A handler that throws ends the row at its first fault.
TEST_F(TableRow, ThrowingHandlerStopsAtTheFirstFault) {
  const steam::scoped_fault_handler handler(steam::plain_fault_handler<record_and_throw>());
  EXPECT_THROW((void)steam::table_row_at(2672.0f), stopped);
  EXPECT_EQ(describe_all(), "\n  floating-point 4 at <none>(0)");
}

// The table's temperatures: the exact product of the row number and the
// single step, rounded once; one by one and many at a time alike.
TEST(TableArithmetic, RowTemperatures) {
  for (const float step : {0.01f, 0.1f, 1.0f, 10.0f}) {
    for (const std::int32_t first : {1, 9999, 16777215, 2147483600}) {
      std::array<float, 40> T;
      steam::row_temperatures(first, step, T);
      for (std::int32_t k = 0; k < 40; ++k) {
        const std::int32_t n = first + k;
        const float exact = static_cast<float>(static_cast<long double>(n) * static_cast<long double>(step));
        ASSERT_TRUE(steam_test::same_bits(exact, steam::row_temperature(n, step))) << n << " x " << step;
        ASSERT_TRUE(steam_test::same_bits(exact, T[static_cast<std::size_t>(k)])) << n << " x " << step;
      }
    }
  }
}

// The row count: (last - step)/step + 1 in extended precision, truncated.
TEST(TableArithmetic, RowCount) {
  struct count_case {
    float last, step;
    std::int64_t rows;
  };
  const count_case cases[] = {
      {100.0f, 0.1f, 999},   {100.0f, 0.01f, 10000}, {100.0f, 1.0f, 100},  {100.0f, 10.0f, 10},
      {5.0f, 10.0f, 0},      {10.0f, 10.0f, 1},      {19.9f, 10.0f, 1},    {374.15f, 0.01f, 37415},
      {374.15f, 0.1f, 3741}, {-5.0f, 1.0f, -5},      {3.0E38f, 0.01f, INT64_MAX},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0},
  };
  for (const count_case& c : cases) EXPECT_EQ(steam::row_count(c.last, c.step), c.rows) << c.last << " by " << c.step;
}

}  // namespace
