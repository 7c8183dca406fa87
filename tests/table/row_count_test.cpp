// SPDX-License-Identifier: MIT
// The row count of the table and the pitch table.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "table/table.h"

namespace {

TEST(RowCount, CountsTheMultiplesOfTheSinglePitch) {
  struct row_case {
    float tmax;
    int kpitch;
    int rows;
  };
  const row_case cases[] = {
      {5.0f, 4, 0},         // below half a step
      {10.0f, 4, 1},        // one step exactly
      {19.9f, 4, 1},        // 1.99 truncated
      {100.0f, 4, 10},
      {100.0f, 3, 100},
      {100.0f, 2, 999},     // the single 0.1 lies above a tenth: no row for 100
      {100.0f, 1, 10000},   // the single 0.01 lies below a hundredth
      {374.15f, 1, 37415},  // slightly above a whole number: the critical temperature itself
      {374.15f, 2, 3741},   // the last row 0.05 below it
      {0.001f, 1, 0},
      {1.0E-30f, 4, 0},
  };
  for (const row_case& c : cases) {
    EXPECT_EQ(vaptab::row_count(c.tmax, vaptab::pitch_of_choice(c.kpitch)), c.rows)
        << "TMAX " << c.tmax << " pitch choice " << c.kpitch;
  }
}

TEST(RowCount, BeyondTheIntegerRangeIsHeldAtItsLargest) {
  constexpr int largest = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(vaptab::row_count(3.0E7f, 0.01f), largest);
  EXPECT_EQ(vaptab::row_count(std::numeric_limits<float>::max(), 0.01f), largest);
  EXPECT_EQ(vaptab::row_count(2.0E10f, 10.0f), 2000000000);
}

TEST(RowCount, LastRowTemperatureIsTheRoundedProduct) {
  // The table's last row for 100 with pitch 0.01 is 100 itself, for pitch 0.1
  // it is 99.9.
  EXPECT_EQ(vaptab::table_row_values(10000, 0.01f).TEMP, 100.0f);
  EXPECT_EQ(vaptab::table_row_values(999, 0.1f).TEMP, 99.9f);
  EXPECT_EQ(vaptab::table_row_values(37415, 0.01f).TEMP, 374.15f);
}

TEST(PitchTable, HoldsTheSinglesNearestTheSteps) {
  EXPECT_EQ(vaptab::pitch_of_choice(1), 0.01f);
  EXPECT_EQ(vaptab::pitch_of_choice(2), 0.1f);
  EXPECT_EQ(vaptab::pitch_of_choice(3), 1.0f);
  EXPECT_EQ(vaptab::pitch_of_choice(4), 10.0f);
  EXPECT_GT(static_cast<double>(vaptab::pitch_of_choice(2)), 0.1);
  EXPECT_LT(static_cast<double>(vaptab::pitch_of_choice(1)), 0.01);
}

}  // namespace
