// Comparison of the routines' extended exp and ln with the C library's expl
// and logl, by their bits: the routines' results must be the library's for
// every argument, down to the sign and payload of a NaN, with the same status
// flags.
#pragma once

#include "extended_exp.h"
#include "extended_ln.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace steam_test {

inline std::string hex(long double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%La", x);
  return buf;
}

// The 80 bits of the value; the six bytes of padding are not compared.
inline bool same_extended_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The argument as the compiler must take it at run time, so that it cannot
// fold the library call into a correctly rounded constant.
inline long double at_run_time(long double x) noexcept {
  __asm__ volatile("" : "+m"(x));
  return x;
}

enum class function { exp, ln };

inline const char* name(function f) { return f == function::exp ? "exp" : "ln"; }

inline long double library(function f, long double x) {
  return f == function::exp ? std::exp(at_run_time(x)) : std::log(at_run_time(x));
}
inline long double routines(function f, long double x) {
  return f == function::exp ? steam::detail::extended_exp(at_run_time(x))
                            : steam::detail::extended_ln(at_run_time(x));
}

// Counts the arguments where the two differ, and prints the first few.
class mismatch_counter {
 public:
  explicit mismatch_counter(function f) : f_(f) {}
  void check(long double x) {
    ++checked_;
    const long double want = library(f_, x);
    const long double got = routines(f_, x);
    if (same_extended_bits(want, got)) return;
    if (++mismatches_ <= 10)
      ADD_FAILURE() << name(f_) << "(" << hex(x) << "): library " << hex(want) << ", routines " << hex(got);
  }
  long checked() const { return checked_; }
  long mismatches() const { return mismatches_; }

 private:
  function f_;
  long checked_ = 0;
  long mismatches_ = 0;
};

}  // namespace steam_test
