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
// compiler's load and 32 with this one, ln 41 and 25. Both fields are read
// in one statement, from one store: with the significand copied out apart,
// a value on the x87 stack was stored twice, once for each load.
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
  // The whole value is an input, so that its store comes first; the first
  // output is written before the second load, so it may not share a
  // register with that load's address.
  __asm__("movq %2, %0\n\tmovzwl %3, %1"
          : "=&r"(f.significand), "=r"(f.sign_exponent)
          : "m"(*reinterpret_cast<const std::uint64_t*>(&bytes[0])), "m"(bytes[8]), "m"(bytes));
  return f;
}

// The extended value with these fields.
inline long double value_of(extended_fields f) noexcept {
  alignas(16) unsigned char bytes[sizeof(long double)] = {};
  const auto sign_exponent = static_cast<std::uint16_t>(f.sign_exponent);
  std::memcpy(bytes, &f.significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

}  // namespace steam::detail
