// Saturated water and steam by the 1967 IFC Formulation for Industrial Use:
// the saturation line by pressure.
#pragma once

#include <optional>

namespace steam {

// The pressures, in MPa, at which the saturation temperature below is
// defined: the table's own saturation pressure (the PMPA of table_row_at in
// <steam/steam.h>) at 0.01 deg C, the triple point, and at 374.15 deg C, the
// critical temperature of the formulation (each temperature the single
// nearest the decimal).
struct saturation_pressure_range {
  float lowest;   // MPa, at 0.01 deg C (about 6.1E-4)
  float highest;  // MPa, at 374.15 deg C (about 22.12)
};
saturation_pressure_range saturation_temperature_domain() noexcept;

// The saturation temperature, deg C, at the pressure p_MPa (MPa): the
// smallest single t from 0.01 to 374.15 deg C at which the table's own
// saturation pressure reaches p_MPa, PMPA(t) >= p_MPa, with PMPA exactly the
// bits table_row_at(t).PMPA has. So table_row_at(saturation_temperature(p))
// is the table's row at that pressure, and the single just below the result
// has a PMPA below p_MPa (unless the result is 0.01 itself).
//
// p_MPa is the single the pressure is taken as: a caller with a decimal
// pressure passes the single nearest to it (ties to even), as a float
// literal or std::from_chars into a float gives it.
//
// A pressure outside saturation_temperature_domain() (below its lowest,
// above its highest, or NaN) is not on the saturation line of the
// formulation: std::nullopt. Nothing here faults, records a position or
// calls the fault handler, and the caller's floating-point environment comes
// back as it was.
//
// PMPA falls by a unit here and there below 4 deg C, so the result is not
// simply a bisection's: it is the bisection's crossing, then lower crossings
// looked for in a window below it, whose width an exhaustive run over every
// single of the range measures. About 28 evaluations of the saturation
// pressure above 4 deg C, up to a few thousand at the lowest pressures.
std::optional<float> saturation_temperature(float p_MPa);

}  // namespace steam
