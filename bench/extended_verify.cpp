// SPDX-License-Identifier: MIT
// The long run of the extended exp and ln (steam/src/extended_exp.h,
// extended_ln.h) against GNU MPFR's correctly rounded results, by bits:
// random arguments over the whole domain of each function, on every core.
//
//   extended_verify [ARGUMENTS_PER_FUNCTION [THREADS [SEED [slow]]]]
//
// Prints, for each function, the arguments checked, the results that differ
// (the first few with %La) and the share of calls that took the slow path;
// exits 1 if any result differs. With "slow", every argument goes straight
// to the slow path (ln's from the correctly rounded value), which must be
// correct on its own too.
#include <mpfr.h>

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "extended_exp.h"
#include "extended_ln.h"
#include "extended_reference.h"

namespace {

using extended_reference::extended_of;
using extended_reference::same_extended_bits;

long double argument(bool is_exp, std::mt19937_64& g) {
  const std::uint64_t bits = g();
  const int kind = static_cast<int>(g() % 4);
  if (is_exp) {
    switch (kind) {
      case 0:  // uniform over the range where e^x is neither 1 nor beyond the format
      case 1: return -11400.0L + 22757.0L * (static_cast<long double>(bits) * 0x1p-64L);
      case 2: return extended_of((g() & 1) != 0, static_cast<unsigned>(g() % 0x400E), bits);  // every binade to 2^15
      default: return extended_of((g() & 1) != 0, static_cast<unsigned>(g() % 0x7FFF), bits);  // every value
    }
  }
  switch (kind) {
    case 0:
    case 1: return extended_of(false, static_cast<unsigned>(g() % 0x7FFF), bits);  // every positive value
    case 2: return 1.0L + extended_of((g() & 1) != 0, static_cast<unsigned>(0x3FFF - 1 - g() % 70), bits);  // near 1
    default: return extended_of(false, static_cast<unsigned>(0x3FFF - 20 + g() % 40), bits);  // the routines' range
  }
}

struct totals {
  std::atomic<long> checked{0}, differ{0}, slow{0};
  std::mutex print;
};

bool slow_only = false;

long double slow_path(bool is_exp, long double x) {
  if (is_exp) {
    const long double a = __builtin_fabsl(x);
    if (!(a >= 0x1p-66L && a <= 11400.0L)) return steam::detail::extended_exp(x);
    return steam::detail::extended_exp_wide(x);
  }
  if (!(x > 0.0L) || __builtin_isinf(x) || x == 1.0L) return steam::detail::extended_ln(x);
  return steam::detail::extended_ln_wide(x, steam::detail::extended_ln(x));
}

void run(bool is_exp, long count, std::uint64_t seed, totals& t) {
  std::mt19937_64 g(seed);
  extended_reference::correctly_rounded want;
  long differ = 0;
  const unsigned long slow_before = steam::detail::extended_slow_calls();
  for (long i = 0; i < count; ++i) {
    const long double x = argument(is_exp, g);
    const long double got = slow_only      ? slow_path(is_exp, x)
                            : is_exp       ? steam::detail::extended_exp(x)
                                           : steam::detail::extended_ln(x);
    const long double w = want(is_exp, x);
    if (!same_extended_bits(got, w) && ++differ <= 5) {
      const std::lock_guard<std::mutex> lock(t.print);
      std::printf("%s(%La): got %La, MPFR %La\n", is_exp ? "exp" : "ln", x, got, w);
    }
  }
  t.checked += count;
  t.differ += differ;
  t.slow += static_cast<long>(steam::detail::extended_slow_calls() - slow_before);
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 100'000'000L;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 0) : 20261221;
  slow_only = argc > 4 && std::strcmp(argv[4], "slow") == 0;
  int status = 0;
  for (const bool is_exp : {true, false}) {
    totals t;
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < threads; ++k) {
      const long share = count / threads + (k < count % threads ? 1 : 0);
      workers.emplace_back(run, is_exp, share, seed * 1000 + k * 2 + (is_exp ? 0 : 1), std::ref(t));
    }
    for (std::thread& w : workers) w.join();
    std::printf("%s: %ld arguments, %ld differ from MPFR, %ld (%.2e) took the slow path\n", is_exp ? "exp" : "ln",
                t.checked.load(), t.differ.load(), t.slow.load(),
                static_cast<double>(t.slow.load()) / static_cast<double>(t.checked.load()));
    if (t.differ.load() != 0) status = 1;
  }
  return status;
}
