// SPDX-License-Identifier: MIT
// The slow path of the extended exp and ln: their value to hundreds of bits
// in fixed point, for the rare argument whose fast result lies too close to a
// midpoint between two extended values for the fast error bound to decide
// the rounding. Ziv's strategy (A. Ziv, "Fast evaluation of elementary
// mathematical functions with correctly rounded last bit", ACM TOMS 17(3),
// 1991): the value with an error bound at 192 fractional bits, and if the
// interval it gives still holds a midpoint, at 448, then at 960.
//
// e^x and ln x are transcendental for every rational x other than 0 and 1
// (Lindemann-Weierstrass), so neither is ever exactly a midpoint and each
// step up in precision decides more; no extended argument is known to need
// more than 192 bits (for 2^80 arguments, a heuristic count puts the closest
// at about 2^-150 relative to the result), and past 960 the last value is
// taken as it is.
//
// A number is unsigned fixed point in N 64-bit words, least significant
// first: the top word the integer part, the others the fraction, F = 64 (N -
// 1) bits. Every operation truncates; the bounds below count its errors in
// units of 2^-F.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "extended_bits.h"
#include "extended_tables.h"

namespace steam::detail::wide {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

template <int N>
struct number {
  static constexpr int F = 64 * (N - 1);
  std::uint64_t w[static_cast<std::size_t>(N)];
};

template <int N>
inline number<N> zero() {
  number<N> a;
  for (int i = 0; i < N; ++i) a.w[i] = 0;
  return a;
}
template <int N>
inline number<N> one() {
  number<N> a = zero<N>();
  a.w[N - 1] = 1;
  return a;
}

template <int N>
inline bool is_zero(const number<N>& a) {
  for (int i = 0; i < N; ++i) {
    if (a.w[i] != 0) return false;
  }
  return true;
}

template <int N>
inline bool less(const number<N>& a, const number<N>& b) {
  for (int i = N - 1; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
  }
  return false;
}

template <int N>
inline number<N> add(const number<N>& a, const number<N>& b) {
  number<N> r;
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
    r.w[i] = static_cast<std::uint64_t>(s);
    carry = static_cast<std::uint64_t>(s >> 64);
  }
  return r;
}

// a - b for a >= b.
template <int N>
inline number<N> subtract(const number<N>& a, const number<N>& b) {
  number<N> r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < N; ++i) {
    const std::uint64_t d = a.w[i] - b.w[i] - borrow;
    borrow = (a.w[i] < b.w[i] || (a.w[i] == b.w[i] && borrow != 0)) ? 1 : 0;
    r.w[i] = d;
  }
  return r;
}

// |a - b|, and whether a < b.
template <int N>
inline number<N> difference(const number<N>& a, const number<N>& b, bool& negative) {
  negative = less(a, b);
  return negative ? subtract(b, a) : subtract(a, b);
}

// a b truncated to F fractional bits (an error below one unit).
template <int N>
inline number<N> multiply(const number<N>& a, const number<N>& b) {
  std::uint64_t p[static_cast<std::size_t>(2 * N)] = {};
  for (int i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < N; ++j) {
      const u128 t = static_cast<u128>(a.w[i]) * b.w[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    p[i + N] = carry;
  }
  number<N> r;
  for (int i = 0; i < N; ++i) r.w[i] = p[i + N - 1];
  return r;
}

// a m for a small enough that it fits (exact).
template <int N>
inline number<N> multiply(const number<N>& a, std::uint64_t m) {
  number<N> r;
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const u128 t = static_cast<u128>(a.w[i]) * m + carry;
    r.w[i] = static_cast<std::uint64_t>(t);
    carry = static_cast<std::uint64_t>(t >> 64);
  }
  return r;
}

// a / d truncated (an error below one unit).
template <int N>
inline number<N> divide(const number<N>& a, std::uint64_t d) {
  number<N> r;
  std::uint64_t rest = 0;
  for (int i = N - 1; i >= 0; --i) {
    const u128 t = (static_cast<u128>(rest) << 64) | a.w[i];
    r.w[i] = static_cast<std::uint64_t>(t / d);
    rest = static_cast<std::uint64_t>(t % d);
  }
  return r;
}

// a / 2^s truncated, 0 <= s < 64 F.
template <int N>
inline number<N> shift_right(const number<N>& a, int s) {
  number<N> r = zero<N>();
  const int words = s / 64, bits = s % 64;
  for (int i = 0; i + words < N; ++i) {
    std::uint64_t v = a.w[i + words] >> bits;
    if (bits != 0 && i + words + 1 < N) v |= a.w[i + words + 1] << (64 - bits);
    r.w[i] = v;
  }
  return r;
}

// The index of the highest set bit (F is the bit of 1), or -1 for zero.
template <int N>
inline int leading_bit(const number<N>& a) {
  for (int i = N - 1; i >= 0; --i) {
    if (a.w[i] != 0) return 64 * i + 63 - __builtin_clzll(a.w[i]);
  }
  return -1;
}

template <int N>
inline bool bit(const number<N>& a, int i) {
  return i >= 0 && i < 64 * N && ((a.w[i / 64] >> (i % 64)) & 1U) != 0;
}

// Whether any bit below index i is set.
template <int N>
inline bool any_below(const number<N>& a, int i) {
  for (int k = 0; k < N && 64 * k < i; ++k) {
    const int top = i - 64 * k;
    const std::uint64_t mask = top >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << top) - 1U;
    if ((a.w[k] & mask) != 0) return true;
  }
  return false;
}

// Bits [lo, lo + 64) as an integer (lo may be negative or past the top).
template <int N>
inline std::uint64_t bits_from(const number<N>& a, int lo) {
  std::uint64_t v = 0;
  for (int k = 0; k < 64; ++k) {
    if (bit(a, lo + k)) v |= std::uint64_t{1} << k;
  }
  return v;
}

// The 64-bit significand and the exponent of a finite extended value:
// |x| = significand 2^(exponent - 63), as the format stores it (a subnormal
// with exponent -16382 and the integer bit clear).
struct parts {
  std::uint64_t significand;
  int exponent;
  bool negative;
};
inline parts parts_of(long double x) {
  const extended_fields f = fields_of(x);
  const int biased = static_cast<int>(f.sign_exponent & 0x7FFFU);
  return {f.significand, biased == 0 ? -16382 : biased - 16383, (f.sign_exponent & 0x8000U) != 0};
}

// The extended value significand 2^q (significand <= 2^64), normal or
// subnormal as it falls, or infinity past the range: exact.
inline long double assemble(bool negative, u128 significand, int q) {
  if (significand == 0) return negative ? -0.0L : 0.0L;
  while (significand >= (static_cast<u128>(1) << 64)) significand >>= 1, ++q;
  std::uint64_t s = static_cast<std::uint64_t>(significand);
  while ((s >> 63) == 0 && q + 63 > -16382) s <<= 1, --q;  // normalise where the range allows
  int biased = (s >> 63) != 0 ? q + 63 + 16383 : 0;
  if (biased > 32766) return negative ? -__builtin_infl() : __builtin_infl();
  const std::uint16_t se = static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | static_cast<unsigned>(biased));
  long double x = 0.0L;
  std::memcpy(&x, &s, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &se, 2);
  return x;
}

// An extended value's magnitude exactly, or false if it has bits below 2^-F
// or is 2^(64 N - F) or more.
template <int N>
inline bool from_extended(long double x, number<N>& a) {
  const parts p = parts_of(x);
  a = zero<N>();
  const int low = p.exponent - 63 + number<N>::F;  // index of the significand's lowest bit
  for (int k = 0; k < 64; ++k) {
    if (((p.significand >> k) & 1U) == 0) continue;
    const int i = low + k;
    if (i < 0 || i >= 64 * N) return false;
    a.w[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  return true;
}

// The extended value nearest to v 2^k (negative if asked), v known to within
// err units either way: false if the interval holds a midpoint or a power of
// two, where the rounding is not decided.
template <int N>
inline bool round_to_extended(const number<N>& v, std::uint64_t err, int k, bool negative, long double& out) {
  const number<N> e = [&] {
    number<N> a = zero<N>();
    a.w[0] = err;
    return a;
  }();
  if (less(v, e)) return false;
  const number<N> ends[2] = {subtract(v, e), add(v, e)};
  const int lead = leading_bit(ends[0]);
  if (lead < 0 || leading_bit(ends[1]) != lead) return false;
  const int exponent = k + lead - number<N>::F;  // the value is in [2^exponent, 2^(exponent + 1))
  if (exponent > 16383) {
    out = negative ? -__builtin_infl() : __builtin_infl();
    return true;
  }
  const int kept = exponent >= -16382 ? 64 : exponent + 16446;  // significant bits of the format there
  if (kept < 0) {
    out = negative ? -0.0L : 0.0L;
    return true;
  }
  const int cut = lead + 1 - kept;  // index of the unit in the last place
  u128 rounded[2];
  for (int i = 0; i < 2; ++i) {
    const std::uint64_t m = bits_from(ends[i], cut);
    const bool half = bit(ends[i], cut - 1);
    const bool beyond = any_below(ends[i], cut - 1);
    if (half && !beyond) return false;  // exactly halfway
    rounded[i] = static_cast<u128>(m) + (half ? 1U : 0U);
  }
  if (rounded[0] != rounded[1]) return false;
  out = assemble(negative, rounded[0], cut - number<N>::F + k);
  return true;
}

// e^y = E 2^k for an extended y with |y| in [2^-66, 11500]: E in [0.7, 1.5]
// within 2^20 units. y = k ln2 + r with |r| <= ln2/2 + 2^-50, from ln2
// truncated to F bits (|k| units of error); e^r = (e^(r/256))^256, with
// e^(r/256) from its Taylor series (|r/256| < 2^-9, every term truncated:
// three units a term, at most 110 terms at 960 bits), and eight squarings
// each doubling the relative error and adding one unit: 2^8 (330 + |k|/256 +
// 2) + 2^8 < 2^17 units relative, 2^18 absolute.
template <int N>
inline bool exp_core(long double y, number<N>& E, int& k) {
  number<N> Y;
  if (!from_extended(__builtin_fabsl(y), Y)) return false;
  const long double kf = __builtin_rintl(y * 0x1.71547652b82fe1777d0ffda0d23ap0L);
  k = static_cast<int>(kf);
  number<N> L = zero<N>();
  for (int i = 0; i < N - 1; ++i) L.w[i] = tables::wide_ln2[N - 2 - i];
  const number<N> KL = multiply(L, static_cast<std::uint64_t>(k < 0 ? -k : k));
  bool below;  // |y| < |k| ln2
  const number<N> R = difference(Y, KL, below);
  const bool r_negative = (y < 0) != below;
  const number<N> r = shift_right(R, 8);
  number<N> sum = one<N>(), term = one<N>();
  for (std::uint64_t i = 1; i < 200; ++i) {
    term = divide(multiply(term, r), i);
    if (is_zero(term)) break;
    sum = r_negative && (i % 2 == 1) ? subtract(sum, term) : add(sum, term);
  }
  for (int i = 0; i < 8; ++i) sum = multiply(sum, sum);
  E = sum;
  return true;
}

template <int N>
inline bool exp_attempt(long double x, long double& out) {
  number<N> E;
  int k;
  if (!exp_core(x, E, k)) return false;
  return round_to_extended(E, std::uint64_t{1} << 18, k, false, out);
}

// ln x for positive finite x other than 1, from y0, a value within 2^-60
// relative of it: ln x = y0 + ln(1 + t) with 1 + t = x e^-y0, |t| < 2^-58,
// ln(1 + t) = t - t^2/2 + ... W = x E 2^k is within 2^18 (relative, of E)
// plus one (the shift) units of 1 + t; the series adds a unit a term, and
// 1/(1 + t) scales the error of t by no more than 1 + 2^-57: 2^19 units.
template <int N>
inline bool ln_attempt(const parts& p, long double y0, long double& out) {
  number<N> E;
  int k;
  if (!exp_core(-y0, E, k)) return false;
  // x E 2^k = significand E 2^(exponent - 63 + k), about 1.
  const int shift = 63 - p.exponent - k;
  if (shift < 0 || shift > 128) return false;
  number<N + 2> wide_E = zero<N + 2>();
  for (int i = 0; i < N; ++i) wide_E.w[i] = E.w[i];
  const number<N + 2> product = multiply(wide_E, p.significand);  // fraction F bits, below 2^66
  const number<N + 2> shifted = shift_right(product, shift);
  if (shifted.w[N] != 0 || shifted.w[N + 1] != 0) return false;
  number<N> W;
  for (int i = 0; i < N; ++i) W.w[i] = shifted.w[i];
  bool t_negative;
  const number<N> t = difference(W, one<N>(), t_negative);
  if (leading_bit(t) > number<N>::F - 40) return false;  // y0 far from ln x: not this path's input
  // ln(1 + t) = sum over n of (-1)^(n+1) t^n / n: for t < 0 every term is
  // negative, for t > 0 they alternate and decrease.
  number<N> positive = zero<N>(), negative = zero<N>(), power = t;
  for (std::uint64_t n = 1; !is_zero(power) && n < 40; ++n) {
    const number<N> term = divide(power, n);
    if (t_negative || n % 2 == 0) negative = add(negative, term);
    else positive = add(positive, term);
    power = multiply(power, t);
  }
  bool s_negative;
  const number<N> s = difference(positive, negative, s_negative);
  number<N> Y;
  if (!from_extended(y0, Y)) return false;
  const bool y_negative = y0 < 0;
  number<N> result;
  bool r_negative = y_negative;
  if (s_negative == y_negative) {
    result = add(Y, s);
  } else {
    bool below;
    result = difference(Y, s, below);
    r_negative = y_negative != below;
  }
  return round_to_extended(result, std::uint64_t{1} << 19, 0, r_negative, out);
}

}  // namespace steam::detail::wide

namespace steam::detail {

// The calls of the slow path since the program began, for the benchmarks.
inline unsigned long& extended_slow_calls() noexcept {
  static thread_local unsigned long calls = 0;
  return calls;
}

// e^x correctly rounded for finite x with |x| in [2^-66, 11400]: the
// fast path's undecided arguments and the ends of the range, where the
// result overflows or is subnormal.
[[gnu::cold, gnu::noinline]] inline long double extended_exp_wide(long double x) noexcept {
  ++extended_slow_calls();
  long double r;
  if (!wide::exp_attempt<4>(x, r) && !wide::exp_attempt<8>(x, r) && !wide::exp_attempt<16>(x, r)) {
    wide::number<16> E;
    int k;
    (void)wide::exp_core(x, E, k);
    (void)wide::round_to_extended(E, 0, k, false, r);
  }
  return r;
}

// ln x correctly rounded for x = significand 2^(exponent - 63), positive,
// finite and other than 1, from the fast path's value y0; the fast path
// hands over the bits it has read, not the value.
[[gnu::cold, gnu::noinline]] inline long double extended_ln_wide(std::uint64_t significand, int exponent,
                                                                 long double y0) noexcept {
  ++extended_slow_calls();
  const wide::parts p{significand, exponent, false};
  long double r = y0;
  if (!wide::ln_attempt<4>(p, y0, r) && !wide::ln_attempt<8>(p, y0, r)) (void)wide::ln_attempt<16>(p, y0, r);
  return r;
}
inline long double extended_ln_wide(long double x, long double y0) noexcept {
  const wide::parts p = wide::parts_of(x);
  return extended_ln_wide(p.significand, p.exponent, y0);
}

}  // namespace steam::detail
