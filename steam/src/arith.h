// SPDX-License-Identifier: MIT
// The arithmetic the property routines are written in.
//
// Three widths, as the formulation's program held them:
//   real4   a quantity stored as single (IEEE binary32)
//   real8   a quantity stored as double (IEEE binary64)
//   real10  an extended intermediate (64-bit significand, 15-bit exponent,
//           round to nearest, ties to even)
//
// Every operation on any mix of the three is carried out in extended
// precision from the stored values of its operands (single and double widen
// exactly), and gives an extended result. An extended value becomes a stored
// one only through store_single or store_double, each one rounding directly
// from the extended value: every rounding of the program is a call to one of
// those two, so grep finds them all.
//
// Faults are detected where they happen, operation by operation, and passed
// to the fault handler with the position recorded at that moment.
#pragma once

#include <steam/fault.h>

#include "position.h"

namespace steam {

namespace detail {
[[gnu::cold]] void raise_floating_point(int number) noexcept(false);
[[gnu::cold]] void raise_math_function(const char* function, int number) noexcept(false);
}  // namespace detail

}  // namespace steam

// The extended width: the x87 80-bit long double where the compiler has it,
// else the same arithmetic in software (the build defines VAPTAB_SOFT_EXTENDED).
#if VAPTAB_SOFT_EXTENDED
namespace steam {
struct real4 {
  float value;
};
struct real8 {
  double value;
};
}  // namespace steam
#include "arith_mpfr.h"
#else
#include "arith_native.h"
#endif

namespace steam {

// The arithmetic above as a parameter of the routines: its three widths, and
// the position record that its fault reports read.
struct checked_arithmetic {
  using real4 = steam::real4;
  using real8 = steam::real8;
  using real10 = steam::real10;
  static void record_position(const char* module, int statement) noexcept {
    steam::record_position(module, statement);
  }
};

// What a routine takes and gives for a single quantity under the arithmetic
// A: a float, or one float a row under an arithmetic of several rows.
template <class A>
using single_value = decltype(A::real4::value);

}  // namespace steam
