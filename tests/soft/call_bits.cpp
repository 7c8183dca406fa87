// SPDX-License-Identifier: MIT
// Random calls of each public routine (SATPRS, STVRG1, STVL68, table_row_at)
// on the arithmetic path this program is built for, in the formulation's
// range and far outside it, with the bits of every result and every fault
// the calls report. The builds for the two paths must print the same text:
// with exp and ln correctly rounded on both, nothing in a routine may round
// differently.
//
// Output, one line per call:
//   <routine> <inputs as single bit patterns> : <results as bit patterns> [faults]
// where each fault is <kind>/<number>/<function>/<module>/<statement>.
#include <steam/fault.h>
#include <steam/steam.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

std::string faults;

void record(const steam::fault& f) {
  char text[96];
  std::snprintf(text, sizeof text, " %d/%d/%s/%s/%d", f.kind == steam::fault_kind::floating_point ? 0 : 1, f.number,
                f.function != nullptr ? f.function : "-", f.where.module != nullptr ? f.where.module : "-",
                f.where.statement);
  faults += text;
}

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// A temperature (deg C): in the table's range, the formulation's edges, or
// anything at all.
float temperature(std::mt19937_64& g) {
  const double u = static_cast<double>(g() >> 11) * 0x1p-53;
  switch (g() % 4) {
    case 0: return static_cast<float>(-50.0 + 2100.0 * u);
    case 1: return static_cast<float>(300.0 + 100.0 * u);  // around the critical point
    case 2: return static_cast<float>(std::ldexp(2.0 * u - 1.0, static_cast<int>(g() % 140) - 20));
    default: return std::bit_cast<float>(static_cast<std::uint32_t>(g()));
  }
}

// A pressure (MPa): a saturation pressure's size, or anything at all.
float pressure(std::mt19937_64& g) {
  const double u = static_cast<double>(g() >> 11) * 0x1p-53;
  switch (g() % 3) {
    case 0: return static_cast<float>(std::exp(-14.0 + 17.0 * u));
    case 1: return static_cast<float>(std::ldexp(2.0 * u - 1.0, static_cast<int>(g() % 260) - 130));
    default: return std::bit_cast<float>(static_cast<std::uint32_t>(g()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 20000;
  const steam::scoped_fault_handler handler(steam::plain_fault_handler<record>());
  std::mt19937_64 g(20261221);
  for (long i = 0; i < calls; ++i) {
    const float T = temperature(g), P = pressure(g);
    float a = 0, b = 0, c = 0;
    faults.clear();
    steam::SATPRS(T, a, b, c);
    std::printf("SATPRS %08" PRIx32 " : %08" PRIx32 " %08" PRIx32 " %08" PRIx32 "%s\n", bits(T), bits(a), bits(b),
                bits(c), faults.c_str());
    faults.clear();
    steam::STVRG1(T, P, a);
    std::printf("STVRG1 %08" PRIx32 " %08" PRIx32 " : %08" PRIx32 "%s\n", bits(T), bits(P), bits(a), faults.c_str());
    faults.clear();
    steam::STVL68(T, P, a);
    std::printf("STVL68 %08" PRIx32 " %08" PRIx32 " : %08" PRIx32 "%s\n", bits(T), bits(P), bits(a), faults.c_str());
    faults.clear();
    const steam::table_row r = steam::table_row_at(T);
    std::printf("table_row_at %08" PRIx32 " : %08" PRIx32 " %08" PRIx32 " %08" PRIx32 " %08" PRIx32 " %08" PRIx32
                " %08" PRIx32 "%s\n",
                bits(T), bits(r.PBAR), bits(r.PMPA), bits(r.PKGM2), bits(r.V1), bits(r.V2), bits(r.RHOV),
                faults.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
