// The x87 extended arithmetic with no fault tests: the same widths, operations
// and single roundings as arith_native.h, bit for bit, but no operation looks
// at its result. A fault still raises its IEEE status flag (invalid, divide by
// zero or overflow) in the x87 unit, and the caller reads the flags once at
// the end; the position is not recorded, since nothing is reported from here.
#pragma once

#include <cmath>

#include "arith.h"
#include "extended_exp.h"
#include "extended_ln.h"

namespace steam {
namespace unchecked {

struct real4 {
  float value;
};
struct real8 {
  double value;
};

class real10 {
 public:
  constexpr real10(real4 x) noexcept : v_(static_cast<long double>(x.value)) {}
  constexpr real10(real8 x) noexcept : v_(static_cast<long double>(x.value)) {}
  constexpr explicit real10(long double x) noexcept : v_(x) {}
  constexpr long double value() const noexcept { return v_; }

 private:
  long double v_;
};

inline real10 operator+(real10 a, real10 b) noexcept { return real10(a.value() + b.value()); }
inline real10 operator-(real10 a, real10 b) noexcept { return real10(a.value() - b.value()); }
inline real10 operator*(real10 a, real10 b) noexcept { return real10(a.value() * b.value()); }
inline real10 operator/(real10 a, real10 b) noexcept { return real10(a.value() / b.value()); }
inline real10 operator-(real10 a) noexcept { return real10(-a.value()); }

inline bool operator<(real10 a, real10 b) noexcept { return a.value() < b.value(); }
inline bool operator>(real10 a, real10 b) noexcept { return a.value() > b.value(); }
inline bool operator<=(real10 a, real10 b) noexcept { return a.value() <= b.value(); }
inline bool operator>=(real10 a, real10 b) noexcept { return a.value() >= b.value(); }
inline bool operator==(real10 a, real10 b) noexcept { return a.value() == b.value(); }

// A store beyond the width's range raises the overflow flag.
inline real4 store_single(real10 x) noexcept { return real4{static_cast<float>(x.value())}; }
inline real8 store_double(real10 x) noexcept { return real8{static_cast<double>(x.value())}; }

// ln of a negative value raises invalid, of zero divide by zero; sqrt of a
// negative value invalid; exp beyond the range overflow.
inline real10 ln(real10 x) noexcept { return real10(detail::extended_ln(x.value())); }
inline real10 exp(real10 x) noexcept { return real10(detail::extended_exp(x.value())); }
inline real10 sqrt(real10 x) noexcept { return real10(std::sqrt(x.value())); }

}  // namespace unchecked

struct unchecked_arithmetic {
  using real4 = unchecked::real4;
  using real8 = unchecked::real8;
  using real10 = unchecked::real10;
  static void record_position(const char*, int) noexcept {}
};

}  // namespace steam
