// SPDX-License-Identifier: MIT
// Saturated water and steam by the 1967 IFC Formulation for Industrial Use:
// its properties as values, by temperature and by pressure.
//
// Each function computes exactly what the table computes (the routines of
// <steam/steam.h>, the same bits), in 80-bit extended precision with every
// stored quantity rounded once to its width, whatever floating-point
// environment the caller has set, which comes back unchanged.
//
// Domains: the formulation holds on the saturation line from the triple
// point, 0.01 deg C, to its critical point, 374.15 deg C and 22.12 MPa; the
// liquid's equation (its region 1) from 0 to 350 deg C at pressures from the
// saturation pressure up to 100 MPa; the vapour's (its region 2) from 0 to
// 800 deg C at pressures above zero up to the saturation pressure (up to
// 350 deg C) or its boundary line beyond. Outside these ranges each function
// evaluates the same equations unchecked, as the table does: the values are
// extrapolations, not properties of water, and far out they fault.
//
// Faults (division by zero, overflow, an invalid operation, the logarithm of
// a value that is not positive) go to the calling thread's fault handler of
// <steam/fault.h>, and when it returns the result is the IEEE default (an
// infinity or a NaN). With no handler installed, the default, they pass
// silently in that way.
#pragma once

#include <steam/version.h>  // stops a translation unit older than C++20, once

#if __cplusplus >= 202002L

#include <optional>

namespace steam {

// The saturation pressure at a temperature, in three units.
struct saturation_pressure_values {
  float bar;
  float MPa;         // bar x 0.1, the single product
  float kgf_per_m2;  // absolute: bar / 0.980665 x 10000
};

// At t_C (deg C). Holds from 0.01 to 374.15 deg C, where it gives the
// critical pressure. Beyond 374.15 the equation goes on rising (about 30 MPa
// at 400 deg C) and the kgf/m2 value overflows the single range at about
// 2,672 deg C; below 0.01 it falls on towards zero.
saturation_pressure_values saturation_pressure(float t_C);

// The specific volume of liquid water, m3/kg, at t_C (deg C) and p_MPa
// (MPa): on the saturation line (p_MPa = saturation_pressure(t_C).MPa) the
// saturated liquid's, from 0.01 to 350 deg C. Between 350 deg C and the
// critical point the liquid is outside the equation's region, and the value
// an approximation. Far from the liquid region the logarithm of the equation
// can fail: about 500 deg C at 20 MPa is a "log" domain fault (a NaN), and
// along the saturation line the value overflows at about 1,540 deg C.
float liquid_volume(float t_C, float p_MPa);

// The specific volume of water vapour, m3/kg, at t_C (deg C) and p_MPa
// (MPa): on the saturation line the saturated vapour's, from 0.01 to
// 350 deg C. A pressure of 0 is a division by zero (an infinity), one of size
// below about 6.92E-5 MPa an overflow, a negative one a "log" domain fault (a
// NaN). Far above the vapour's region the value is meaningless (negative at
// 500 deg C with that temperature's extrapolated saturation pressure), and
// along the saturation line it overflows at about 1,181 deg C.
float vapour_volume(float t_C, float p_MPa);

// The density, kg/m3, of a specific volume v (m3/kg): 1/v, rounded once to
// single. 0 is a division by zero (an infinity), a size below 1/FLT_MAX an
// overflow.
float density(float v_m3_per_kg);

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

#endif  // C++20
