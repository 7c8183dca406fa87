// SPDX-License-Identifier: MIT
// The x87 extended arithmetic of arith_unchecked.h carried out for several
// rows at once: each quantity holds one value a row (a lane), and each
// operation, rounding and function is the unchecked one applied to every
// lane in turn. A lane's bits are therefore exactly those the row gets alone.
//
// Why: a row is one long chain of dependent x87 operations, 80-bit stores
// and reloads, and the microcoded f2xm1 and fyl2x, each waiting for the one
// before; the processor can overlap the chains of two rows, but not when
// each row is a few thousand instructions after the other. With the rows'
// operations side by side the second chain runs in the latency of the first.
//
// A branch of a routine needs every lane to take the same way. Where the
// lanes disagree (a pair of rows on the two sides of a routine's threshold),
// the comparison raises the invalid flag, so that the caller, which reads
// the flags once at the end as for an unchecked row, computes those rows
// again one at a time. Nothing else is kept: the disagreement is reported
// through the same status flags as a fault.
#pragma once

#include <cstddef>

#include "arith_unchecked.h"

namespace steam {
namespace lanes {

// Two rows: two chains already fill the latency of the x87 unit's slowest
// instructions, and a third would spill the eight stack registers on every
// statement. The lanes are two members, not an array, so that the compiler
// keeps them in registers as it keeps a lone value.
constexpr std::size_t N = 2;

template <class T>
struct lane_values {
  T first, second;
};

struct real4 {
  constexpr real4() noexcept : value{0.0f, 0.0f} {}
  constexpr real4(float x) noexcept : value{x, x} {}  // a constant, the same in both lanes
  constexpr real4(lane_values<float> x) noexcept : value(x) {}
  lane_values<float> value;
};

struct real8 {
  constexpr real8() noexcept : value{0.0, 0.0} {}
  constexpr real8(double x) noexcept : value{x, x} {}
  constexpr real8(lane_values<double> x) noexcept : value(x) {}
  lane_values<double> value;
};

class real10 {
 public:
  constexpr real10(real4 x) noexcept  // exact widening
      : first_(unchecked::real4{x.value.first}), second_(unchecked::real4{x.value.second}) {}
  constexpr real10(real8 x) noexcept  // exact widening
      : first_(unchecked::real8{x.value.first}), second_(unchecked::real8{x.value.second}) {}
  constexpr real10(unchecked::real10 first, unchecked::real10 second) noexcept : first_(first), second_(second) {}
  constexpr unchecked::real10 first() const noexcept { return first_; }
  constexpr unchecked::real10 second() const noexcept { return second_; }

 private:
  unchecked::real10 first_, second_;
};

inline real10 operator+(real10 a, real10 b) noexcept { return {a.first() + b.first(), a.second() + b.second()}; }
inline real10 operator-(real10 a, real10 b) noexcept { return {a.first() - b.first(), a.second() - b.second()}; }
inline real10 operator*(real10 a, real10 b) noexcept { return {a.first() * b.first(), a.second() * b.second()}; }
inline real10 operator/(real10 a, real10 b) noexcept { return {a.first() / b.first(), a.second() / b.second()}; }
inline real10 operator-(real10 a) noexcept { return {-a.first(), -a.second()}; }

// The way a branch goes. The lanes disagreeing raises invalid (0/0 in the
// x87 unit, which is where the caller reads it), and the rows are then
// computed again one at a time; which way this pass goes is of no account.
[[gnu::cold, gnu::noinline]] inline bool lanes_disagree(bool first) noexcept {
  volatile long double zero = 0.0L;
  volatile long double quotient = zero / zero;
  (void)quotient;
  return first;
}
inline bool both(bool first, bool second) noexcept {
  if (__builtin_expect(first != second, 0)) return lanes_disagree(first);
  return first;
}

inline bool operator<(real10 a, real10 b) noexcept { return both(a.first() < b.first(), a.second() < b.second()); }
inline bool operator>(real10 a, real10 b) noexcept { return both(a.first() > b.first(), a.second() > b.second()); }
inline bool operator<=(real10 a, real10 b) noexcept { return both(a.first() <= b.first(), a.second() <= b.second()); }
inline bool operator>=(real10 a, real10 b) noexcept { return both(a.first() >= b.first(), a.second() >= b.second()); }
inline bool operator==(real10 a, real10 b) noexcept { return both(a.first() == b.first(), a.second() == b.second()); }

inline real4 store_single(real10 x) noexcept {
  return real4({unchecked::store_single(x.first()).value, unchecked::store_single(x.second()).value});
}
inline real8 store_double(real10 x) noexcept {
  return real8({unchecked::store_double(x.first()).value, unchecked::store_double(x.second()).value});
}

inline real10 ln(real10 x) noexcept { return {unchecked::ln(x.first()), unchecked::ln(x.second())}; }
inline real10 exp(real10 x) noexcept { return {unchecked::exp(x.first()), unchecked::exp(x.second())}; }
inline real10 sqrt(real10 x) noexcept { return {unchecked::sqrt(x.first()), unchecked::sqrt(x.second())}; }

}  // namespace lanes

// Two rows at once, no fault tests.
struct lane_arithmetic {
  using real4 = lanes::real4;
  using real8 = lanes::real8;
  using real10 = lanes::real10;
  static void record_position(const char*, int) noexcept {}
};
using lane_floats = lanes::lane_values<float>;

}  // namespace steam
