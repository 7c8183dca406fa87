// SPDX-License-Identifier: MIT
// The cost of one saturation temperature, steam::saturation_temperature(p):
// a bisection over the single temperatures and, below 4 deg C, a look for an
// earlier crossing in a window below the bisection's.
//
// spread   256 pressures spread on a logarithmic scale over the whole range
//          (6.1E-4 to 22.12 MPa)
// above_4C 256 pressures from the saturation pressure at 4 deg C up
// below_4C 256 pressures below it, where the windows are wider
// lowest   256 pressures of the lowest binade of t (0.01 to 0.015625 deg C),
//          where the window is widest: the worst case
// satprs   one SATPRS for comparison: the search's unit of work
#include <benchmark/benchmark.h>

#include <steam/saturation.h>
#include <steam/steam.h>

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr int n_pressures = 256;

std::array<float, n_pressures> pressures(float lowest, float highest) {
  std::array<float, n_pressures> p{};
  const double ratio = std::log(static_cast<double>(highest) / static_cast<double>(lowest));
  for (int i = 0; i < n_pressures; ++i) {
    p[static_cast<std::size_t>(i)] =
        static_cast<float>(static_cast<double>(lowest) * std::exp(ratio * (i + 0.5) / n_pressures));
  }
  return p;
}

float PMPA(float T) {
  float pbar, pmpa, pkgm2;
  steam::SATPRS(T, pbar, pmpa, pkgm2);
  return pmpa;
}

void run(benchmark::State& state, const std::array<float, n_pressures>& p) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::optional<float> t = steam::saturation_temperature(p[i]);
    benchmark::DoNotOptimize(t);
    i = (i + 1) % n_pressures;
  }
}

void spread(benchmark::State& state) {
  const steam::saturation_pressure_range r = steam::saturation_temperature_domain();
  run(state, pressures(r.lowest, r.highest));
}
void above_4C(benchmark::State& state) {
  run(state, pressures(PMPA(4.0f), steam::saturation_temperature_domain().highest));
}
void below_4C(benchmark::State& state) {
  run(state, pressures(steam::saturation_temperature_domain().lowest, PMPA(4.0f)));
}
void lowest(benchmark::State& state) {
  run(state, pressures(steam::saturation_temperature_domain().lowest, PMPA(0.015625f)));
}
void satprs(benchmark::State& state) {
  float T = 100.0f;
  for (auto _ : state) {
    float pbar, pmpa, pkgm2;
    steam::SATPRS(T, pbar, pmpa, pkgm2);
    benchmark::DoNotOptimize(pmpa);
    benchmark::DoNotOptimize(T);
  }
}

BENCHMARK(spread);
BENCHMARK(above_4C);
BENCHMARK(below_4C);
BENCHMARK(lowest);
BENCHMARK(satprs);

}  // namespace

BENCHMARK_MAIN();
