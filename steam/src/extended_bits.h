// SPDX-License-Identifier: MIT
// The fields of an x87 extended value: its 64-bit significand (the integer
// bit explicit, at the top) and its sign and 15-bit biased exponent.
//
// The 2-byte field is read by a load of exactly that width. An extended
// value that comes off the x87 stack reaches memory by one 80-bit store, and
// the compiler, left to itself, reads the field with a 4- or 8-byte load
// (the slot is padded to 16 bytes), which the store does not forward to:
// the load then waits for the store to reach the cache. Measured here with
// the argument stored from the x87 stack: exp about 45 ns a call with the
// compiler's load and 32 with this one, ln 41 and 25.
#pragma once

#include <cstdint>
#include <cstring>

namespace steam::detail {

struct extended_fields {
  std::uint64_t significand;
  std::uint32_t sign_exponent;  // bit 15 the sign, bits 0 to 14 the biased exponent
};

inline extended_fields fields_of(const long double& x) noexcept {
  const auto& bytes = *reinterpret_cast<const unsigned char(*)[10]>(&x);
  extended_fields f;
  std::memcpy(&f.significand, &x, 8);
  // The whole value is an input, so that the store comes first.
  __asm__("movzwl %1, %0" : "=r"(f.sign_exponent) : "m"(bytes[8]), "m"(bytes));
  return f;
}

}  // namespace steam::detail
