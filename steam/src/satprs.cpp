// SPDX-License-Identifier: MIT
// SATPRS: saturation pressure of water, the K-function of the 1967 IFC
// Formulation for Industrial Use.
//
// Given:  T      temperature, deg C (single)
// Return: PBAR   saturation pressure, bar (single)
//         PMPA   saturation pressure, MPa (single)
//         PKGM2  saturation pressure, kgf/m2 absolute (single)
//
// ln(P/pc) = (k1 y + k2 y^2 + k3 y^3 + k4 y^4 + k5 y^5) / (theta (1 + k6 y + k7 y^2))
//            - y / (k8 y^2 + k9),           theta = (T + T0)/Tc,  y = 1 - theta
//
// theta and y are double but the powers of y are single: everything built on
// the powers carries single precision although it is stored as double. PMPA
// and PKGM2 come from the stored single PBAR, not from P.
//
// SATPRS records no position: a fault here is seen at its caller's call.
#include <steam/steam.h>

#include "arith.h"
#include "fp_environment.h"
#include "routines.h"

namespace steam {

template <class A>
void routine::SATPRS(const single_value<A>& T, single_value<A>& PBAR, single_value<A>& PMPA, single_value<A>& PKGM2) {
  using Single = typename A::real4;
  using Double = typename A::real8;

  constexpr Single T0{273.15f};  // kelvin at 0 deg C
  constexpr Single Tc{647.3f};   // critical temperature, K

  constexpr Double one{1.0};
  constexpr Double k1{-7.691234564};
  constexpr Double k2{-26.08023696};
  constexpr Double k3{-168.1706546};
  constexpr Double k4{64.23285504};
  constexpr Double k5{-118.9646225};
  constexpr Double k6{4.16711732};
  constexpr Double k7{20.9750676};
  constexpr Double k8{1.0E9};
  constexpr Double k9{6.0};
  constexpr Double pc{221.2};  // critical pressure, bar

  constexpr Single bar_to_MPa{0.1f};         // just above one tenth as a single
  constexpr Single bar_per_kgf_cm2{0.980665f};
  constexpr Single cm2_per_m2{10000.0f};

  const Single t{T};

  const Double theta = store_double((t + T0) / Tc);
  const Double y = store_double(one - theta);

  // Each power is stored as single before it makes the next.
  const Single y2 = store_single(y * y);
  const Single y3 = store_single(y2 * y);
  const Single y4 = store_single(y3 * y);
  const Single y5 = store_single(y4 * y);

  const Double s1 = store_double(k1 * y);
  const Double s2 = store_double(y2 * k2);
  const Double s3 = store_double(y3 * k3);
  const Double s4 = store_double(y4 * k4);
  const Double s5 = store_double(y5 * k5);

  const Double d1 = store_double(k6 * y);
  const Double d2 = store_double(y2 * k7);

  const Double r = store_double(y / (y2 * k8 + k9));
  const Double S = store_double((((s1 + s2) + s3) + s4) + s5);
  const Double E = store_double(S / (((d1 + d2) + one) * theta) - r);
  const Double P = store_double(exp(E) * pc);

  const Single pbar = store_single(P);
  PBAR = pbar.value;
  PMPA = store_single(pbar * bar_to_MPa).value;  // a product: dividing by ten differs in the last place
  PKGM2 = store_single((pbar / bar_per_kgf_cm2) * cm2_per_m2).value;
}

#define VAPTAB_INSTANCE(A) template void routine::SATPRS<A>(const single_value<A>&, single_value<A>&, single_value<A>&, single_value<A>&);
VAPTAB_EACH_ARITHMETIC(VAPTAB_INSTANCE)
#undef VAPTAB_INSTANCE

void SATPRS(const float& T, float& PBAR, float& PMPA, float& PKGM2) {
  const fp_environment env;
  reset_position();
  routine::SATPRS<checked_arithmetic>(T, PBAR, PMPA, PKGM2);
}

}  // namespace steam
