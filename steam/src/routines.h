// SPDX-License-Identifier: MIT
// The property routines over their arithmetic A (checked_arithmetic, or on
// the x87 path also unchecked_arithmetic): the same source for each. They
// neither set nor restore the floating-point environment; the public entries
// of <steam/steam.h> do that once around them.
#pragma once

#include <steam/steam.h>

#include <array>

#include "arith.h"
#include "fp_environment.h"
#if !VAPTAB_SOFT_EXTENDED
#include "arith_lanes.h"
#include "arith_unchecked.h"
#endif

namespace steam::routine {

template <class A>
void SATPRS(const single_value<A>& T, single_value<A>& PBAR, single_value<A>& PMPA, single_value<A>& PKGM2);
template <class A>
void STVRG1(const single_value<A>& T, const single_value<A>& P, single_value<A>& V1);
template <class A>
void STVL68(const single_value<A>& T, const single_value<A>& P, single_value<A>& V2);

// The arithmetics the routines are built for: VAPTAB_EACH_ARITHMETIC(X)
// expands X(A) for each of them. Each routine's own file instantiates the
// routine for them all; everywhere else uses those instances.
#if VAPTAB_SOFT_EXTENDED
#define VAPTAB_EACH_ARITHMETIC(X) X(checked_arithmetic)
#else
#define VAPTAB_EACH_ARITHMETIC(X) X(checked_arithmetic) X(unchecked_arithmetic) X(lane_arithmetic)
#endif

#define VAPTAB_INSTANCES_ELSEWHERE(A)                                                                          \
  extern template void SATPRS<A>(const single_value<A>&, single_value<A>&, single_value<A>&, single_value<A>&); \
  extern template void STVRG1<A>(const single_value<A>&, const single_value<A>&, single_value<A>&);             \
  extern template void STVL68<A>(const single_value<A>&, const single_value<A>&, single_value<A>&);
VAPTAB_EACH_ARITHMETIC(VAPTAB_INSTANCES_ELSEWHERE)
#undef VAPTAB_INSTANCES_ELSEWHERE

// The table row without the floating-point guard, with every operation
// checked.
table_row checked_row(float TEMP);
// 1/v rounded to single, checked, without the guard.
float density(float v);
#if !VAPTAB_SOFT_EXTENDED
// The table row with no fault tests, in the environment of an fp_environment
// guard that has just begun: false if a fault's status flag was raised, and
// then r is not to be used.
bool unchecked_row(float TEMP, table_row& r, const fp_environment& env);
// lanes::N rows side by side in the same environment, no fault tests: false
// if a fault's status flag was raised or the rows took different branches,
// and then none of r is to be used.
bool unchecked_rows(const lane_floats& TEMP, std::array<table_row, lanes::N>& r, const fp_environment& env);
#endif

}  // namespace steam::routine
