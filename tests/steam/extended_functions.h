// SPDX-License-Identifier: MIT
// The routines' extended exp and ln against GNU MPFR's correctly rounded
// values in the 80-bit format (its exponent range and subnormals), by bits:
// the result must be MPFR's for every argument; a NaN matches any NaN.
#pragma once

#include "extended_exp.h"
#include "extended_ln.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace steam_test {

inline std::string hex(long double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%La", x);
  return buf;
}

// The 80 bits of the value; the six bytes of padding are not compared. NaNs
// are alike: their sign and payload are no part of the results.
inline bool same_extended_bits(long double a, long double b) {
  if (a != a || b != b) return a != a && b != b;
  return std::memcmp(&a, &b, 10) == 0;
}

// The argument as the compiler must take it at run time, so that it cannot
// fold a call into a constant.
inline long double at_run_time(long double x) noexcept {
  __asm__ volatile("" : "+m"(x));
  return x;
}

enum class function { exp, ln };

inline const char* name(function f) { return f == function::exp ? "exp" : "ln"; }

// MPFR's value, rounded once to nearest in the 80-bit format.
inline long double correctly_rounded(function f, long double x) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  mpfr_t a, y;
  mpfr_init2(a, 64);
  mpfr_init2(y, 64);
  mpfr_set_ld(a, x, MPFR_RNDN);
  const int t = f == function::exp ? mpfr_exp(y, a, MPFR_RNDN) : mpfr_log(y, a, MPFR_RNDN);
  mpfr_subnormalize(y, t, MPFR_RNDN);
  const long double r = mpfr_get_ld(y, MPFR_RNDN);
  mpfr_clear(a);
  mpfr_clear(y);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return r;
}

inline long double routines(function f, long double x) {
  return f == function::exp ? steam::detail::extended_exp(at_run_time(x))
                            : steam::detail::extended_ln(at_run_time(x));
}

// Counts the arguments where the routines differ from MPFR, and prints the
// first few.
class mismatch_counter {
 public:
  explicit mismatch_counter(function f) : f_(f) {}
  void check(long double x) { check(x, routines(f_, x)); }
  void check(long double x, long double got) {
    ++checked_;
    const long double want = correctly_rounded(f_, x);
    if (same_extended_bits(want, got)) return;
    if (++mismatches_ <= 10)
      ADD_FAILURE() << name(f_) << "(" << hex(x) << "): MPFR " << hex(want) << ", routines " << hex(got);
  }
  long checked() const { return checked_; }
  long mismatches() const { return mismatches_; }

 private:
  function f_;
  long checked_ = 0;
  long mismatches_ = 0;
};

}  // namespace steam_test
