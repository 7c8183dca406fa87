// SPDX-License-Identifier: MIT
// Keyboard fields: typed lines in, the value or the kind of input error out.
#include "records/keyboard_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using vaptab::field_error;

const char* name_of(field_error e) {
  switch (e) {
    case field_error::none: return "none";
    case field_error::bad_character: return "bad_character";
    case field_error::bad_radix: return "bad_radix";
    case field_error::bad_exponent: return "bad_exponent";
    case field_error::out_of_range: return "out_of_range";
  }
  return "?";
}

std::string hex_of(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (bits %08x)", static_cast<double>(v),
                static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
  return text;
}

// ---------------------------------------------------------------- integers

struct integer_case {
  std::string_view line;
  int width;
  std::int32_t value;
  field_error error;
};

void check(const integer_case& c) {
  const vaptab::field_value<std::int32_t> r = vaptab::read_integer_field(c.line, c.width);
  EXPECT_EQ(name_of(r.error), std::string(name_of(c.error)))
      << "line \"" << c.line << "\", width " << c.width;
  if (c.error == field_error::none) {
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.value, c.value) << "line \"" << c.line << "\", width " << c.width;
  } else {
    EXPECT_FALSE(r.ok());
  }
}

constexpr field_error none = field_error::none;
constexpr field_error bad_character = field_error::bad_character;
constexpr field_error bad_radix = field_error::bad_radix;
constexpr field_error bad_exponent = field_error::bad_exponent;
constexpr field_error out_of_range = field_error::out_of_range;

TEST(IntegerField, TheAnswersOfTheDialogue) {
  const integer_case cases[] = {
      {"3", 2, 3, none},
      {" 3", 2, 3, none},
      {"3 ", 2, 3, none},
      {"-1", 2, -1, none},
      {"12", 2, 12, none},
      {"123", 2, 12, none},  // the third column is not part of the field
      {"1,", 2, 1, none},
      {"1,2", 2, 1, none},  // the comma ends the field
      {"-", 2, 0, none},
      {"#A", 2, 10, none},
      {"1.", 2, 0, bad_character},
      {"a", 2, 0, bad_character},
      {"1#", 2, 0, bad_radix},
      {"- 3", 2, -3, none},  // blanks take no column
      {"", 2, 0, none},
      {"  ", 2, 0, none},
      {"+4", 2, 4, none},
      {"1a", 2, 0, bad_character},
      {"1a", 1, 1, none},  // the letter lies past the field
      {"+-", 2, 0, bad_character},
      {"1-", 2, 0, bad_character},
      {"1E1", 3, 0, bad_character},
      {",5", 2, 0, none},
  };
  for (const integer_case& c : cases) check(c);
}

TEST(IntegerField, BlanksTabsAndLineEnds) {
  const integer_case cases[] = {
      {"\t3", 2, 3, none},
      {"1\t2", 2, 12, none},
      {" \t 1  2 3", 2, 12, none},
      {"     7", 2, 7, none},
      {"1 2 3 4", 3, 123, none},
      {"12\r", 5, 0, bad_character},  // a CR is a byte of the line, not its end
      {"12\r", 2, 12, none},          // beyond the field, unread
      {"1\n2", 5, 1, none},
      {"12", 0, 0, none},  // a field of no columns is empty
  };
  for (const integer_case& c : cases) check(c);
}

TEST(IntegerField, RadixForms) {
  const integer_case cases[] = {
      {"2#101", 5, 5, none},
      {"36#Z", 4, 35, none},
      {"36#z", 4, 35, none},
      {"#ff", 3, 255, none},
      {"16#7FFFFFFF", 11, 2147483647, none},
      {"-#80000000", 10, -2147483647 - 1, none},  // the sign applies to the value
      {"-2#101", 6, -5, none},
      {"+8#17", 5, 15, none},
      {"10#99", 5, 99, none},
      {"0002#11", 7, 3, none},
      {"#", 2, 0, none},  // no digits after the '#': nothing to read, like a lone sign
      {"1 6 # F F", 5, 255, none},
      {"37#1", 4, 0, bad_radix},
      {"1#2", 3, 0, bad_radix},  // radix 1
      {"0#0", 3, 0, bad_radix},
      {"16#G", 4, 0, bad_radix},
      {"2#102", 5, 0, bad_radix},
      {"8#8", 3, 0, bad_radix},
      {"##", 2, 0, bad_radix},
      {"2#1#1", 5, 0, bad_radix},
      {"99999999999#1", 13, 0, bad_radix},
      {"#-1", 3, 0, bad_character},
      {"#1.", 3, 0, bad_character},
      {"2#1.", 4, 0, bad_character},
      {"#80000000", 9, 0, out_of_range},
      {"#FFFFFFFF", 9, 0, out_of_range},
      {"36#ZZZZZZZZZZZZ", 15, 0, out_of_range},
  };
  for (const integer_case& c : cases) check(c);
}

TEST(IntegerField, ThirtyTwoBitRange) {
  const integer_case cases[] = {
      {"2147483647", 10, 2147483647, none},
      {"-2147483648", 11, -2147483647 - 1, none},
      {"+2147483647", 11, 2147483647, none},
      {"2147483648", 10, 0, out_of_range},
      {"-2147483649", 11, 0, out_of_range},
      {"0000000000002147483647", 22, 2147483647, none},
      {"99999999999999999999999999999", 29, 0, out_of_range},
  };
  for (const integer_case& c : cases) check(c);
}

// ---------------------------------------------------------------- reals

struct real_case {
  std::string_view line;
  int width;
  std::uint32_t bits;  // the expected single, when there is no error
  field_error error;
};

void check(const real_case& c) {
  const vaptab::field_value<float> r = vaptab::read_real_field(c.line, c.width);
  EXPECT_EQ(name_of(r.error), std::string(name_of(c.error)))
      << "line \"" << c.line << "\", width " << c.width;
  if (c.error == field_error::none) {
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.value), c.bits)
        << "line \"" << c.line << "\", width " << c.width << ": got " << hex_of(r.value)
        << ", expected " << hex_of(std::bit_cast<float>(c.bits));
  } else {
    EXPECT_FALSE(r.ok());
  }
}

std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(RealField, TheAnswersOfTheDialogue) {
  const real_case cases[] = {
      {"37.5", 10, 0x42160000, none},
      {"100", 10, 0x42c80000, none},
      {".5", 10, 0x3f000000, none},
      {"-5", 10, 0xc0a00000, none},
      {"1e2", 10, 0x42c80000, none},
      {"1E2", 10, 0x42c80000, none},
      {"1D2", 10, 0x42c80000, none},
      {"1d2", 10, 0x42c80000, none},
      {"1+2", 10, 0x42c80000, none},
      {"3 7.5", 10, 0x42160000, none},
      {"37,5", 10, 0x42140000, none},
      // eleven digits: only the first ten are read, 1234567890 -> 1234567936
      {"12345678901", 10, 0x4e932c06, none},
      {"abc", 10, 0, bad_character},
      {"1.2.3", 10, 0, bad_character},
      {"1E", 10, 0, bad_exponent},
      {"1.5E", 10, 0, bad_exponent},
      {"1E39", 10, 0, out_of_range},
      {"E5", 10, 0x00000000, none},
      {"", 10, 0x00000000, none},
      {"   ", 10, 0x00000000, none},
      {".", 10, 0x00000000, none},
      {"-", 10, 0x00000000, none},
      {"+.", 10, 0x00000000, none},
      {"..", 10, 0, bad_character},  // two points before any digit
      {"0.1", 10, 0x3dcccccd, none},
      {"0.01", 10, 0x3c23d70a, none},
      {"647.3", 10, 0x4421d333, none},
  };
  for (const real_case& c : cases) check(c);
}

TEST(RealField, MantissaAndExponentSyntax) {
  const real_case cases[] = {
      {"1.", 10, 0x3f800000, none},
      {"-.25", 10, 0xbe800000, none},
      {"+2.5e+1", 10, 0x41c80000, none},
      {"25E-1", 10, 0x40200000, none},
      {"1-2", 10, bits_of(0.01f), none},
      {"-1-2", 10, bits_of(-0.01f), none},
      {"1.+2", 10, 0x42c80000, none},  // a sign straight after the point
      {".5D1", 10, 0x40a00000, none},
      {"1 e 2", 10, 0x42c80000, none},
      {"\t1\t.5", 10, 0x3fc00000, none},
      {"1e002", 10, 0x42c80000, none},
      {".E5", 10, 0x00000000, none},  // still no digit of a value
      {"-E5", 10, 0x00000000, none},
      {"-0", 10, 0x80000000, none},
      {"1E+", 10, 0, bad_exponent},
      {"1E-", 10, 0, bad_exponent},
      {"1+", 10, 0, bad_exponent},
      {"1E+-2", 10, 0, bad_exponent},
      {"1++2", 10, 0, bad_exponent},
      {"E", 10, 0, bad_exponent},
      {"1e2.5", 10, 0, bad_character},
      {"1e2e3", 10, 0, bad_character},
      {"1x", 10, 0, bad_character},
      {"1x", 1, 0x3f800000, none},
      {"-.", 10, 0x00000000, none},
      {"1.5,E", 10, 0x3fc00000, none},  // the comma ends the field before the E
      {"1.5\r", 10, 0, bad_character},
      {"1.5\r", 3, 0x3fc00000, none},
      {"#1", 10, 0, bad_character},
  };
  for (const real_case& c : cases) check(c);
}

TEST(RealField, EighteenSignificantDigits) {
  const real_case cases[] = {
      // Above the midpoint between the double 1 + 2^-24 (a single's halfway
      // point) and the next double only in the 19th digit: the 18 digits read
      // to that halfway double, which rounds to even, down to 1.
      {"1.0000000596046448865", 30, 0x3f800000, none},
      {"1.00000005960464489", 30, 0x3f800001, none},
      // 18 digits, then one that only counts for the magnitude: just below the
      // halfway point above the largest single, where all 19 would be beyond it
      {"3402823567797336429E20", 30, 0x7f7fffff, none},
      {"3.40282356779733642E38", 30, 0x7f7fffff, none},
      {"3.40282356779733643E38", 30, 0, out_of_range},
      {"340282356779733642999999999999999999999", 40, 0x7f7fffff, none},
      // leading zeros are not significant
      {"0000000000000000000001", 30, 0x3f800000, none},
      {"0.000000000000000000001234", 30, 0x1cba7a10, none},
      {"1234567890123456789012", 30, 0x6285da24, none},
      {"123456789012345678E4", 30, 0x6285da24, none},
  };
  for (const real_case& c : cases) check(c);
}

TEST(RealField, SingleRange) {
  const real_case cases[] = {
      {"3.40282346E38", 20, 0x7f7fffff, none},
      {"3.4028235E38", 20, 0x7f7fffff, none},
      {"-3.4028235E38", 20, 0xff7fffff, none},
      // the double of the halfway point rounds to even, that is beyond
      {"3.4028235677973366E38", 30, 0, out_of_range},
      {"3.4028236E38", 20, 0, out_of_range},
      {"1E39", 10, 0, out_of_range},
      {"-1E39", 10, 0, out_of_range},
      {"1E309", 10, 0, out_of_range},  // beyond a double too
      {"1E999999999", 20, 0, out_of_range},
      {"1E99999999999999999999", 30, 0, out_of_range},
      {"0E999999999", 20, 0x00000000, none},
      {"1.17549435E-38", 20, 0x00800000, none},
      {"1E-45", 10, 0x00000001, none},  // denormal, no error
      {"7.1E-46", 10, 0x00000001, none},
      {"7E-46", 10, 0x00000000, none},  // below half the smallest denormal
      {"-7E-46", 10, 0x80000000, none},
      {"1E-50", 10, 0x00000000, none},
      {"1E-400", 10, 0x00000000, none},  // below a double's range too
      {"1E-999999999", 20, 0x00000000, none},
      // exponent and dropped digits cancel
      {"100000000000000000000000000000E-29", 40, 0x3f800000, none},
  };
  for (const real_case& c : cases) check(c);
}

}  // namespace
