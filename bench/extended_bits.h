// SPDX-License-Identifier: MIT
// An x87 extended value from its fields, for the tools that walk the
// format's binades.
#pragma once

#include <cstdint>
#include <cstring>

// sign, biased exponent (0 to 0x7FFF) and the 64-bit significand; its
// explicit integer bit is set for a normal exponent and cleared for 0
// (a subnormal or zero).
inline long double extended_of(bool negative, unsigned biased_exponent, std::uint64_t significand) {
  constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
  significand = biased_exponent == 0 ? significand & ~integer_bit : significand | integer_bit;
  const auto se = static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | biased_exponent);
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &se, 2);
  long double x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}
