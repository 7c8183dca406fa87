// The property routines over their arithmetic A (checked_arithmetic, or on
// the x87 path also unchecked_arithmetic): the same source for each. They
// neither set nor restore the floating-point environment; the public entries
// of <steam/steam.h> do that once around them.
#pragma once

#include <steam/steam.h>

#include "arith.h"
#include "fp_environment.h"
#if !VAPTAB_SOFT_EXTENDED
#include "arith_unchecked.h"
#endif

namespace steam::routine {

template <class A>
void SATPRS(const float& T, float& PBAR, float& PMPA, float& PKGM2);
template <class A>
void STVRG1(const float& T, const float& P, float& V1);
template <class A>
void STVL68(const float& T, const float& P, float& V2);

extern template void SATPRS<checked_arithmetic>(const float& T, float& PBAR, float& PMPA, float& PKGM2);
extern template void STVRG1<checked_arithmetic>(const float& T, const float& P, float& V1);
extern template void STVL68<checked_arithmetic>(const float& T, const float& P, float& V2);
#if !VAPTAB_SOFT_EXTENDED
extern template void SATPRS<unchecked_arithmetic>(const float& T, float& PBAR, float& PMPA, float& PKGM2);
extern template void STVRG1<unchecked_arithmetic>(const float& T, const float& P, float& V1);
extern template void STVL68<unchecked_arithmetic>(const float& T, const float& P, float& V2);
#endif

// The table row without the floating-point guard, with every operation
// checked.
table_row checked_row(float TEMP);
#if !VAPTAB_SOFT_EXTENDED
// The table row with no fault tests, in the environment of an fp_environment
// guard that has just begun: false if a fault's status flag was raised, and
// then r is not to be used.
bool unchecked_row(float TEMP, table_row& r, const fp_environment& env);
#endif

}  // namespace steam::routine
