// SPDX-License-Identifier: MIT
// The saturation temperature at a pressure: the inverse of the table's own
// saturation pressure, found among the single temperatures.
//
// Given:  p  pressure, MPa (single)
// Return: t  the smallest single from 0.01 to 374.15 deg C with PMPA(t) >= p
//
// PMPA is SATPRS's MPa value, the same computation the table's rows make.
// Positive singles are ordered as their bit patterns are, so the singles of
// the range are the integers from the pattern of 0.01 to that of 374.15.
//
// PMPA falls here and there by a unit below 4 deg C, so a bisection on
// PMPA(t) >= p alone can stop at a later crossing of p than the first. The
// highest PMPA up to t, however, never falls, and its first t at or above p
// is the answer. Near the bisection's t that highest value is read from a
// window: it was last reached at most steps_below_highest singles below
// (saturation_line.h). Nothing in the window below t reaching p proves that
// nothing lower does; a value in the window that reaches p becomes the next
// t, and its window is looked at in turn.
#include <steam/saturation.h>

#include <bit>
#include <cstdint>

#include "fp_environment.h"
#include "saturation_line.h"

namespace steam {

using saturation_line::PMPA_at;

namespace {

float PMPA_of(std::uint32_t T_bits) { return PMPA_at(std::bit_cast<float>(T_bits)); }

}  // namespace

saturation_pressure_range saturation_temperature_domain() noexcept {
  const fp_environment env;
  return saturation_pressure_range{PMPA_at(saturation_line::T_lowest), PMPA_at(saturation_line::T_highest)};
}

std::optional<float> saturation_temperature(float p_MPa) {
  const fp_environment env;
  const std::uint32_t lowest = std::bit_cast<std::uint32_t>(saturation_line::T_lowest);
  const std::uint32_t highest = std::bit_cast<std::uint32_t>(saturation_line::T_highest);
  // Also refuses a NaN, for which neither comparison holds.
  if (!(p_MPa >= PMPA_of(lowest) && p_MPa <= PMPA_of(highest))) return std::nullopt;

  // A crossing: PMPA(t) >= p, and t is the lowest or PMPA below it is not.
  std::uint32_t lo = lowest, t = highest;
  while (lo < t) {
    const std::uint32_t mid = lo + (t - lo) / 2;
    if (PMPA_of(mid) >= p_MPa) {
      t = mid;
    } else {
      lo = mid + 1;
    }
  }

  // Down to the first crossing.
  while (t > lowest) {
    const std::uint32_t below = t - 1;
    const std::uint32_t window = saturation_line::window_below(below);
    const std::uint32_t from = below - lowest > window ? below - window : lowest;
    std::uint32_t first = t;
    for (std::uint32_t u = from; u <= below; ++u) {
      if (PMPA_of(u) >= p_MPa) {
        first = u;
        break;
      }
    }
    if (first == t) break;
    t = first;
  }
  return std::bit_cast<float>(t);
}

}  // namespace steam
