// SPDX-License-Identifier: MIT
// The saturation line as the saturation temperature searches it: the range
// of temperatures, SATPRS's MPa value at one of them (the same bits as the
// PMPA of the table's row), and how far below a temperature PMPA may last
// have stood at the highest value it has reached.
#pragma once

#include <array>
#include <cstdint>

#include "arith.h"
#include "routines.h"

namespace steam::saturation_line {

constexpr float T_lowest = 0.01f;     // deg C, the triple point
constexpr float T_highest = 374.15f;  // deg C, Tc - T0 of the formulation

// To be called inside an fp_environment guard. No temperature of the range
// faults, so the x87 path needs no fault tests.
inline float PMPA_at(float T) {
#if VAPTAB_SOFT_EXTENDED
  using A = checked_arithmetic;
#else
  using A = unchecked_arithmetic;
#endif
  float PBAR, PMPA, PKGM2;
  routine::SATPRS<A>(T, PBAR, PMPA, PKGM2);
  return PMPA;
}

// PMPA does not rise at every step of t: below about 4 deg C, where a single
// step of t moves the pressure by far less than its last place, the single
// roundings of SATPRS make it fall by a unit and rise again (35,118 such
// falls, the lowest at 0.0100120353 deg C). For every single t of the range,
// the highest PMPA at any temperature from 0.01 up to t is reached again at
// one no more than steps_below_highest singles below t, by binade of t:
// entry k for t in [2^(k-7), 2^(k-6)). An exhaustive run over every single of
// the range measures these (tools/saturation_line_check, run by the tests);
// above 4 deg C PMPA never falls, and the entries are 0.
constexpr std::array<std::uint32_t, 16> steps_below_highest{
    3349, 1667, 843, 422, 211, 105, 53, 26, 13, 0, 0, 0, 0, 0, 0, 0};
constexpr int lowest_binade = -7;  // 0.01 is 1.28 2^-7

inline std::uint32_t window_below(std::uint32_t T_bits) {
  const int binade = static_cast<int>(T_bits >> 23) - 127;
  return steps_below_highest[static_cast<std::size_t>(binade - lowest_binade)];
}

}  // namespace steam::saturation_line
