// SPDX-License-Identifier: MIT
// One table row on each extended-precision path: the cost of carrying the
// extended arithmetic in software (MPFR) instead of in the x87 unit.
//
// Built twice from this file, as row_soft_bench_native and row_soft_bench_soft,
// against the same routine sources compiled for each path. Each times the
// three routines separately and the library's whole table row (SATPRS,
// STVRG1, STVL68 and RHOV = 1/V2) over the same temperatures, spread from 0.01 to 1170 deg C
// with their saturation pressures, one row per iteration.
#include <benchmark/benchmark.h>

#include <steam/steam.h>

#include <array>
#include <cstddef>


namespace {

constexpr std::size_t n_temperatures = 512;

struct point {
  float T, P;
};

const std::array<point, n_temperatures>& points() {
  static const std::array<point, n_temperatures> a = [] {
    std::array<point, n_temperatures> p{};
    for (std::size_t i = 0; i < n_temperatures; ++i) {
      float PBAR = 0.0f, PKGM2 = 0.0f;
      p[i].T = static_cast<float>(0.01 + 1169.99 * static_cast<double>(i) / (n_temperatures - 1));
      steam::SATPRS(p[i].T, PBAR, p[i].P, PKGM2);
    }
    return p;
  }();
  return a;
}

void satprs(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    float PBAR, PMPA, PKGM2;
    steam::SATPRS(points()[i].T, PBAR, PMPA, PKGM2);
    benchmark::DoNotOptimize(PKGM2);
    i = (i + 1) % n_temperatures;
  }
}

void stvrg1(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    float V1;
    steam::STVRG1(points()[i].T, points()[i].P, V1);
    benchmark::DoNotOptimize(V1);
    i = (i + 1) % n_temperatures;
  }
}

void stvl68(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    float V2;
    steam::STVL68(points()[i].T, points()[i].P, V2);
    benchmark::DoNotOptimize(V2);
    i = (i + 1) % n_temperatures;
  }
}

void row(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const steam::table_row r = steam::table_row_at(points()[i].T);
    const float RHOV = r.RHOV;
    benchmark::DoNotOptimize(RHOV);
    i = (i + 1) % n_temperatures;
  }
}

BENCHMARK(satprs);
BENCHMARK(stvrg1);
BENCHMARK(stvl68);
BENCHMARK(row);

}  // namespace

BENCHMARK_MAIN();
