// SPDX-License-Identifier: MIT
// The extended width carried in software, by GNU MPFR.
//
// For machines whose long double is not the x87 80-bit format (ARM64 and most
// others), and on request (VAPTAB_SOFT_EXTENDED) for any machine: MPFR numbers
// of 64-bit precision, held to the exponent range and the subnormals of the
// 80-bit format, every operation rounded to nearest with ties to even. The
// results are those of the x87 path bit for bit, the logarithm and the
// exponential included (correctly rounded on both paths), so the table's
// last digits are the same on every CPU.
//
// MPFR writes a number as 0.m * 2^e with 1/2 <= 0.m < 1. A real10 keeps the
// 64-bit significand m in one limb beside e and MPFR's signed kind (NaN,
// infinity, zero, regular), so it is copied like a plain value and nothing is
// ever allocated; each operation lends MPFR a view of its operands and of a
// result limb on the stack.
//
// The exponent range is not narrowed for the operation itself: MPFR's default
// range holds every sum, product and quotient of two extended values, so the
// rounding to 64 bits is the only one. A result outside the normal range of the
// 80-bit format, which the table meets only at its overflow, is then brought
// into that range (overflow to infinity, underflow to a subnormal or zero) by
// mpfr_check_range and mpfr_subnormalize with the format's bounds, which round
// it once more without a second rounding error.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gmp.h>
#include <mpfr.h>

namespace steam {

// A separate namespace keeps the two paths' types apart at link time: a
// program that mixed objects of both would not link instead of misbehaving.
inline namespace soft_extended {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "single and double must be IEEE binary32/64");
static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == 8,
              "the soft extended path keeps the 64-bit significand in one GMP limb");
static_assert(MPFR_VERSION_MAJOR >= 4, "the soft extended path needs MPFR 4");

namespace mp {

// The 80-bit format in MPFR's exponent convention.
inline constexpr mpfr_prec_t precision = 64;
inline constexpr mpfr_exp_t emax = 16384;          // largest finite value (1 - 2^-64) 2^16384
inline constexpr mpfr_exp_t emin_normal = -16381;  // smallest normal value 2^-16382
inline constexpr mpfr_exp_t emin = -16444;         // smallest subnormal value 2^-16445

struct parts;

}  // namespace mp

class real10 {
 public:
  // Exact widening of the stored widths, taken apart bit by bit so that the
  // constants of the routines stay compile-time values.
  constexpr real10(real4 x) noexcept : real10(from_ieee(std::bit_cast<std::uint32_t>(x.value), 8, 23)) {}
  constexpr real10(real8 x) noexcept : real10(from_ieee(std::bit_cast<std::uint64_t>(x.value), 11, 52)) {}

  // The platform's long double, rounded to extended where it is wider, and
  // back. On x86 both are exact.
  explicit real10(long double x) noexcept;
  long double value() const noexcept;

 private:
  friend struct mp::parts;

  constexpr real10(mp_limb_t m, std::int32_t e, std::int32_t kind) noexcept : m_(m), e_(e), kind_(kind) {}

  // A value frac * 2^q with an integer frac, normalised to MPFR's form.
  static constexpr real10 regular(bool negative, std::uint64_t frac, int q) noexcept {
    const int shift = std::countl_zero(frac);
    return real10(frac << shift, q + 64 - shift, negative ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND);
  }

  static constexpr real10 from_ieee(std::uint64_t bits, int exponent_bits, int fraction_bits) noexcept {
    const bool negative = ((bits >> (exponent_bits + fraction_bits)) & 1U) != 0;
    const std::uint64_t biased = (bits >> fraction_bits) & ((std::uint64_t{1} << exponent_bits) - 1U);
    const std::uint64_t frac = bits & ((std::uint64_t{1} << fraction_bits) - 1U);
    const int bias = (1 << (exponent_bits - 1)) - 1;
    const std::int32_t sign = negative ? -1 : 1;
    if (biased == (std::uint64_t{1} << exponent_bits) - 1U) {
      return frac == 0 ? real10(0, 0, sign * MPFR_INF_KIND) : real10(0, 0, MPFR_NAN_KIND);
    }
    if (biased == 0) {
      if (frac == 0) return real10(0, 0, sign * MPFR_ZERO_KIND);
      return regular(negative, frac, 1 - bias - fraction_bits);  // subnormal
    }
    return regular(negative, frac | (std::uint64_t{1} << fraction_bits),
                   static_cast<int>(biased) - bias - fraction_bits);
  }

  mp_limb_t m_;        // significand, most significant bit set (regular values only)
  std::int32_t e_;     // exponent (regular values only)
  std::int32_t kind_;  // MPFR's kind, negative for a negative value
};

namespace mp {

// The pieces of a value, for this layer's own functions.
struct parts {
  static constexpr mp_limb_t significand(real10 x) noexcept { return x.m_; }
  static constexpr std::int32_t exponent(real10 x) noexcept { return x.e_; }
  static constexpr std::int32_t kind(real10 x) noexcept { return x.kind_; }
  static constexpr real10 make(mp_limb_t m, std::int32_t e, std::int32_t kind) noexcept {
    return real10(m, e, kind);
  }
  static constexpr real10 regular(bool negative, std::uint64_t frac, int q) noexcept {
    return real10::regular(negative, frac, q);
  }
};

constexpr bool is_finite(real10 x) noexcept {
  return parts::kind(x) <= -MPFR_ZERO_KIND || parts::kind(x) >= MPFR_ZERO_KIND;
}
constexpr bool is_nan(real10 x) noexcept { return parts::kind(x) == MPFR_NAN_KIND; }
constexpr bool is_zero(real10 x) noexcept {
  return parts::kind(x) == MPFR_ZERO_KIND || parts::kind(x) == -MPFR_ZERO_KIND;
}
constexpr bool is_negative(real10 x) noexcept { return parts::kind(x) < 0; }

// An operand as MPFR sees it, on a copy of its significand.
class operand {
 public:
  explicit operand(real10 x) noexcept : m_(parts::significand(x)) {
    mpfr_custom_init_set(&v_, parts::kind(x), parts::exponent(x), precision, &m_);
  }
  operand(const operand&) = delete;
  operand& operator=(const operand&) = delete;
  mpfr_srcptr get() const noexcept { return &v_; }

 private:
  mp_limb_t m_;
  __mpfr_struct v_;
};

// Brings a result outside the normal range into the 80-bit format's range.
// ternary says which way the rounding to 64 bits went, so that a subnormal
// result is rounded as if from the exact value.
[[gnu::cold, gnu::noinline]] inline void fit_range(mpfr_ptr r, int ternary) noexcept {
  const mpfr_exp_t outer_emin = mpfr_get_emin();
  const mpfr_exp_t outer_emax = mpfr_get_emax();
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
  mpfr_subnormalize(r, ternary, MPFR_RNDN);
  mpfr_set_emin(outer_emin);
  mpfr_set_emax(outer_emax);
}

// A result limb and its MPFR variable.
class result {
 public:
  result() noexcept : m_(0) { mpfr_custom_init_set(&v_, MPFR_ZERO_KIND, 0, precision, &m_); }
  result(const result&) = delete;
  result& operator=(const result&) = delete;
  mpfr_ptr get() noexcept { return &v_; }

  // The value rounded to 64 bits (ternary as MPFR returned it), held to the
  // 80-bit range. Most values are normal and need no more than one test.
  real10 fit(int ternary) noexcept {
    if (mpfr_regular_p(&v_)) {
      const mpfr_exp_t e = mpfr_custom_get_exp(&v_);
      if (__builtin_expect(e < emin_normal || e > emax, 0)) fit_range(&v_, ternary);
    }
    const std::int32_t kind = mpfr_custom_get_kind(&v_);
    if (kind == MPFR_REGULAR_KIND || kind == -MPFR_REGULAR_KIND) {
      return parts::make(m_, static_cast<std::int32_t>(mpfr_custom_get_exp(&v_)), kind);
    }
    return parts::make(0, 0, kind);
  }

 private:
  mp_limb_t m_;
  __mpfr_struct v_;
};

using unary_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using binary_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

inline real10 apply(unary_function f, real10 a) noexcept {
  const operand x(a);
  result r;
  return r.fit(f(r.get(), x.get(), MPFR_RNDN));
}
inline real10 apply(binary_function f, real10 a, real10 b) noexcept {
  const operand x(a), y(b);
  result r;
  return r.fit(f(r.get(), x.get(), y.get(), MPFR_RNDN));
}

// Only a non-finite result can come from a fault. The operands then tell
// which fault it was, as the x87 unit would: an invalid operation gives a NaN
// from operands that are not NaN; an infinity from finite operands is a
// division by zero or an overflow.
[[gnu::cold]] inline void classify(real10 r, real10 a, real10 b, bool division) {
  if (is_nan(r)) {
    if (!is_nan(a) && !is_nan(b)) detail::raise_floating_point(1);  // invalid
  } else if (is_finite(a) && is_finite(b)) {
    detail::raise_floating_point(division && is_zero(b) ? 3 : 4);  // divide by 0, overflow
  }
}

inline real10 checked(real10 r, real10 a, real10 b, bool division = false) {
  if (__builtin_expect(!is_finite(r), 0)) classify(r, a, b, division);
  return r;
}

}  // namespace mp

inline real10::real10(long double x) noexcept : real10(0, 0, MPFR_NAN_KIND) {
  mp::result r;
  *this = r.fit(mpfr_set_ld(r.get(), x, MPFR_RNDN));
}
inline long double real10::value() const noexcept {
  const mp::operand x(*this);
  return mpfr_get_ld(x.get(), MPFR_RNDN);
}

inline real10 operator+(real10 a, real10 b) { return mp::checked(mp::apply(mpfr_add, a, b), a, b); }
inline real10 operator-(real10 a, real10 b) { return mp::checked(mp::apply(mpfr_sub, a, b), a, b); }
inline real10 operator*(real10 a, real10 b) { return mp::checked(mp::apply(mpfr_mul, a, b), a, b); }
inline real10 operator/(real10 a, real10 b) { return mp::checked(mp::apply(mpfr_div, a, b), a, b, true); }
constexpr real10 operator-(real10 a) noexcept {
  using mp::parts;
  return parts::make(parts::significand(a), parts::exponent(a), -parts::kind(a));
}

// Ordered comparisons are false when either side is a NaN, as on the FPU.
inline bool operator<(real10 a, real10 b) noexcept {
  const mp::operand x(a), y(b);
  return mpfr_less_p(x.get(), y.get()) != 0;
}
inline bool operator>(real10 a, real10 b) noexcept {
  const mp::operand x(a), y(b);
  return mpfr_greater_p(x.get(), y.get()) != 0;
}
inline bool operator<=(real10 a, real10 b) noexcept {
  const mp::operand x(a), y(b);
  return mpfr_lessequal_p(x.get(), y.get()) != 0;
}
inline bool operator>=(real10 a, real10 b) noexcept {
  const mp::operand x(a), y(b);
  return mpfr_greaterequal_p(x.get(), y.get()) != 0;
}
inline bool operator==(real10 a, real10 b) noexcept {
  const mp::operand x(a), y(b);
  return mpfr_equal_p(x.get(), y.get()) != 0;
}

// The two rounding points, each straight from the 64-bit value to the target
// format with that format's own range and subnormals (MPFR rounds to binary32
// directly, never through binary64). A finite value too large for the width
// is an overflow; a value too small becomes zero or subnormal silently.
inline real4 store_single(real10 x) {
  const mp::operand v(x);
  const float r = mpfr_get_flt(v.get(), MPFR_RNDN);
  if (__builtin_expect(std::isinf(r), 0) && mp::is_finite(x)) detail::raise_floating_point(4);
  return real4{r};
}
inline real8 store_double(real10 x) {
  const mp::operand v(x);
  const double r = mpfr_get_d(v.get(), MPFR_RNDN);
  if (__builtin_expect(std::isinf(r), 0) && mp::is_finite(x)) detail::raise_floating_point(4);
  return real8{r};
}

// An integer widened exactly (every 32-bit integer fits the significand).
constexpr real10 widen_integer(std::int32_t n) noexcept {
  if (n == 0) return mp::parts::make(0, 0, MPFR_ZERO_KIND);
  const std::uint64_t magnitude =
      n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return mp::parts::regular(n < 0, magnitude, 0);
}

// Truncation toward zero, saturated to the 64-bit range (NaN gives 0).
constexpr std::int64_t truncate_integer(real10 x) noexcept {
  using mp::parts;
  if (mp::is_nan(x) || mp::is_zero(x)) return 0;
  const bool negative = mp::is_negative(x);
  const std::int32_t e = parts::exponent(x);
  if (!mp::is_finite(x) || e >= 64) {  // |x| >= 2^63
    return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  if (e <= 0) return 0;  // |x| < 1
  const std::uint64_t magnitude = parts::significand(x) >> (64 - e);
  return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

// Natural logarithm, exponential and square root, extended in and out, each
// correctly rounded.
inline real10 ln(real10 x) {
  if (__builtin_expect(mp::is_negative(x) || mp::is_zero(x), 0)) {
    if (mp::is_zero(x)) {
      detail::raise_math_function("log", 2);  // SING
    } else {
      detail::raise_math_function("log", 1);  // DOMAIN
    }
  }
  return mp::apply(mpfr_log, x);
}
inline real10 exp(real10 x) {
  const real10 r = mp::apply(mpfr_exp, x);
  if (__builtin_expect(!mp::is_finite(r), 0) && mp::is_finite(x)) detail::raise_math_function("exp", 3);
  return r;
}
inline real10 sqrt(real10 x) {
  if (__builtin_expect(mp::is_negative(x) && !mp::is_zero(x), 0)) {
    detail::raise_math_function("sqrt", 1);  // DOMAIN
  }
  return mp::apply(mpfr_sqrt, x);
}

}  // namespace soft_extended
}  // namespace steam
