// The extended width carried by the x87 80-bit long double.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "extended_exp.h"
#include "extended_ln.h"

namespace steam {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381,
              "the native extended path needs long double in the x87 80-bit format");
static_assert(FLT_MANT_DIG == 24 && DBL_MANT_DIG == 53, "single and double must be IEEE binary32/64");

class real10 {
 public:
  constexpr real10(real4 x) noexcept : v_(static_cast<long double>(x.value)) {}  // exact widening
  constexpr real10(real8 x) noexcept : v_(static_cast<long double>(x.value)) {}  // exact widening
  constexpr explicit real10(long double x) noexcept : v_(x) {}
  constexpr long double value() const noexcept { return v_; }

 private:
  long double v_;
};

namespace detail {

// Only a non-finite result can come from a fault, so the common path costs
// one test. The operands then tell which fault it was, as the FPU would.
// The test is r - r != 0, which is 0 for every finite r and NaN otherwise: a
// subtraction and a compare with zero on the x87 stack, where isfinite would
// load the largest extended value from memory for every operation (a third of
// a table row's time).
[[gnu::cold]] inline void classify(long double r, long double a, long double b, bool division) {
  if (std::isnan(r)) {
    if (!std::isnan(a) && !std::isnan(b)) raise_floating_point(1);  // invalid
  } else if (std::isfinite(a) && std::isfinite(b)) {
    raise_floating_point(division && b == 0.0L ? 3 : 4);  // divide by 0, overflow
  }
}

inline real10 checked(long double r, long double a, long double b, bool division = false) {
  if (__builtin_expect(r - r != 0.0L, 0)) classify(r, a, b, division);
  return real10(r);
}

}  // namespace detail

inline real10 operator+(real10 a, real10 b) {
  return detail::checked(a.value() + b.value(), a.value(), b.value());
}
inline real10 operator-(real10 a, real10 b) {
  return detail::checked(a.value() - b.value(), a.value(), b.value());
}
inline real10 operator*(real10 a, real10 b) {
  return detail::checked(a.value() * b.value(), a.value(), b.value());
}
inline real10 operator/(real10 a, real10 b) {
  return detail::checked(a.value() / b.value(), a.value(), b.value(), true);
}
inline real10 operator-(real10 a) noexcept { return real10(-a.value()); }

inline bool operator<(real10 a, real10 b) noexcept { return a.value() < b.value(); }
inline bool operator>(real10 a, real10 b) noexcept { return a.value() > b.value(); }
inline bool operator<=(real10 a, real10 b) noexcept { return a.value() <= b.value(); }
inline bool operator>=(real10 a, real10 b) noexcept { return a.value() >= b.value(); }
inline bool operator==(real10 a, real10 b) noexcept { return a.value() == b.value(); }

// The two rounding points. A finite value too large for the width is an
// overflow; a value too small becomes zero or subnormal silently.
inline real4 store_single(real10 x) {
  const float r = static_cast<float>(x.value());
  if (__builtin_expect(std::isinf(r), 0) && std::isfinite(x.value())) detail::raise_floating_point(4);
  return real4{r};
}
inline real8 store_double(real10 x) {
  const double r = static_cast<double>(x.value());
  if (__builtin_expect(std::isinf(r), 0) && std::isfinite(x.value())) detail::raise_floating_point(4);
  return real8{r};
}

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

// Natural logarithm, exponential and square root, extended in and out.
inline real10 ln(real10 x) {
  if (__builtin_expect(!(x.value() > 0.0L), 0)) {
    if (x.value() < 0.0L) detail::raise_math_function("log", 1);        // DOMAIN
    else if (x.value() == 0.0L) detail::raise_math_function("log", 2);  // SING
  }
  return real10(detail::extended_ln(x.value()));
}
inline real10 exp(real10 x) {
  const long double r = detail::extended_exp(x.value());
  if (__builtin_expect(std::isinf(r), 0) && std::isfinite(x.value())) detail::raise_math_function("exp", 3);
  return real10(r);
}
inline real10 sqrt(real10 x) {
  if (__builtin_expect(x.value() < 0.0L, 0)) detail::raise_math_function("sqrt", 1);  // DOMAIN
  return real10(std::sqrt(x.value()));
}

}  // namespace steam
