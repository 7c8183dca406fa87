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

namespace steam {
namespace {

constexpr real4 T0{273.15f};  // kelvin at 0 deg C
constexpr real4 Tc{647.3f};   // critical temperature, K

constexpr real8 one{1.0};
constexpr real8 k1{-7.691234564};
constexpr real8 k2{-26.08023696};
constexpr real8 k3{-168.1706546};
constexpr real8 k4{64.23285504};
constexpr real8 k5{-118.9646225};
constexpr real8 k6{4.16711732};
constexpr real8 k7{20.9750676};
constexpr real8 k8{1.0E9};
constexpr real8 k9{6.0};
constexpr real8 pc{221.2};  // critical pressure, bar

constexpr real4 bar_to_MPa{0.1f};         // just above one tenth as a single
constexpr real4 bar_per_kgf_cm2{0.980665f};
constexpr real4 cm2_per_m2{10000.0f};

}  // namespace

void SATPRS(const float& T, float& PBAR, float& PMPA, float& PKGM2) {
  const real4 t{T};

  const real8 theta = store_double((t + T0) / Tc);
  const real8 y = store_double(one - theta);

  // Each power is stored as single before it makes the next.
  const real4 y2 = store_single(y * y);
  const real4 y3 = store_single(y2 * y);
  const real4 y4 = store_single(y3 * y);
  const real4 y5 = store_single(y4 * y);

  const real8 s1 = store_double(k1 * y);
  const real8 s2 = store_double(y2 * k2);
  const real8 s3 = store_double(y3 * k3);
  const real8 s4 = store_double(y4 * k4);
  const real8 s5 = store_double(y5 * k5);

  const real8 d1 = store_double(k6 * y);
  const real8 d2 = store_double(y2 * k7);

  const real8 r = store_double(y / (y2 * k8 + k9));
  const real8 S = store_double((((s1 + s2) + s3) + s4) + s5);
  const real8 E = store_double(S / (((d1 + d2) + one) * theta) - r);
  const real8 P = store_double(exp(E) * pc);

  const real4 pbar = store_single(P);
  PBAR = pbar.value;
  PMPA = store_single(pbar * bar_to_MPa).value;  // a product: dividing by ten differs in the last place
  PKGM2 = store_single((pbar / bar_per_kgf_cm2) * cm2_per_m2).value;
}

}  // namespace steam
