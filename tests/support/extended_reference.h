// SPDX-License-Identifier: MIT
// The x87 extended format for the checks of the routines' exp and ln (the
// unit tests and the long runs in bench/): a value from its fields, the
// comparison by bits, and GNU MPFR's correctly rounded exp and ln in the
// 80-bit format (its exponent range and subnormals).
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <cstring>

namespace extended_reference {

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

// The 80 bits of the value; the six bytes of padding are not compared. NaNs
// are alike: their sign and payload are no part of the results.
inline bool same_extended_bits(long double a, long double b) {
  if (a != a || b != b) return a != a && b != b;
  return std::memcmp(&a, &b, 10) == 0;
}

// MPFR's value of e^x or ln x, rounded once to nearest in the 80-bit format.
// One object serves many calls (the long runs make one a thread); each call
// leaves MPFR's exponent range as it found it.
class correctly_rounded {
 public:
  correctly_rounded() {
    mpfr_init2(x_, 64);
    mpfr_init2(y_, 64);
  }
  ~correctly_rounded() {
    mpfr_clear(x_);
    mpfr_clear(y_);
  }
  correctly_rounded(const correctly_rounded&) = delete;
  correctly_rounded& operator=(const correctly_rounded&) = delete;

  long double operator()(bool is_exp, long double x) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_set_ld(x_, x, MPFR_RNDN);
    const int t = is_exp ? mpfr_exp(y_, x_, MPFR_RNDN) : mpfr_log(y_, x_, MPFR_RNDN);
    mpfr_subnormalize(y_, t, MPFR_RNDN);
    const long double r = mpfr_get_ld(y_, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return r;
  }

 private:
  mpfr_t x_, y_;
};

}  // namespace extended_reference
