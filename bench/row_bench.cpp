// SPDX-License-Identifier: MIT
// One table row: the cost of the exact arithmetic beside plain double.
//
// exact_row   the library's table row (SATPRS, STVRG1, STVL68 and
//             RHOV = 1/V2): every quantity in its stored width, every
//             operation in extended precision, every fault caught. On the
//             x87 path a row without a fault runs with no fault tests, the
//             status flags read once.
// exact_rows  the same rows as the table's workers compute them: 32 a call
//             of table_rows_at, which computes them in pairs side by side;
//             the time is per row.
// checked_row the same row with every operation tested, as the library
//             computes a row that faults (and as it computed every row
//             before); the floating-point guard around it as for exact_row.
// double_row  the same three formulas written straight in double: integer
//             powers by multiplication, one pow for Z^(-5/17), no guards
//             beyond the two the equations need, no fault tests, no position
//             record. No exact version can be faster than this; it is the
//             speed reference, not a second implementation (its digits are not
//             the table's).
//
// The extended exp and ln the routines call (correctly rounded), and the C
// library's expl and logl beside them, one call per iteration over arguments
// of the table's range.
//
// All run over the same temperatures spread from 0.01 to 370 deg C, one row
// per iteration. The program prints both times and their ratio at the end.
#include <benchmark/benchmark.h>

#include <steam/steam.h>

#include "extended_exp.h"
#include "extended_ln.h"
#include "fp_environment.h"
#include "routines.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>


namespace {

constexpr int n_temperatures = 256;

const std::array<float, n_temperatures>& temperatures() {
  static const std::array<float, n_temperatures> t = [] {
    std::array<float, n_temperatures> a{};
    for (int i = 0; i < n_temperatures; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(0.01 + 369.99 * i / (n_temperatures - 1));
    return a;
  }();
  return t;
}

struct row {
  float PMPA, PKGM2, V1, V2, RHOV;
};

row exact_row(float TEMP) {
  const steam::table_row r = steam::table_row_at(TEMP);
  return row{r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV};
}

// --- the formulas in plain double -----------------------------------------

struct double_result {
  double pmpa, pkgm2, v1, v2, rhov;
};

double saturation_pressure_bar(double t) {
  const double theta = (t + 273.15) / 647.3;
  const double y = 1.0 - theta;
  const double y2 = y * y, y3 = y2 * y, y4 = y3 * y, y5 = y4 * y;
  const double num = -7.691234564 * y - 26.08023696 * y2 - 168.1706546 * y3 + 64.23285504 * y4 - 118.9646225 * y5;
  const double den = theta * (1.0 + 4.16711732 * y + 20.9750676 * y2);
  return 221.2 * std::exp(num / den - y / (1.0E9 * y2 + 6.0));
}

double liquid_volume(double t, double p) {
  const double theta = (t + 273.15) / 647.3, beta = p / 22.12;
  const double a1 = 0.8438375405, a2 = 5.362162162E-4, a3 = 1.72, a4 = 0.07342278489, a5 = 0.04975858870,
               a6 = 0.6537154300, a7 = 1.15E-6, a8 = 1.5108E-5, a9 = 0.14188, a10 = 7.002753165,
               a11 = 2.995284926E-4, a12 = 0.204;
  const double A11 = 7.982692717, A12 = -0.02616571843, A13 = 1.522411790E-3, A14 = 0.02284279054,
               A15 = 242.1647003, A16 = 1.269716088E-10, A17 = 2.074838328E-7, A18 = 2.174020350E-8,
               A19 = 1.105710498E-9, A20 = 12.93441934, A21 = 1.308119072E-5, A22 = 6.047626338E-14;
  const double th2 = theta * theta, th6 = th2 * th2 * th2, th11 = th6 * th2 * th2 * theta, th18 = th6 * th6 * th6,
               th19 = th18 * theta, th20 = th19 * theta;
  const double b2 = beta * beta, b3 = b2 * beta;
  const double Y = 1.0 - a1 * th2 - a2 / th6;
  double D = a3 * Y * Y - 2.0 * a4 * theta + 2.0 * a5 * beta;
  if (D < 1.0E-6) D = -D;
  const double Z = Y + std::sqrt(std::fabs(D));
  const double u = a6 - theta, u2 = u * u, u4 = u2 * u2, u10 = u4 * u4 * u2;
  const double W = theta < a6 ? u10 : 0.0;
  const double s = a10 + beta, s2 = s * s, s4 = s2 * s2;
  const double chi = A11 * a5 * std::pow(Z, -5.0 / 17.0) +
                     (A12 + A13 * theta + A14 * th2 + A15 * W + A16 / (a7 + th19)) -
                     (A17 + 2.0 * A18 * beta + 3.0 * A19 * b2) / (a8 + th11) -
                     A20 * th18 * (a9 + th2) * (a11 - 3.0 / s4) + 3.0 * A21 * (a12 - theta) * b2 +
                     4.0 * A22 * b3 / th20;
  return chi * 0.00317;
}

double vapour_volume(double t, double p) {
  const double theta = (t + 273.15) / 647.3, beta = p / 22.12;
  const double X = std::exp(0.7633333333 * (1.0 - theta));
  const double X2 = X * X, X3 = X2 * X, X4 = X2 * X2, X5 = X4 * X, X6 = X3 * X3, X10 = X4 * X4 * X2,
               X11 = X10 * X, X12 = X10 * X2, X13 = X10 * X3, X14 = X10 * X4, X18 = X14 * X4, X19 = X18 * X,
               X24 = X12 * X12, X25 = X24 * X, X27 = X25 * X2, X28 = X14 * X14, X32 = X28 * X4,
               X54 = X27 * X27;
  const double b2 = beta * beta, b3 = b2 * beta, b4 = b2 * b2;
  const double term1 = 4.260321148 * theta / beta;
  const double term2 = (0.06670375918 * X13 + 1.388983801 * X3) +
                       2.0 * beta * (0.08390104328 * X18 + 0.02614670893 * X2 - 0.03373439453 * X) +
                       3.0 * b2 * (0.4520918904 * X18 + 0.1069036614 * X10) +
                       4.0 * b3 * (-0.5975336707 * X25 - 0.08847535804 * X14) +
                       5.0 * b4 * (0.5958051609 * X32 - 0.5159303373 * X28 + 0.2075021122 * X24);
  const double d6 = 1.0 / b4 + 0.4006073948 * X14;
  const double d7 = 1.0 / (b4 * beta) + 0.08636081627 * X19;
  const double d8 = 1.0 / (b4 * b2) - 0.8532322921 * X54 + 0.3460208861 * X27;
  const double term3 = 4.0 / (b4 * beta) * (0.1190610271 * X12 - 0.09867174132 * X11) / (d6 * d6) +
                       5.0 / (b4 * b2) * (0.1683998803 * X24 - 0.05809438001 * X18) / (d7 * d7) +
                       6.0 / (b4 * b3) * (0.006552390126 * X24 + 0.0005710218649 * X14) / (d8 * d8);
  const double betaL = 15.74373327 - 34.17061978 * theta + 19.31380707 * theta * theta;
  const double r = beta / betaL, r2 = r * r, r4 = r2 * r2, r10 = r4 * r4 * r2;
  const double term4 = 11.0 * r10 *
                       (193.6587558 - 1388.522425 * X + 4126.607219 * X2 - 6508.211677 * X3 + 5745.984054 * X4 -
                        2693.088365 * X5 + 523.5718623 * X6);
  return (term1 - term2 - term3 + term4) * 0.00317;
}

double_result double_row(double t) {
  double_result r{};
  const double pbar = saturation_pressure_bar(t);
  r.pmpa = pbar * 0.1;
  r.pkgm2 = pbar / 0.980665 * 10000.0;
  r.v1 = liquid_volume(t, r.pmpa);
  r.v2 = vapour_volume(t, r.pmpa);
  r.rhov = 1.0 / r.v2;
  return r;
}

// --- the benchmarks ---------------------------------------------------------

void BM_exact_row(benchmark::State& state) {
  const auto& t = temperatures();
  std::size_t i = 0;
  for (auto _ : state) {
    row r = exact_row(t[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % t.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The rows as the table's workers compute them, a chunk of 32 a call; the
// time is per row.
void BM_exact_rows(benchmark::State& state) {
  constexpr std::size_t chunk = 32;
  const auto& t = temperatures();
  std::array<steam::table_row, chunk> r;
  std::size_t i = 0;
  for (auto _ : state) {
    steam::table_rows_at(std::span<const float>(t.data() + i, chunk), r);
    benchmark::DoNotOptimize(r);
    i = (i + chunk) % t.size();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(chunk));
}

void BM_checked_row(benchmark::State& state) {
  const auto& t = temperatures();
  std::size_t i = 0;
  for (auto _ : state) {
    const steam::fp_environment env;
    steam::table_row r = steam::routine::checked_row(t[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % t.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_double_row(benchmark::State& state) {
  const auto& t = temperatures();
  std::size_t i = 0;
  for (auto _ : state) {
    double_result r = double_row(static_cast<double>(t[i]));
    benchmark::DoNotOptimize(r);
    i = (i + 1) % t.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// Arguments like the table's: exp of -60 to 16, ln of 1e-5 to 1e5.
const std::array<long double, n_temperatures>& function_arguments(bool for_ln) {
  static const auto make = [](bool ln) {
    std::array<long double, n_temperatures> a{};
    for (int i = 0; i < n_temperatures; ++i) {
      const long double u = static_cast<long double>(i) / (n_temperatures - 1) + 1.0e-9L * i;
      a[static_cast<std::size_t>(i)] = ln ? std::exp(-11.5L + 23.0L * u) : -60.0L + 76.0L * u;
    }
    return a;
  };
  static const std::array<long double, n_temperatures> exp_args = make(false), ln_args = make(true);
  return for_ln ? ln_args : exp_args;
}

// Each argument is handed over as the routines hand theirs: a value on the
// x87 stack, which the compiler stores where the function reads it, and not
// straight from the array, which a function inlined here could read without
// that store.
template <long double (*F)(long double), bool ForLn>
void BM_function(benchmark::State& state) {
  const auto& x = function_arguments(ForLn);
  std::size_t i = 0;
  for (auto _ : state) {
    long double argument = x[i];
    __asm__("" : "+t"(argument));
    long double r = F(argument);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % x.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The same calls in a chain: each argument waits for the result before it
// (x + (r - r) is x for a finite r, and the compiler may not fold r - r),
// so that the time is the latency of one call plus two additions, where
// BM_function lets the processor overlap neighbouring calls.
template <long double (*F)(long double), bool ForLn>
void BM_function_chain(benchmark::State& state) {
  const auto& x = function_arguments(ForLn);
  std::size_t i = 0;
  long double r = 0.0L;
  for (auto _ : state) {
    long double argument = x[i] + (r - r);
    __asm__("" : "+t"(argument));
    r = F(argument);
    i = (i + 1) % x.size();
  }
  benchmark::DoNotOptimize(r);
  state.SetItemsProcessed(state.iterations());
}

long double library_exp(long double x) { return std::exp(x); }
long double library_ln(long double x) { return std::log(x); }

BENCHMARK(BM_function<library_exp, false>)->Name("BM_library_expl")->Repetitions(5);
BENCHMARK(BM_function<steam::detail::extended_exp, false>)->Name("BM_extended_exp")->Repetitions(5);
BENCHMARK(BM_function<library_ln, true>)->Name("BM_library_logl")->Repetitions(5);
BENCHMARK(BM_function<steam::detail::extended_ln, true>)->Name("BM_extended_ln")->Repetitions(5);
BENCHMARK(BM_function_chain<library_exp, false>)->Name("BM_library_expl_chain")->Repetitions(5);
BENCHMARK(BM_function_chain<steam::detail::extended_exp, false>)->Name("BM_extended_exp_chain")->Repetitions(5);
BENCHMARK(BM_function_chain<library_ln, true>)->Name("BM_library_logl_chain")->Repetitions(5);
BENCHMARK(BM_function_chain<steam::detail::extended_ln, true>)->Name("BM_extended_ln_chain")->Repetitions(5);

BENCHMARK(BM_exact_row)->Repetitions(5);
BENCHMARK(BM_exact_rows)->Repetitions(5);
BENCHMARK(BM_checked_row)->Repetitions(5);
BENCHMARK(BM_double_row)->Repetitions(5);

// The double transcription is only a speed reference, but a slip in it would
// make the reference meaningless: it must agree with the exact row to a few
// parts in a thousand (the single roundings of the exact row differ from it
// by up to about 0.3 % in v2 near 350 deg C).
bool transcription_agrees() {
  bool ok = true;
  for (float t : temperatures()) {
    const row e = exact_row(t);
    const double_result d = double_row(static_cast<double>(t));
    const double got[] = {d.pmpa, d.pkgm2, d.v1, d.v2, d.rhov};
    const float want[] = {e.PMPA, e.PKGM2, e.V1, e.V2, e.RHOV};
    for (int k = 0; k < 5; ++k) {
      const double rel = std::fabs(got[k] / static_cast<double>(want[k]) - 1.0);
      if (!(rel < 1.0e-2)) {
        std::fprintf(stderr, "double row differs at %g deg C, value %d: %a against %a\n", static_cast<double>(t), k,
                     got[k], static_cast<double>(want[k]));
        ok = false;
      }
    }
  }
  return ok;
}

// Prints the runs as usual and keeps the median time per row (per item) of
// each: CPU time over the items an iteration processes.
class ratio_reporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        const auto rate = r.counters.find("items_per_second");
        if (rate != r.counters.end() && rate->second.value > 0.0) median_ns[r.run_name.function_name] = 1.0e9 / rate->second.value;
      }
    }
  }
  std::map<std::string, double> median_ns;
};
// The ratio again, from passes that alternate: one pass of the exact rows
// over the 256 temperatures, then one of the double rows, and so on, each
// pass timed alone; the ratio is taken pass by pass and its median kept. A
// pass lasts some 100 us, so a change in the machine's speed (which moves
// the benchmarks above by 15 % from one to the next) falls on both sides.
struct paired_ratio {
  double median, low, high;  // median and the middle half's bounds
};

template <class Exact>
paired_ratio alternate(Exact exact, int pairs) {
  using clock = std::chrono::steady_clock;
  const auto& t = temperatures();
  std::vector<double> ratios;
  ratios.reserve(static_cast<std::size_t>(pairs));
  for (int k = 0; k < pairs; ++k) {
    const auto t0 = clock::now();
    exact(t);
    const auto t1 = clock::now();
    for (float T : t) {
      double_result r = double_row(static_cast<double>(T));
      benchmark::DoNotOptimize(r);
    }
    const auto t2 = clock::now();
    ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
  }
  std::sort(ratios.begin(), ratios.end());
  const auto at = [&](double q) { return ratios[static_cast<std::size_t>(q * static_cast<double>(ratios.size() - 1))]; };
  return paired_ratio{at(0.5), at(0.25), at(0.75)};
}

void report_alternating(int pairs) {
  const paired_ratio chunked = alternate(
      [](const std::array<float, n_temperatures>& t) {
        std::array<steam::table_row, 32> r;
        for (std::size_t i = 0; i < t.size(); i += r.size()) {
          steam::table_rows_at(std::span<const float>(t.data() + i, r.size()), r);
          benchmark::DoNotOptimize(r);
        }
      },
      pairs);
  const paired_ratio single = alternate(
      [](const std::array<float, n_temperatures>& t) {
        for (float T : t) {
          row r = exact_row(T);
          benchmark::DoNotOptimize(r);
        }
      },
      pairs);
  std::printf("alternating passes (%d pairs, median [middle half]): rows in chunks of 32 %.2f [%.2f, %.2f], "
              "one row alone %.2f [%.2f, %.2f] times the double row\n",
              pairs, chunked.median, chunked.low, chunked.high, single.median, single.low, single.high);
}

}  // namespace

int main(int argc, char** argv) {
  if (!transcription_agrees()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto exact = reporter.median_ns.find("BM_exact_row");
  const auto chunked = reporter.median_ns.find("BM_exact_rows");
  const auto checked = reporter.median_ns.find("BM_checked_row");
  const auto plain = reporter.median_ns.find("BM_double_row");
  if (exact != reporter.median_ns.end() && plain != reporter.median_ns.end()) {
    std::printf("\nrow: exact %.1f ns, double %.1f ns, ratio %.2f (goal: at most 5, 4 if the transcendentals allow)\n",
                exact->second, plain->second, exact->second / plain->second);
  }
  if (chunked != reporter.median_ns.end() && plain != reporter.median_ns.end()) {
    std::printf("rows in chunks of 32, as the table computes them: %.1f ns a row, ratio %.2f\n", chunked->second,
                chunked->second / plain->second);
  }
  if (checked != reporter.median_ns.end() && plain != reporter.median_ns.end()) {
    std::printf("checked row: %.1f ns, ratio %.2f\n", checked->second, checked->second / plain->second);
  }
  report_alternating(2001);
  for (const auto& [library, ours] :
       {std::pair{"BM_library_expl", "BM_extended_exp"}, std::pair{"BM_library_logl", "BM_extended_ln"},
        std::pair{"BM_library_expl_chain", "BM_extended_exp_chain"}, std::pair{"BM_library_logl_chain", "BM_extended_ln_chain"}}) {
    const auto l = reporter.median_ns.find(library);
    const auto o = reporter.median_ns.find(ours);
    if (l != reporter.median_ns.end() && o != reporter.median_ns.end())
      std::printf("%s: %.1f ns a call, %s %.1f ns\n", ours + 3, o->second, library + 3, l->second);
  }
  return 0;
}
