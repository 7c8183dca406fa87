// The property routines over their arithmetic A (checked_arithmetic, or on
// the x87 path also unchecked_arithmetic): the same source for each. They
// neither set nor restore the floating-point environment; the public entries
// of <steam/steam.h> do that once around them.
#pragma once

#include "arith.h"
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

}  // namespace steam::routine
