// Saturated water and steam by the 1967 IFC Formulation for Industrial Use.
//
// The three routines of the saturation table. Each takes its arguments by
// reference, reads its inputs, writes its outputs and keeps nothing between
// calls. Every expression is evaluated in 80-bit extended precision and every
// quantity is rounded once, where it is stored, to the width its routine
// gives it (single or double): those roundings decide the table's last digits.
//
// Arithmetic faults (division by zero, overflow, invalid operations, and the
// logarithm or square root of a value outside its domain) are passed to the
// fault handler of <steam/fault.h>; when that handler returns, the routine
// goes on with the IEEE default result (an infinity or a NaN).
#pragma once

#include <steam/fault.h>

namespace steam {

// Saturation pressure at temperature T (deg C): PBAR in bar, PMPA in MPa and
// PKGM2 in kgf/m2 absolute. Records no position of its own.
void SATPRS(const float& T, float& PBAR, float& PMPA, float& PKGM2);

// Specific volume V1 (m3/kg) of liquid water at temperature T (deg C) and
// pressure P (MPa). Records its position as module "STVRG1".
void STVRG1(const float& T, const float& P, float& V1);

// Specific volume V2 (m3/kg) of water vapour at temperature T (deg C) and
// pressure P (MPa). Records its position as module "STVL68".
void STVL68(const float& T, const float& P, float& V2);

}  // namespace steam
