// SPDX-License-Identifier: MIT
// Fixed real fields: literal values in, the exact field bytes out.
#include "records/fixed_field.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

struct fixed_case {
  float value;
  int w;
  int d;
  const char* field;
};

std::string hex_of(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (bits %08x)", static_cast<double>(v),
                static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
  return text;
}

// Renders into a buffer with a guard byte on each side, so a write outside
// the w bytes shows up as a changed guard.
std::string render(float value, int w, int d) {
  std::array<char, 140> buffer;
  buffer.fill('~');
  vaptab::render_fixed(value, d, std::span<char>(buffer.data() + 1, static_cast<std::size_t>(w)));
  EXPECT_EQ(buffer[0], '~') << "wrote before the field";
  EXPECT_EQ(buffer[static_cast<std::size_t>(w) + 1], '~') << "wrote after the field";
  return std::string(buffer.data() + 1, static_cast<std::size_t>(w));
}

void check(const fixed_case& c) {
  EXPECT_EQ(render(c.value, c.w, c.d), c.field)
      << "value " << hex_of(c.value) << ", w " << c.w << ", d " << c.d;
}

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(FixedField, TheTableExamples) {
  const fixed_case cases[] = {
      {0.5f, 12, 8, "   .50000000"},
      {-0.5f, 12, 8, "  -.50000000"},
      {1.0f / 3.0f, 12, 8, "   .33333330"},  // the eighth significant digit is not shown
      {2.3f, 12, 8, "  2.30000000"},        // 2.29999995...: seven digits rounded up
      {1.0e-10f, 12, 8, "   .00000000"},
      {100.0f, 9, 3, "  100.000"},
      {100.0f, 9, 8, "*********"},
  };
  for (const fixed_case& c : cases) check(c);
}

TEST(FixedField, SevenSignificantDigitsThenZeros) {
  const fixed_case cases[] = {
      // 9.99999904...: the eighth digit is 0, it is never rounded from the value
      {9.9999995f, 12, 8, "  9.99999900"},
      {0.99999994f, 12, 8, "   .99999990"},
      // 123456792 as a single: seven digits rounded, the rest zeros
      {123456789.0f, 20, 5, "     123456800.00000"},
      {123456789.0f, 14, 5, "**************"},
      {99999.99f, 9, 3, "99999.990"},  // 99999.9921875: the 8th digit 2 is dropped
      {0.1f, 12, 8, "   .10000000"},
      {0.01f, 12, 8, "   .01000000"},  // 0.0099999997...: six digits, carried
      // the largest single, every digit after the seventh a zero
      {std::numeric_limits<float>::max(), 132, 0,
       "                                                                                            "
       "340282300000000000000000000000000000000."},
  };
  for (const fixed_case& c : cases) check(c);
}

TEST(FixedField, RoundsHalfUpWithCarries) {
  const fixed_case cases[] = {
      // exact halves go up, never to even
      {2.5f, 10, 0, "        3."},
      {0.125f, 5, 2, "  .13"},
      {1048576.5f, 14, 5, " 1048577.00000"},
      {37.5f, 10, 0, "       38."},
      // a carry through every kept digit adds an integer digit
      {0.99999994f, 9, 6, " 1.000000"},
      {0.99999994f, 8, 6, "1.000000"},
      {0.99999994f, 8, 7, ".9999999"},
      {9.9996f, 6, 3, "10.000"},
      // ... which can make the text too long for a field the value fits
      {0.99999994f, 7, 6, "*******"},
      {9.9996f, 5, 3, "*****"},
      // k = 0: only D1 decides whether the last decimal becomes 1
      {from_bits(0x31abcc78), 12, 8, "   .00000001"},  // 5.0000004e-9
      {from_bits(0x31abcc77), 12, 8, "   .00000000"},  // 4.99999997e-9
      {9.9e-9f, 12, 8, "   .00000001"},
      {0.05f, 12, 1, "          .1"},
      {0.0499999f, 12, 1, "          .0"},
      {0.5f, 10, 0, "        1."},
      {0.6666667f, 12, 0, "          1."},
      {-0.5f, 10, 0, "       -1."},
  };
  for (const fixed_case& c : cases) check(c);
}

TEST(FixedField, ZeroAndValuesThatRoundToZero) {
  const fixed_case cases[] = {
      {0.0f, 9, 3, "     .000"},
      {0.0f, 10, 0, "        0."},  // no digits at all: "0."
      {0.0f, 1, 0, "*"},
      {-0.0f, 12, 8, "   .00000000"},
      {-1.0e-10f, 12, 8, "   .00000000"},  // no sign without a non-zero digit
      {-5.0e-9f, 12, 8, "   .00000000"},
      {-0.004f, 6, 2, "   .00"},
      {0.25f, 12, 0, "          0."},
      {0.4f, 10, 0, "        0."},
      {-0.4f, 10, 0, "        0."},
      {1.0f / 3.0f, 12, 0, "          0."},
  };
  for (const fixed_case& c : cases) check(c);
}

TEST(FixedField, TemperatureFieldAndLargeValues) {
  const fixed_case cases[] = {
      {9999.999f, 9, 3, " 9999.999"},
      {10000.0f, 9, 3, "10000.000"},  // no leading blank left
      {-9999.999f, 9, 3, "-9999.999"},
      {-99999.99f, 9, 3, "*********"},
      {100000.0f, 9, 3, "*********"},
      {1.0e10f, 9, 3, "*********"},
      {1000.0f, 6, 2, "******"},
      {1000.0f, 7, 2, "1000.00"},
  };
  for (const fixed_case& c : cases) check(c);
}

TEST(FixedField, TinyAndDenormalValues) {
  const fixed_case cases[] = {
      {from_bits(0x00000001), 12, 8, "   .00000000"},
      // 1.4012984643248171e-45: six digits shown, rounded up from 1401298
      {from_bits(0x00000001), 60, 50,
       "         .00000000000000000000000000000000000000000000140130"},
      {from_bits(0x00800000), 50, 45, "    .000000000000000000000000000000000000011754940"},
  };
  for (const fixed_case& c : cases) check(c);
}

TEST(FixedField, NonFiniteValuesFillWithAsterisks) {
  const float inf = std::numeric_limits<float>::infinity();
  const fixed_case cases[] = {
      {inf, 12, 3, "************"},
      {-inf, 9, 3, "*********"},
      {std::numeric_limits<float>::quiet_NaN(), 10, 6, "**********"},
      {-std::numeric_limits<float>::quiet_NaN(), 11, 7, "***********"},
  };
  for (const fixed_case& c : cases) check(c);
}

TEST(FixedField, AnEmptyFieldWritesNothing) {
  char guard = '~';
  vaptab::render_fixed(1.0f, 3, std::span<char>(&guard, 0));
  EXPECT_EQ(guard, '~');
}

}  // namespace
