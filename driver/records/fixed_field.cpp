// SPDX-License-Identifier: MIT
// render_fixed: a single value as a fixed real field of the table rows.
//
// Given:  value     the stored single to show
//         decimals  d, the number of decimals shown (0 or more)
// Return: out       exactly w = out.size() bytes: the text right-aligned with
//                   blanks on the left, or w asterisks when it does not fit
//
// The digits come from the single widened exactly to double and written with
// 16 significant digits; at most 7 of them are shown, rounded half up on that
// 16-digit expansion, and every shown position after the seventh significant
// digit is 0. The eighth decimal of a value below one is therefore always 0 in
// a field with 8 decimals. Half up, never half to even: a single that lies
// exactly on a half, such as 1048576.5, shows the upper neighbour. (No single
// has an expansion whose 16-digit rounding carries into a digit that decides
// the field, so the shown digits are those of the exact value rounded half up.)
//
// No sign for a value that rounds to zero; no 0 before the point, except
// that a field with no decimals that rounds to zero reads "0.". An infinity or
// a NaN (which the table cannot produce, as every fault ends the run first)
// fills the field with asterisks like any other value that does not fit.
//
// Called for every number of every row, so it stays free of allocation,
// locale and streams. The 16 digits are the single's exact value scaled by a
// power of ten and rounded once, half to even, in 128-bit integers: the same
// digits as std::to_chars gives for the widened double (checked for every
// single that takes this path), at less than half its cost. Values below
// about 1e-16 and subnormals, whose scaled product does not fit, take
// std::to_chars itself.
#include "records/fixed_field.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace vaptab {
namespace {

constexpr int n_expansion = 16;  // significant digits of the expansion
constexpr int n_shown = 7;       // significant digits a single ever shows

void fill(std::span<char> out, char c) noexcept {
  for (char& byte : out) byte = c;
}

__extension__ typedef unsigned __int128 u128;

struct powers_of_ten {
  u128 p[39];
  constexpr powers_of_ten() : p{} {
    p[0] = 1;
    for (int i = 1; i < 39; ++i) p[i] = p[i - 1] * 10;
  }
};
constexpr powers_of_ten ten_to;

// x / 2^s (s > 0) and x / p, rounded half to even.
u128 shift_rounded(u128 x, int s) noexcept {
  const u128 q = x >> s;
  const u128 r = x & ((u128{1} << s) - 1);
  const u128 half = u128{1} << (s - 1);
  return (r > half || (r == half && (q & 1) != 0)) ? q + 1 : q;
}
u128 divide_rounded(u128 x, u128 p) noexcept {
  const u128 q = x / p;
  const u128 r = x % p;
  return (2 * r > p || (2 * r == p && (q & 1) != 0)) ? q + 1 : q;
}

// N = M 2^Q 10^(16 - e) rounded; false where the exact product does not fit.
bool scaled(std::uint32_t M, int Q, int e, std::uint64_t& N) noexcept {
  const int k = n_expansion - e;
  if (k >= 0) {
    if (k > 31) return false;
    const u128 x = u128{M} * ten_to.p[k];
    if (Q >= 0) {
      if (Q > 60) return false;
      N = static_cast<std::uint64_t>(x << Q);
    } else {
      if (-Q > 120) return false;
      N = static_cast<std::uint64_t>(shift_rounded(x, -Q));
    }
  } else {
    if (Q < 0 || Q > 103) return false;
    N = static_cast<std::uint64_t>(divide_rounded(u128{M} << Q, ten_to.p[-k]));
  }
  return true;
}

// The 16 digits D and the exponent e (0.D1D2... x 10^e) of a positive normal
// single; false where it has to be left to std::to_chars.
bool exact_expansion(float magnitude, char D[n_expansion], std::int64_t& e_out) noexcept {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  if (biased == 0 || biased == 0xff) return false;
  const std::uint32_t M = (bits & 0x7fffff) | 0x800000;  // magnitude = M 2^Q
  const int Q = biased - 150;
  // The value lies in [2^(Q+23), 2^(Q+24)): e from the upper end, one too
  // high at most, and corrected by the digit count of N.
  int e = ((Q + 24) * 78913 >> 18) + 1;  // 78913 / 2^18 = log10(2)
  constexpr std::uint64_t low = 1000000000000000, high = 10000000000000000;
  std::uint64_t N = 0;
  for (int tries = 0; tries < 3; ++tries) {
    if (!scaled(M, Q, e, N)) return false;
    if (N >= high) {
      ++e;
    } else if (N < low) {
      --e;
    } else {
      break;
    }
  }
  if (N < low || N >= high) return false;
  std::uint32_t upper = static_cast<std::uint32_t>(N / 100000000);
  std::uint32_t lower = static_cast<std::uint32_t>(N % 100000000);
  for (int i = 7; i >= 0; --i) {
    D[8 + i] = static_cast<char>('0' + lower % 10);
    lower /= 10;
    D[i] = static_cast<char>('0' + upper % 10);
    upper /= 10;
  }
  e_out = e;
  return true;
}

}  // namespace

void render_fixed(float value, int decimals, std::span<char> out) noexcept {
  const std::int64_t w = static_cast<std::int64_t>(out.size());
  const std::int64_t d = decimals;
  if (w == 0) return;
  if (d < 0 || !std::isfinite(value)) {
    fill(out, '*');
    return;
  }

  // The digits: the single widened exactly, its magnitude with 16 significant
  // digits D[0..15] (D1 = D[0]) and the exponent e of 0.D1D2... x 10^e.
  const double widened = static_cast<double>(value);
  const bool negative = std::signbit(widened);
  const double magnitude = std::fabs(widened);

  char D[n_expansion] = {};
  std::int64_t e = 0;
  bool is_zero = (magnitude == 0.0);
  if (!is_zero && !exact_expansion(std::fabs(value), D, e)) {
    // "d.ddddddddddddddde+XX": 16 digits with the point after the first.
    std::array<char, 32> text{};
    const std::to_chars_result r = std::to_chars(
        text.data(), text.data() + text.size(), magnitude, std::chars_format::scientific,
        n_expansion - 1);
    if (r.ec != std::errc{}) {  // cannot happen: the buffer holds any double
      fill(out, '*');
      return;
    }
    D[0] = text[0];
    for (int i = 1; i < n_expansion; ++i) D[i] = text[i + 1];
    const char* p = text.data() + n_expansion + 2;  // past the 'e'
    const bool exponent_negative = (*p == '-');
    ++p;
    int x = 0;
    for (; p < r.ptr; ++p) x = x * 10 + (*p - '0');
    e = (exponent_negative ? -x : x) + 1;
  }

  // The field shows k digits, from D1 down to the d-th decimal.
  std::int64_t k = e + d;

  // Keep n = min(k, 7) digits, rounded half up on the expansion: a single
  // never shows more than 7 significant digits. A carry out of D1 leaves the
  // single digit 1 one place higher.
  char kept[n_shown] = {};
  int n_kept = 0;
  if (!is_zero) {
    if (k < 0) {
      is_zero = true;
    } else if (k == 0) {
      if (D[0] >= '5') {
        kept[0] = '1';
        n_kept = 1;
        e += 1;
        k += 1;
      } else {
        is_zero = true;
      }
    } else {
      const int n = (k < n_shown) ? static_cast<int>(k) : n_shown;
      for (int i = 0; i < n; ++i) kept[i] = D[i];
      n_kept = n;
      if (D[n] >= '5') {
        int i = n - 1;
        while (i >= 0 && kept[i] == '9') {
          kept[i] = '0';
          --i;
        }
        if (i >= 0) {
          ++kept[i];
        } else {
          kept[0] = '1';
          n_kept = 1;
          e += 1;
          k += 1;
        }
      }
    }
  }

  // The length of the text decides between the text and the asterisks
  // before anything is written, so a field is never left half filled.
  const std::int64_t n_integer = (!is_zero && e > 0) ? e : 0;
  std::int64_t length = 0;
  if (is_zero) {
    length = (d == 0) ? 2 : 1 + d;  // "0." or ".000..."
  } else {
    length = (negative ? 1 : 0) + n_integer + 1 + d;
  }

  // Right-aligned, or asterisks when too long.
  if (length > w) {
    fill(out, '*');
    return;
  }
  std::size_t at = 0;
  for (; at < static_cast<std::size_t>(w - length); ++at) out[at] = ' ';

  if (is_zero) {
    if (d == 0) out[at++] = '0';
    out[at++] = '.';
    for (std::int64_t i = 0; i < d; ++i) out[at++] = '0';
    return;
  }

  if (negative) out[at++] = '-';
  // Position 10^p holds the digit with index e - 1 - p of the kept digits,
  // 0 above them (a value below one) and after them.
  const std::int64_t p_top = (n_integer > 0) ? n_integer - 1 : -1;
  for (std::int64_t p = p_top; p >= -d; --p) {
    if (p == -1) out[at++] = '.';
    const std::int64_t i = e - 1 - p;
    out[at++] = (i >= 0 && i < n_kept) ? kept[i] : '0';
  }
  if (d == 0) out[at++] = '.';
}

}  // namespace vaptab
