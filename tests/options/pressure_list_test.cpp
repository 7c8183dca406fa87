// SPDX-License-Identifier: MIT
// The list of pressures of a table by pressure: its two forms, exact decimal
// steps, and every way a list can be wrong.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/pressure_list.h"

namespace {

using vaptab::given_pressure;
using vaptab::read_pressure_list;

std::string texts_of(const std::vector<given_pressure>& pressures) {
  std::string joined;
  for (const given_pressure& p : pressures) joined += (joined.empty() ? "" : " ") + p.text;
  return joined;
}

TEST(PressureList, ReadsBothFormsAsExactDecimals) {
  struct good {
    const char* list;
    const char* texts;  // the values' exact decimals, in order
  };
  const good cases[] = {
      {"0.1,0.101325,1,5", "0.1 0.101325 1 5"},
      {"5", "5"},
      {"22.064", "22.064"},
      // Zeros that carry nothing are dropped; a point may stand at either end.
      {"05.50,.5,5.,0.0001000", "5.5 0.5 5 0.0001"},
      {"0", "0"},  // read: whether it is on the saturation line is asked later
      // Any order, and the same value twice.
      {"5,1,5", "5 1 5"},
      {"0,5", "0 5"},  // a comma separates values; it is no decimal sign
      // Steps in decimal: ten values, the last exactly the end.
      {"0.1:0.1:1", "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1"},
      {"1:1:1", "1"},
      {"0.1:0.3:1", "0.1 0.4 0.7 1"},
      {"0.1:0.2:1", "0.1 0.3 0.5 0.7 0.9"},  // the end not reached: not passed
      {"1:5:3", "1"},
      {"0.001:0.0005:0.003", "0.001 0.0015 0.002 0.0025 0.003"},
      {"20:0.5:22", "20 20.5 21 21.5 22"},
      // Eighteen digits, and a range of the finest scale of eighteen decimals.
      {"12345678.9012345678", "12345678.9012345678"},
      {"0.000000000000000001:0.000000000000000001:0.000000000000000003",
       "0.000000000000000001 0.000000000000000002 0.000000000000000003"},
      {"999999999999999999:999999999999999999:999999999999999999", "999999999999999999"},
  };
  for (const good& c : cases) {
    std::vector<given_pressure> got;
    std::string error;
    ASSERT_TRUE(read_pressure_list(c.list, got, error)) << c.list << ": " << error;
    EXPECT_EQ(texts_of(got), c.texts) << c.list;
  }
}

TEST(PressureList, EachValueIsTheSingleNearestItsDecimal) {
  struct nearest {
    const char* list;
    std::size_t index;
    float single;
  };
  const nearest cases[] = {
      {"0.1", 0, 0.1f},
      {"0.101325", 0, 0.101325f},
      {"0.1:0.1:1", 2, 0.3f},  // not 0.1f + 0.1f + 0.1f
      {"0.1:0.1:1", 6, 0.7f},
      {"0.1:0.1:1", 9, 1.0f},
      {"0.000611:0.000001:0.000613", 2, 0.000613f},
      // Halfway between the singles 2^24 and 2^24 + 2: to the even one.
      {"16777217", 0, 16777216.0f},
      {"16777219", 0, 16777220.0f},
  };
  for (const nearest& c : cases) {
    std::vector<given_pressure> got;
    std::string error;
    ASSERT_TRUE(read_pressure_list(c.list, got, error)) << c.list << ": " << error;
    ASSERT_LT(c.index, got.size()) << c.list;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got[c.index].MPA), std::bit_cast<std::uint32_t>(c.single))
        << c.list << " value " << c.index << ": " << got[c.index].MPA;
  }
}

TEST(PressureList, ABadListNamesTheValueAndTheProblem) {
  struct bad {
    const char* list;
    const char* error;
  };
  const bad cases[] = {
      {"", "needs pressures in MPa: P,P,... or START:STEP:END"},
      {"0.1,,1", "has an empty value in '0.1,,1'"},
      {"0.1,", "has an empty value in '0.1,'"},
      {",0.1", "has an empty value in ',0.1'"},
      {",", "has an empty value in ','"},
      {"abc", "must give pressures in MPa as plain decimals (such as 0.101325), not 'abc'"},
      {"0.1,x", "must give pressures in MPa as plain decimals (such as 0.101325), not 'x'"},
      {"-1", "must give pressures in MPa as plain decimals (such as 0.101325), not '-1'"},
      {"+1", "must give pressures in MPa as plain decimals (such as 0.101325), not '+1'"},
      {"1e-3", "must give pressures in MPa as plain decimals (such as 0.101325), not '1e-3'"},
      {"1E2", "must give pressures in MPa as plain decimals (such as 0.101325), not '1E2'"},
      {".", "must give pressures in MPa as plain decimals (such as 0.101325), not '.'"},
      {"1.2.3", "must give pressures in MPa as plain decimals (such as 0.101325), not '1.2.3'"},
      {" 1", "must give pressures in MPa as plain decimals (such as 0.101325), not ' 1'"},
      {"1 ", "must give pressures in MPa as plain decimals (such as 0.101325), not '1 '"},
      {"1\t", "must give pressures in MPa as plain decimals (such as 0.101325), not '1\\t'"},
      {"inf", "must give pressures in MPa as plain decimals (such as 0.101325), not 'inf'"},
      {"0x1p-3", "must give pressures in MPa as plain decimals (such as 0.101325), not '0x1p-3'"},
      {"1234567890.123456789", "takes values of at most 18 digits, not '1234567890.123456789'"},
      {"0.0000000000000000001", "takes values of at most 18 digits, not '0.0000000000000000001'"},
      // Ranges.
      {"0.1:1", "range must be START:STEP:END, not '0.1:1'"},
      {"0.1:0.1:1:2", "range must be START:STEP:END, not '0.1:0.1:1:2'"},
      {"0.1::1", "range must be START:STEP:END, not '0.1::1'"},
      {":0.1:1", "range must be START:STEP:END, not ':0.1:1'"},
      {"0.1:0.1:", "range must be START:STEP:END, not '0.1:0.1:'"},
      {"0.1:0:1", "range has a step of 0: '0.1:0:1'"},
      {"0.1:0.000:1", "range has a step of 0: '0.1:0.000:1'"},
      {"1:0.1:0.1", "range runs downward, START above END: '1:0.1:0.1'"},
      {"1:-0.1:0.1", "must give pressures in MPa as plain decimals (such as 0.101325), not '-0.1'"},
      {"0.1,1:1:2", "must give pressures in MPa as plain decimals (such as 0.101325), not '0.1,1'"},
      {"0.1:x:1", "must give pressures in MPa as plain decimals (such as 0.101325), not 'x'"},
      {"0.00001:0.00001:1.00001", "range '0.00001:0.00001:1.00001' gives more than 100000 values"},
      {"1:0.000000000000000001:2", "range '1:0.000000000000000001:2' gives more than 100000 values"},
  };
  for (const bad& c : cases) {
    std::vector<given_pressure> got{{"left over", 1.0f}};
    std::string error;
    const bool read = read_pressure_list(c.list, got, error);
    EXPECT_FALSE(read) << c.list;
    EXPECT_EQ(error, c.error) << c.list;
  }
}

TEST(PressureList, HasABoundOnItsValues) {
  std::vector<given_pressure> got;
  std::string error;
  // Exactly the bound, as a range and as a list, is read.
  ASSERT_TRUE(read_pressure_list("0.00001:0.00001:1", got, error)) << error;
  EXPECT_EQ(got.size(), vaptab::most_pressures);
  EXPECT_EQ(got.back().text, "1");
  std::string list = "1";
  for (std::size_t k = 1; k < vaptab::most_pressures; ++k) list += ",1";
  ASSERT_TRUE(read_pressure_list(list, got, error)) << error;
  EXPECT_EQ(got.size(), vaptab::most_pressures);
  // One more is refused.
  EXPECT_FALSE(read_pressure_list(list + ",1", got, error));
  EXPECT_EQ(error, "gives more than 100000 values");
}

}  // namespace
