// SPDX-License-Identifier: MIT
// The search for hard cases of the extended exp and ln: arguments whose
// exact results lie closest to a midpoint between two extended values, the
// ones a correctly rounded function must compute furthest to decide.
//
//   extended_hard_cases [SECONDS [THREADS [SEED]]]  > tests/steam/extended_hard_cases.inc
//
// Two sources:
// - Taylor structure next to 1: e^x for x = (2n + 1) 2^-64 is 1 + x, a
//   midpoint, plus x^2/2, so (2n + 1)^2 2^-66 units from it; likewise
//   x = -(2n + 1) 2^-65 below 1.
// - A search along runs of consecutive arguments (after V. Lefevre and
//   J.-M. Muller, "Worst cases for correct rounding of the elementary
//   functions in double precision", ARITH 15, 2001, whose exhaustive method
//   this samples): in a run x0 + i u of one binade (u its unit in the last
//   place), f(x0 + i u) / U (U the result's unit) is a + b i + c i^2 to well
//   below 2^-40 units when the run is short enough for the cubic term, with
//   a, b, c from MPFR at 320 bits; the fractional parts are stepped in
//   128-bit fixed point and every i within 2^-26 units of a midpoint is
//   measured again exactly with MPFR. Runs start at random in every binade
//   of exp's normal results (both signs) and of ln's whole positive range,
//   and near 1, for the time given.
//
// Prints the closest cases found, as C++ initialisers
//   {is_exp, x, correctly rounded result, distance in units},
// and a summary on standard error.
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "extended_reference.h"

namespace {

using extended_reference::extended_of;

__extension__ typedef unsigned __int128 u128;

constexpr mpfr_prec_t work = 320;

struct found {
  bool is_exp;
  long double x, result;
  double distance;  // units in the last place of the result
};

struct big {
  explicit big(mpfr_prec_t p = work) { mpfr_init2(v, p); }
  ~big() { mpfr_clear(v); }
  big(const big&) = delete;
  big& operator=(const big&) = delete;
  mpfr_t v;
};

void apply(bool is_exp, mpfr_t y, const mpfr_t x) {
  if (is_exp) mpfr_exp(y, x, MPFR_RNDN);
  else mpfr_log(y, x, MPFR_RNDN);
}

// The distance of f(x) from the nearest midpoint, in units of the result,
// and the correctly rounded result; false where the result is not normal.
bool measure(bool is_exp, long double x, found& out) {
  big X(64), y;
  mpfr_set_ld(X.v, x, MPFR_RNDN);
  apply(is_exp, y.v, X.v);
  if (!mpfr_regular_p(y.v)) return false;
  const mpfr_exp_t e = mpfr_get_exp(y.v);  // y in [2^(e-1), 2^e)
  if (e - 1 < -16382 || e - 1 > 16383) return false;
  big s;
  mpfr_abs(s.v, y.v, MPFR_RNDN);
  mpfr_mul_2si(s.v, s.v, 64 - e, MPFR_RNDN);  // in units of the result: [2^63, 2^64)
  big f;
  mpfr_frac(f.v, s.v, MPFR_RNDN);
  mpfr_sub_d(f.v, f.v, 0.5, MPFR_RNDN);
  out.is_exp = is_exp;
  out.x = x;
  out.distance = std::fabs(mpfr_get_d(f.v, MPFR_RNDN));
  big r(64);
  mpfr_set(r.v, y.v, MPFR_RNDN);
  out.result = mpfr_get_ld(r.v, MPFR_RNDN);
  return true;
}

// A normal value of the binade 2^exponent.
long double make(bool negative, int exponent, std::uint64_t significand) {
  return extended_of(negative, static_cast<unsigned>(exponent + 16383), significand);
}

// v 2^128 mod 2^128 for v >= 0 or < 0 (two's complement of the fraction).
u128 fraction_fixed(const mpfr_t v) {
  big f, t;
  mpfr_frac(f.v, v, MPFR_RNDN);  // in (-1, 1)
  if (mpfr_sgn(f.v) < 0) mpfr_add_ui(f.v, f.v, 1, MPFR_RNDN);
  mpfr_mul_2ui(t.v, f.v, 64, MPFR_RNDN);
  const std::uint64_t high = mpfr_get_ui(t.v, MPFR_RNDZ);
  mpfr_frac(t.v, t.v, MPFR_RNDN);
  mpfr_mul_2ui(t.v, t.v, 64, MPFR_RNDN);
  const std::uint64_t low = mpfr_get_ui(t.v, MPFR_RNDZ);
  return (static_cast<u128>(high) << 64) | low;
}

// One run of consecutive arguments from x0 (sign, binade, significand): the
// candidates within 2^-26 units of a midpoint go to `out`.
void search_run(bool is_exp, bool negative, int binade, std::uint64_t start, std::vector<found>& out) {
  const int run_bits = 16;
  const std::uint64_t length = std::uint64_t{1} << run_bits;
  start |= std::uint64_t{1} << 63;
  if (start > ~std::uint64_t{0} - length) start -= length;
  const long double x0 = make(negative, binade, start);
  const long double x1 = make(negative, binade, start + length - 1);
  big X0(64), X1(64), y0, y1;
  mpfr_set_ld(X0.v, x0, MPFR_RNDN);
  mpfr_set_ld(X1.v, x1, MPFR_RNDN);
  apply(is_exp, y0.v, X0.v);
  apply(is_exp, y1.v, X1.v);
  if (!mpfr_regular_p(y0.v) || !mpfr_regular_p(y1.v) || mpfr_sgn(y0.v) != mpfr_sgn(y1.v) ||
      mpfr_get_exp(y0.v) != mpfr_get_exp(y1.v))
    return;  // the run's results cross a binade, or are zero
  const mpfr_exp_t e = mpfr_get_exp(y0.v);
  if (e - 1 < -16382 || e - 1 > 16383) return;
  const long sign = negative ? -1 : 1;
  // f(x0 + i u) = y0 + f' u i + f'' u^2/2 i^2 + f''' u^3/6 i^3, u the step.
  big u, d1, d2, d3, t;
  mpfr_set_si_2exp(u.v, sign, binade - 63, MPFR_RNDN);
  if (is_exp) {
    mpfr_set(d1.v, y0.v, MPFR_RNDN);                   // e^x
    mpfr_set(d2.v, y0.v, MPFR_RNDN);
    mpfr_set(d3.v, y0.v, MPFR_RNDN);
  } else {
    mpfr_ui_div(d1.v, 1, X0.v, MPFR_RNDN);             // 1/x
    mpfr_sqr(d2.v, d1.v, MPFR_RNDN);
    mpfr_neg(d2.v, d2.v, MPFR_RNDN);                   // -1/x^2
    mpfr_pow_ui(d3.v, d1.v, 3, MPFR_RNDN);
    mpfr_mul_ui(d3.v, d3.v, 2, MPFR_RNDN);             // 2/x^3
  }
  mpfr_mul(d1.v, d1.v, u.v, MPFR_RNDN);
  mpfr_sqr(t.v, u.v, MPFR_RNDN);
  mpfr_mul(d2.v, d2.v, t.v, MPFR_RNDN);
  mpfr_div_ui(d2.v, d2.v, 2, MPFR_RNDN);
  mpfr_mul(t.v, t.v, u.v, MPFR_RNDN);
  mpfr_mul(d3.v, d3.v, t.v, MPFR_RNDN);
  mpfr_div_ui(d3.v, d3.v, 6, MPFR_RNDN);
  // In units of the result (U = 2^(e - 64)), with its sign folded in.
  const int scale = static_cast<int>(64 - e);
  for (mpfr_t* v : {&y0.v, &d1.v, &d2.v, &d3.v}) mpfr_mul_2si(*v, *v, scale, MPFR_RNDN);
  if (mpfr_sgn(y0.v) < 0) {
    for (mpfr_t* v : {&y0.v, &d1.v, &d2.v, &d3.v}) mpfr_neg(*v, *v, MPFR_RNDN);
  }
  // The cubic term over the run must stay far below the threshold.
  mpfr_mul_2ui(t.v, d3.v, 3 * run_bits, MPFR_RNDN);
  if (mpfr_cmpabs_ui(t.v, 0) != 0 && mpfr_get_exp(t.v) > -36) return;
  mpfr_mul_2ui(t.v, d2.v, 2 * run_bits, MPFR_RNDN);  // the quadratic term must be one
  if (mpfr_cmpabs_ui(t.v, 0) != 0 && mpfr_get_exp(t.v) > 60) return;

  u128 v = fraction_fixed(y0.v);
  big s;
  mpfr_add(s.v, d1.v, d2.v, MPFR_RNDN);
  u128 step = fraction_fixed(s.v);  // v(i+1) - v(i) = d1 + d2 (2i + 1)
  mpfr_mul_2ui(s.v, d2.v, 1, MPFR_RNDN);
  const u128 bend = fraction_fixed(s.v);
  const u128 half = static_cast<u128>(1) << 127;
  const u128 window = static_cast<u128>(1) << (128 - 26);
  for (std::uint64_t i = 0; i < length; ++i) {
    if (v - (half - window) < 2 * window) {
      found f;
      if (measure(is_exp, make(negative, binade, start + i), f)) out.push_back(f);
    }
    v += step;
    step += bend;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 0) : 20261221;
  std::vector<found> all;
  std::mutex m;
  std::atomic<long> runs{0};

  // Taylor structure next to 1.
  for (std::uint64_t n = 0; n < 8; ++n) {
    found f;
    if (measure(true, static_cast<long double>(2 * n + 1) * 0x1p-64L, f)) all.push_back(f);
    if (measure(true, -static_cast<long double>(2 * n + 1) * 0x1p-65L, f)) all.push_back(f);
  }

  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> workers;
  for (unsigned k = 0; k < threads; ++k) {
    workers.emplace_back([&, k] {
      std::mt19937_64 g(seed * 7919 + k);
      std::vector<found> mine;
      while (std::chrono::steady_clock::now() < until) {
        for (int r = 0; r < 16; ++r, ++runs) {
          const bool is_exp = (g() & 1) != 0;
          if (is_exp) {
            // |x| in [2^-66, 2^14): exp's fast range and its normal results
            const int binade = -66 + static_cast<int>(g() % 80);
            search_run(true, (g() & 1) != 0, binade, g(), mine);
          } else if ((g() & 3) == 0) {
            // near 1, above and below
            search_run(false, false, (g() & 1) != 0 ? 0 : -1, (g() & 1) != 0 ? g() >> 20 : ~(g() >> 20), mine);
          } else {
            search_run(false, false, -16382 + static_cast<int>(g() % 32766), g(), mine);
          }
        }
      }
      const std::lock_guard<std::mutex> lock(m);
      all.insert(all.end(), mine.begin(), mine.end());
    });
  }
  for (std::thread& w : workers) w.join();

  std::sort(all.begin(), all.end(), [](const found& a, const found& b) { return a.distance < b.distance; });
  int printed_exp = 0, printed_ln = 0;
  for (const found& f : all) {
    int& printed = f.is_exp ? printed_exp : printed_ln;
    if (printed >= 24) continue;
    ++printed;
    std::printf("    {%s, %LaL, %LaL, %.3e},\n", f.is_exp ? "true" : "false", f.x, f.result, f.distance);
  }
  std::fprintf(stderr, "%ld runs of 65,536 arguments, %zu candidates within 2^-26 units\n", runs.load(), all.size());
  return 0;
}
