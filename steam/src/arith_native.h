// SPDX-License-Identifier: MIT
// The extended width carried by the x87 80-bit long double, in two forms
// that differ only in their fault tests:
//
//   fault_tests::each_operation  every operation, rounding and function looks
//                                at its result and reports a fault where it
//                                happens, with the position recorded then;
//                                the arithmetic of arith.h (steam::real10)
//   fault_tests::none            nothing looks: a fault still raises its IEEE
//                                status flag (invalid, divide by zero or
//                                overflow) in the x87 unit, and the caller
//                                reads the flags once at the end
//                                (unchecked_arithmetic, arith_unchecked.h)
//
// The operations themselves are written once, so the two give the same bits.
// Each form has its own three widths, so that an expression can never mix
// them: the operators take operands of one form only.
#pragma once

#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>

#include "extended_exp.h"
#include "extended_ln.h"

namespace steam {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381,
              "the native extended path needs long double in the x87 80-bit format");
static_assert(FLT_MANT_DIG == 24 && DBL_MANT_DIG == 53, "single and double must be IEEE binary32/64");

enum class fault_tests { each_operation, none };

namespace x87 {

template <fault_tests F>
struct real4 {
  float value;
};
template <fault_tests F>
struct real8 {
  double value;
};

template <fault_tests F>
class real10 {
 public:
  constexpr real10(real4<F> x) noexcept : v_(static_cast<long double>(x.value)) {}  // exact widening
  constexpr real10(real8<F> x) noexcept : v_(static_cast<long double>(x.value)) {}  // exact widening
  constexpr explicit real10(long double x) noexcept : v_(x) {}
  constexpr long double value() const noexcept { return v_; }

 private:
  long double v_;
};

// The form of an operand of either width, and whether two operands share it.
template <class T>
struct form_of {};
template <fault_tests F>
struct form_of<real4<F>> {
  static constexpr fault_tests value = F;
};
template <fault_tests F>
struct form_of<real8<F>> {
  static constexpr fault_tests value = F;
};
template <fault_tests F>
struct form_of<real10<F>> {
  static constexpr fault_tests value = F;
};

template <class T>
concept operand = requires { form_of<T>::value; };
template <class A, class B>
concept same_form = operand<A> && operand<B> && form_of<A>::value == form_of<B>::value;

template <class T>
using extended_of = real10<form_of<T>::value>;
template <class T>
constexpr bool tests_faults = form_of<T>::value == fault_tests::each_operation;

// Only a non-finite result can come from a fault, so the common path costs
// one test. The operands then tell which fault it was, as the FPU would.
// The test is r - r != 0, which is 0 for every finite r and NaN otherwise: a
// subtraction and a compare with zero on the x87 stack, where isfinite would
// load the largest extended value from memory for every operation (a third of
// a table row's time).
[[gnu::cold]] inline void classify(long double r, long double a, long double b, bool division) {
  if (std::isnan(r)) {
    if (!std::isnan(a) && !std::isnan(b)) steam::detail::raise_floating_point(1);  // invalid
  } else if (std::isfinite(a) && std::isfinite(b)) {
    steam::detail::raise_floating_point(division && b == 0.0L ? 3 : 4);  // divide by 0, overflow
  }
}

template <fault_tests F>
inline real10<F> result(long double r, long double a, long double b, bool division = false) noexcept(
    F == fault_tests::none) {
  if constexpr (F == fault_tests::each_operation) {
    if (__builtin_expect(r - r != 0.0L, 0)) classify(r, a, b, division);
  }
  return real10<F>(r);
}

// The operators and functions live beside the types, where argument-dependent
// look-up finds them.

template <class A, class B>
  requires x87::same_form<A, B>
inline x87::extended_of<A> operator+(A a, B b) noexcept(!x87::tests_faults<A>) {
  const long double x = x87::extended_of<A>(a).value(), y = x87::extended_of<A>(b).value();
  return x87::result<x87::form_of<A>::value>(x + y, x, y);
}
template <class A, class B>
  requires x87::same_form<A, B>
inline x87::extended_of<A> operator-(A a, B b) noexcept(!x87::tests_faults<A>) {
  const long double x = x87::extended_of<A>(a).value(), y = x87::extended_of<A>(b).value();
  return x87::result<x87::form_of<A>::value>(x - y, x, y);
}
template <class A, class B>
  requires x87::same_form<A, B>
inline x87::extended_of<A> operator*(A a, B b) noexcept(!x87::tests_faults<A>) {
  const long double x = x87::extended_of<A>(a).value(), y = x87::extended_of<A>(b).value();
  return x87::result<x87::form_of<A>::value>(x * y, x, y);
}
template <class A, class B>
  requires x87::same_form<A, B>
inline x87::extended_of<A> operator/(A a, B b) noexcept(!x87::tests_faults<A>) {
  const long double x = x87::extended_of<A>(a).value(), y = x87::extended_of<A>(b).value();
  return x87::result<x87::form_of<A>::value>(x / y, x, y, true);
}
template <x87::operand A>
inline x87::extended_of<A> operator-(A a) noexcept {
  return x87::extended_of<A>(-x87::extended_of<A>(a).value());
}

template <class A, class B>
  requires x87::same_form<A, B>
inline bool operator<(A a, B b) noexcept {
  return x87::extended_of<A>(a).value() < x87::extended_of<A>(b).value();
}
template <class A, class B>
  requires x87::same_form<A, B>
inline bool operator>(A a, B b) noexcept {
  return x87::extended_of<A>(a).value() > x87::extended_of<A>(b).value();
}
template <class A, class B>
  requires x87::same_form<A, B>
inline bool operator<=(A a, B b) noexcept {
  return x87::extended_of<A>(a).value() <= x87::extended_of<A>(b).value();
}
template <class A, class B>
  requires x87::same_form<A, B>
inline bool operator>=(A a, B b) noexcept {
  return x87::extended_of<A>(a).value() >= x87::extended_of<A>(b).value();
}
template <class A, class B>
  requires x87::same_form<A, B>
inline bool operator==(A a, B b) noexcept {
  return x87::extended_of<A>(a).value() == x87::extended_of<A>(b).value();
}

// The two rounding points. A finite value too large for the width is an
// overflow (the store raises the flag unchecked); a value too small becomes
// zero or subnormal silently.
template <x87::operand X>
inline x87::real4<x87::form_of<X>::value> store_single(X value) noexcept(!x87::tests_faults<X>) {
  const long double x = x87::extended_of<X>(value).value();
  const float r = static_cast<float>(x);
  if constexpr (x87::tests_faults<X>) {
    if (__builtin_expect(std::isinf(r), 0) && std::isfinite(x)) steam::detail::raise_floating_point(4);
  }
  return {r};
}
template <x87::operand X>
inline x87::real8<x87::form_of<X>::value> store_double(X value) noexcept(!x87::tests_faults<X>) {
  const long double x = x87::extended_of<X>(value).value();
  const double r = static_cast<double>(x);
  if constexpr (x87::tests_faults<X>) {
    if (__builtin_expect(std::isinf(r), 0) && std::isfinite(x)) steam::detail::raise_floating_point(4);
  }
  return {r};
}

// Natural logarithm, exponential and square root, extended in and out.
// Unchecked, ln of a negative value raises invalid and of zero divide by
// zero, sqrt of a negative value invalid, exp beyond the range overflow.
template <x87::operand X>
inline x87::extended_of<X> ln(X value) noexcept(!x87::tests_faults<X>) {
  const long double x = x87::extended_of<X>(value).value();
  if constexpr (x87::tests_faults<X>) {
    if (__builtin_expect(!(x > 0.0L), 0)) {
      if (x < 0.0L) steam::detail::raise_math_function("log", 1);        // DOMAIN
      else if (x == 0.0L) steam::detail::raise_math_function("log", 2);  // SING
    }
  }
  return x87::extended_of<X>(steam::detail::extended_ln(x));
}
template <x87::operand X>
inline x87::extended_of<X> exp(X value) noexcept(!x87::tests_faults<X>) {
  const long double x = x87::extended_of<X>(value).value();
  const long double r = steam::detail::extended_exp(x);
  if constexpr (x87::tests_faults<X>) {
    if (__builtin_expect(std::isinf(r), 0) && std::isfinite(x)) steam::detail::raise_math_function("exp", 3);
  }
  return x87::extended_of<X>(r);
}
template <x87::operand X>
inline x87::extended_of<X> sqrt(X value) noexcept(!x87::tests_faults<X>) {
  const long double x = x87::extended_of<X>(value).value();
  if constexpr (x87::tests_faults<X>) {
    if (__builtin_expect(x < 0.0L, 0)) steam::detail::raise_math_function("sqrt", 1);  // DOMAIN
  }
  return x87::extended_of<X>(std::sqrt(x));
}

}  // namespace x87

using x87::exp;
using x87::ln;
using x87::sqrt;
using x87::store_double;
using x87::store_single;

// The checked form: the widths of arith.h.
using real4 = x87::real4<fault_tests::each_operation>;
using real8 = x87::real8<fault_tests::each_operation>;
using real10 = x87::real10<fault_tests::each_operation>;

// An integer widened exactly (every 32-bit integer fits the significand).
inline real10 widen_integer(std::int32_t n) noexcept { return real10(static_cast<long double>(n)); }

// Truncation toward zero, saturated to the 64-bit range (NaN gives 0).
inline std::int64_t truncate_integer(real10 x) noexcept {
  const long double t = std::trunc(x.value());
  if (!(t == t)) return 0;
  if (t >= 0x1p63L) return INT64_MAX;
  if (t <= -0x1p63L) return INT64_MIN;
  return static_cast<std::int64_t>(t);
}

}  // namespace steam
