// SPDX-License-Identifier: MIT
// The routines' extended exp and ln against GNU MPFR's correctly rounded
// values in the 80-bit format (its exponent range and subnormals), by bits:
// the result must be MPFR's for every argument; a NaN matches any NaN.
#pragma once

#include "extended_exp.h"
#include "extended_ln.h"
#include "extended_reference.h"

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

using extended_reference::same_extended_bits;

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
  thread_local extended_reference::correctly_rounded reference;
  return reference(f == function::exp, x);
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
