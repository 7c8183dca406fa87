// SPDX-License-Identifier: MIT
// Many rows in one call against the rows one at a time: the same bits, the
// same faults with the same positions, in the same order, whatever pairs the
// rows fall into.
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using steam_test::describe_all;
using steam_test::faults;
using steam_test::hex;

class TableRows : public steam_test::FaultRecorder {};

::testing::AssertionResult same_row(const steam::table_row& want, const steam::table_row& got) {
  return steam_test::same_row(want, got, "one at a time", "together");
}

struct computed {
  std::vector<steam::table_row> rows;
  std::string faults;
  std::string position;
  std::size_t first_faulting = 0;  // index of the first row that met a fault, or the count of rows
};

std::string where_now() {
  const steam::position p = steam::recorded_position();
  return (p.module != nullptr ? std::string(p.module) : "<none>") + "(" + std::to_string(p.statement) + ")";
}

computed one_at_a_time(const std::vector<float>& T) {
  faults().clear();
  steam::reset_position();
  computed c;
  c.first_faulting = T.size();
  for (const float t : T) {
    const std::size_t before = faults().size();
    c.rows.push_back(steam::table_row_at(t));
    if (faults().size() != before && c.first_faulting == T.size()) c.first_faulting = c.rows.size() - 1;
  }
  c.faults = describe_all();
  c.position = where_now();
  return c;
}

// In calls of `chunk` rows each, the last one shorter.
computed together(const std::vector<float>& T, std::size_t chunk) {
  faults().clear();
  steam::reset_position();
  computed c;
  c.rows.resize(T.size());
  c.first_faulting = T.size();
  for (std::size_t i = 0; i < T.size(); i += chunk) {
    const std::size_t n = std::min(chunk, T.size() - i);
    const std::size_t k =
        steam::table_rows_at(std::span<const float>(T).subspan(i, n), std::span<steam::table_row>(c.rows).subspan(i, n));
    EXPECT_LE(k, n);
    if (k < n && c.first_faulting == T.size()) c.first_faulting = i + k;
  }
  c.faults = describe_all();
  c.position = where_now();
  return c;
}

void expect_same(const std::vector<float>& T, const computed& want, const computed& got) {
  ASSERT_EQ(got.rows.size(), want.rows.size());
  for (std::size_t i = 0; i < T.size(); ++i) {
    ASSERT_TRUE(same_row(want.rows[i], got.rows[i])) << "row " << i + 1 << ", T = " << hex(T[i]);
  }
  EXPECT_EQ(got.faults, want.faults);
  EXPECT_EQ(got.position, want.position);
  EXPECT_EQ(got.first_faulting, want.first_faulting) << "the first row that met a fault";
}

// Every row of the four steps up to a few past the first V2 overflow, in
// chunks as the table's workers take them and in odd ones, so that each row
// falls in a pair with each of its neighbours and in a lone tail.
TEST_F(TableRows, TheFourStepsAsOneAtATime) {
  constexpr std::array<float, 4> steps{0.01f, 0.1f, 1.0f, 10.0f};
  constexpr std::array<int, 4> first_faulting{118059, 11806, 1181, 119};
  for (std::size_t s = 0; s < steps.size(); ++s) {
    SCOPED_TRACE("pitch " + std::to_string(steps[s]));
    std::vector<float> T;
    for (int i = 1; i <= first_faulting[s] + 3; ++i) T.push_back(steam_test::row_temperature(i, steps[s]));
    const computed want = one_at_a_time(T);
    ASSERT_NE(want.faults, "\n  (no fault)");
    for (const std::size_t chunk : {std::size_t{32}, std::size_t{7}}) {
      SCOPED_TRACE("chunks of " + std::to_string(chunk));
      expect_same(T, want, together(T, chunk));
    }
  }
}

// Rows unlike each other side by side: on the two sides of a routine's
// branch (the liquid's term that ends at 150 deg C, which matters to the
// last place far below it), one faulting beside one that does not, in either
// order, both faulting, and a lone row after a pair.
TEST_F(TableRows, PairsOfUnlikeRows) {
  const std::vector<std::vector<float>> cases{
      {200.0f, 10.0f},   {10.0f, 200.0f},   {140.0f, 160.0f},   {160.0f, 140.0f},  {149.99f, 150.01f}, {374.15f, 20.0f},  {20.0f, 374.15f},
      {100.0f, 1200.0f}, {1200.0f, 100.0f}, {1200.0f, 2672.0f}, {-273.15f, 50.0f}, {50.0f, 30.0f, 1200.0f},
  };
  for (const std::vector<float>& T : cases) {
    SCOPED_TRACE("T = " + std::to_string(T[0]) + ", " + std::to_string(T[1]));
    expect_same(T, one_at_a_time(T), together(T, T.size()));
  }
}

struct stopped {};
void record_and_throw(const steam::fault& f) {
  steam_test::record_fault(f);
  throw stopped{};
}

// A handler that throws at the first fault: the rows before the faulting one
// are in place, the ones after untouched, and the fault is the one the row
// alone reports first.
TEST_F(TableRows, AHandlerThatThrowsLeavesTheEarlierRows) {
  const std::vector<float> T{10.0f, 20.0f, 30.0f, 1200.0f, 40.0f, 50.0f};
  const computed want = one_at_a_time(T);
  faults().clear();
  (void)steam::table_row_at(1200.0f);
  ASSERT_FALSE(faults().empty());
  const std::string first_fault = "\n  " + steam_test::describe(faults().front());

  const steam::scoped_fault_handler h(steam::plain_fault_handler<record_and_throw>());
  const steam::table_row untouched{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  std::vector<steam::table_row> rows(T.size(), untouched);
  faults().clear();
  EXPECT_THROW(steam::table_rows_at(T, rows), stopped);
  EXPECT_EQ(describe_all(), first_fault);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(same_row(want.rows[i], rows[i])) << "row " << i + 1;
  for (std::size_t i = 4; i < T.size(); ++i) EXPECT_TRUE(same_row(untouched, rows[i])) << "row " << i + 1;
}

TEST_F(TableRows, AsManyRowsAsTemperatures) {
  const std::vector<float> T{10.0f, 20.0f, 30.0f};
  const steam::table_row untouched{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  for (const std::size_t n : {std::size_t{2}, std::size_t{4}}) {
    std::vector<steam::table_row> rows(n, untouched);
    EXPECT_THROW(steam::table_rows_at(T, rows), std::length_error) << n << " rows";
    for (const steam::table_row& r : rows) EXPECT_TRUE(same_row(untouched, r));
  }
  std::vector<steam::table_row> none;
  steam::reset_position();
  steam::table_rows_at({}, none);  // nothing to do, and nothing done
  EXPECT_EQ(describe_all(), "\n  (no fault)");
  EXPECT_EQ(where_now(), "<none>(0)");
}

}  // namespace
