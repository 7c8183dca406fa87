// SPDX-License-Identifier: MIT
// The fields of an x87 extended value: its 64-bit significand (the integer
// bit explicit, at the top) and its sign and 15-bit biased exponent.
//
// Read by two loads of exactly the widths the processor stored. An extended
// value that comes off the x87 stack reaches memory by one 80-bit store, and
// the compiler, left to itself, reads the 2-byte field with a 4- or 8-byte
// load (the slot is padded to 16 bytes), which the store does not forward
// to: the load then waits for the store to reach the cache. Measured here
// with the argument stored from the x87 stack: exp about 45 ns a call with
// the compiler's loads and 32 with these, ln 42 and 34.
#pragma once

#include <cstdint>

namespace steam::detail {

struct extended_fields {
  std::uint64_t significand;
  std::uint32_t sign_exponent;  // bit 15 the sign, bits 0 to 14 the biased exponent
};

inline extended_fields fields_of(const long double& x) noexcept {
  const auto& bytes = *reinterpret_cast<const unsigned char(*)[10]>(&x);
  extended_fields f;
  // The whole value is an input, so that the store comes first; the two
  // single bytes give each load its address.
  __asm__("movq %2, %0\n\tmovzwl %3, %1"
          : "=r"(f.significand), "=r"(f.sign_exponent)
          : "m"(bytes[0]), "m"(bytes[8]), "m"(bytes));
  return f;
}

}  // namespace steam::detail
