// SPDX-License-Identifier: MIT
// Saturated water and steam by the 1967 IFC Formulation for Industrial Use.
//
// The three routines of the saturation table, under the names of the
// formulation's program, and the table's rows. For value-returning functions
// with their domains, see <steam/saturation.h> (included here).
//
// Each routine takes its arguments by reference, reads its inputs, writes its
// outputs and keeps nothing between calls. Every expression is evaluated in 80-bit extended precision and every
// quantity is rounded once, where it is stored, to the width its routine
// gives it (single or double): those roundings decide the table's last digits.
//
// Arithmetic faults (division by zero, overflow, invalid operations, and the
// logarithm or square root of a value outside its domain) are passed to the
// fault handler of <steam/fault.h>; when that handler returns, the routine
// goes on with the IEEE default result (an infinity or a NaN).
//
// Each function below computes in round to nearest, with the x87 precision
// control at 64 bits and every floating-point exception masked, whatever its
// caller has set, and gives the caller's floating-point environment (modes and
// status flags) back as it was when it returns, also when a fault handler
// throws. A fault handler runs inside that environment.
#pragma once

#include <steam/version.h>  // stops a translation unit older than C++20, once

#if __cplusplus >= 202002L

#include <steam/fault.h>
#include <steam/saturation.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace steam {

// Saturation pressure at temperature T (deg C): PBAR in bar, PMPA in MPa and
// PKGM2 in kgf/m2 absolute. Its faults have no position.
void SATPRS(const float& T, float& PBAR, float& PMPA, float& PKGM2);

// Specific volume V1 (m3/kg) of liquid water at temperature T (deg C) and
// pressure P (MPa). Its faults have the position "STVRG1" and a statement.
void STVRG1(const float& T, const float& P, float& V1);

// Specific volume V2 (m3/kg) of water vapour at temperature T (deg C) and
// pressure P (MPa). Its faults have the position "STVL68" and a statement.
void STVL68(const float& T, const float& P, float& V2);

// One row of the saturation table, each value single:
//   PBAR   saturation pressure, bar
//   PMPA   saturation pressure, MPa
//   PKGM2  saturation pressure, kgf/m2 absolute
//   V1     specific volume of the saturated liquid, m3/kg
//   V2     specific volume of the saturated vapour, m3/kg
//   RHOV   vapour density, kg/m3: 1/V2, rounded to single from the
//          extended quotient
struct table_row {
  float PBAR, PMPA, PKGM2, V1, V2, RHOV;
};

// The table's row at temperature TEMP (deg C): SATPRS at TEMP, then STVRG1
// and STVL68 at TEMP and the PMPA just computed, then RHOV. A fault in
// SATPRS or in RHOV has no position (they are the caller's statements); the
// volume routines give theirs.
table_row table_row_at(float TEMP);

// The rows at each of TEMP in turn, into rows (as many as TEMP, or
// std::length_error and nothing computed): row i is exactly table_row_at
// (TEMP[i]), and faults come as they would from those calls in order, so
// that a handler that throws leaves the rows before the faulting one filled
// in. Returns the index of the first row that met a fault, TEMP.size() if
// none did: a caller that computes under a handler that ignores faults (the
// default) can compute that row again under one that reports them. Faster
// than the calls one by one: the rows are computed in pairs, whose operations
// the processor overlaps.
std::size_t table_rows_at(std::span<const float> TEMP, std::span<table_row> rows);

// A table by temperature, from a step (deg C) upward: the temperature of its
// row n, the exact product n step rounded once to the nearest single (ties to
// even); and its number of rows up to a last temperature, the truncation
// toward zero of (last - step)/step + 1 with each operation in extended
// precision (so 100 with the single step 0.1, which lies above one tenth,
// gives 999), held to the 64-bit range (a NaN gives 0).
float row_temperature(std::int32_t n, float step);
std::int64_t row_count(float last, float step);
// The temperatures of rows first, first + 1, ... into T, each as
// row_temperature gives it, in one call (the rows' numbers must fit 32 bits).
void row_temperatures(std::int32_t first, float step, std::span<float> T);

}  // namespace steam

#endif  // C++20
