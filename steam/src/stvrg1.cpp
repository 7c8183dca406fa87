// SPDX-License-Identifier: MIT
// STVRG1: specific volume of liquid water, the region-1 equation of the
// 1967 IFC Formulation for Industrial Use.
//
// Given:  T   temperature, deg C (single)
//         P   pressure, MPa (single)
// Return: V1  specific volume, m3/kg (single)
//
// chi = A11 a5 Z^(-5/17)
//     + A12 + A13 theta + A14 theta^2 + A15 (a6 - theta)^10 + A16/(a7 + theta^19)
//     - (A17 + 2 A18 beta + 3 A19 beta^2)/(a8 + theta^11)
//     - A20 theta^18 (a9 + theta^2) (a11 - 3/(a10 + beta)^4)
//     + 3 A21 (a12 - theta) beta^2 + 4 A22 beta^3/theta^20
// Y = 1 - a1 theta^2 - a2/theta^6,  Z = Y + (a3 Y^2 - 2 a4 theta + 2 a5 beta)^(1/2),
// theta = (T + T0)/Tc,  beta = P/pc,  V1 = chi vc.
//
// Every constant and every stored quantity is single; each statement is
// evaluated in extended precision from single operands and rounded once to
// single, which is what fixes the last printed digit of V1. The powers of
// theta and beta are products; (a6 - theta)^10, (a10 + beta)^4 and
// Z^(-5/17) go through the logarithm, with n ln x rounded to single before
// the exponential.
//
// Above a6 (the reduced temperature of 150 deg C) the term A15 (a6 - theta)^10
// is dropped. A radicand below 1.0E-6 has its sign reversed, so that the
// square root stays defined near and above the critical point.
//
// Position record: module "STVRG1", statements numbered in order:
//    1 theta              11 IF (theta < a6)       21 IF (D < 0) D = -D
//    2 beta               12 u = a6 - theta        22 Z
//    3 beta2              13 u = ln(u) 10          23 u = ln(Z) (-5/17)
//    4 beta3              14 W = exp(u)            24 ZP = exp(u)
//    5 theta2             15 W = 0                 25 chi1
//    6 theta6             16 u = ln(a10 + beta) 4  26 chi2
//    7 theta11            17 B4 = exp(u)           27 chi3
//    8 theta18            18 Y                     28 chi4
//    9 theta19            19 D                     29 chi5
//   10 theta20            20 IF (D < eps) D = -D   30 chi
//                                                  31 V1
#include <steam/steam.h>

#include "arith.h"
#include "fp_environment.h"
#include "routines.h"

namespace steam {

template <class A>
void routine::STVRG1(const single_value<A>& T, const single_value<A>& P, single_value<A>& V1) {
  using Single = typename A::real4;
  using Extended = typename A::real10;
  const auto at = [](int statement) noexcept { A::record_position("STVRG1", statement); };

  constexpr Single A11{7.982692717f};      constexpr Single a1{0.8438375405f};
  constexpr Single A12{-0.02616571843f};   constexpr Single a2{5.362162162E-4f};
  constexpr Single A13{1.522411790E-3f};   constexpr Single a3{1.72f};
  constexpr Single A14{0.02284279054f};    constexpr Single a4{0.07342278489f};
  constexpr Single A15{242.1647003f};      constexpr Single a5{0.04975858870f};
  constexpr Single A16{1.269716088E-10f};  constexpr Single a6{0.6537154300f};
  constexpr Single A17{2.074838328E-7f};   constexpr Single a7{1.15E-6f};
  constexpr Single A18{2.174020350E-8f};   constexpr Single a8{1.5108E-5f};
  constexpr Single A19{1.105710498E-9f};   constexpr Single a9{0.14188f};
  constexpr Single A20{12.93441934f};      constexpr Single a10{7.002753165f};
  constexpr Single A21{1.308119072E-5f};   constexpr Single a11{2.995284926E-4f};
  constexpr Single A22{6.047626338E-14f};  constexpr Single a12{0.204f};

  constexpr Single T0{273.15f};   // kelvin at 0 deg C
  constexpr Single Tc{647.3f};    // critical temperature, K
  constexpr Single pc{22.12f};    // critical pressure, MPa
  constexpr Single vc{0.00317f};  // critical specific volume, m3/kg

  constexpr Single eps{1.0E-6f};           // threshold of the radicand guard
  constexpr Single m5_17{-0.294117647f};   // exponent of Z, -5/17

  constexpr Single zero{0.0f};
  constexpr Single one{1.0f};
  constexpr Single two{2.0f};
  constexpr Single three{3.0f};
  constexpr Single four{4.0f};
  constexpr Single ten{10.0f};

  const Single t{T};
  const Single p{P};

  at(1);  const Single theta = store_single((t + T0) / Tc);
  at(2);  const Single beta = store_single(p / pc);

  at(3);  const Single beta2 = store_single(beta * beta);
  at(4);  const Single beta3 = store_single(beta * beta2);

  at(5);  const Single theta2 = store_single(theta * theta);
  at(6);  const Single theta6 = store_single((theta2 * theta2) * theta2);
  at(7);  const Single theta11 = store_single(((theta6 * theta2) * theta2) * theta);
  at(8);  const Single theta18 = store_single((theta6 * theta6) * theta6);
  at(9);  const Single theta19 = store_single(theta18 * theta);
  at(10); const Single theta20 = store_single(theta19 * theta);

  // (a6 - theta)^10 only below a6; at and above it the term is dropped,
  // although the even power would be positive there. Just below a6 the power
  // underflows and W becomes zero with no report.
  Single u;
  Single W;
  at(11);
  if (theta < a6) {
    at(12); u = store_single(a6 - theta);
    at(13); u = store_single(ln(u) * ten);
    at(14); W = store_single(exp(u));
  } else {
    at(15); W = zero;
  }

  // The sum goes to the logarithm unstored.
  at(16); u = store_single(ln(a10 + beta) * four);
  at(17); const Single B4 = store_single(exp(u));

  at(18); const Single Y = store_single((one - a1 * theta2) - a2 / theta6);
  at(19); Single D = store_single(((a3 * Y) * Y - (a4 * theta) * two) + (a5 * beta) * two);

  // A radicand below 1.0E-6, not below 0, has its sign reversed. One that
  // lay between 0 and 1.0E-6 is negative after that, and its square root
  // would not exist: the equation wants the size of the radicand there, so
  // its sign is reversed once more. This keeps Z = Y + sqrt(|D|) continuous
  // in D; no table row falls into that band.
  at(20); if (D < eps) D = store_single(-D);
  at(21); if (D < zero) D = store_single(-D);
  at(22); const Single Z = store_single(sqrt(D) + Y);

  at(23); u = store_single(ln(Z) * m5_17);
  at(24); const Single ZP = store_single(exp(u));

  at(25); const Single chi1 = store_single((A11 * a5) * ZP);
  at(26); const Single chi2 = store_single((((A16 / (a7 + theta19) + A13 * theta) + A14 * theta2) + A15 * W) + A12);

  // A product with the negated reciprocal, not a division: the two differ in
  // the last place.
  at(27);
  const Extended q = one / (a8 + theta11);
  const Single chi3 = store_single((((A18 * beta) * two + (A19 * beta2) * three) + A17) * -q);

  // The sign is changed last, after the whole product.
  at(28); const Single chi4 = store_single(-((((a11 - three / B4) * (a9 + theta2)) * A20) * theta18));
  at(29); const Single chi5 = store_single((((a12 - theta) * A21) * beta2) * three + ((A22 / theta20) * beta3) * four);

  at(30); const Single chi = store_single((((chi1 + chi2) + chi3) + chi4) + chi5);
  at(31); V1 = store_single(chi * vc).value;
}

#define VAPTAB_INSTANCE(A) template void routine::STVRG1<A>(const single_value<A>&, const single_value<A>&, single_value<A>&);
VAPTAB_EACH_ARITHMETIC(VAPTAB_INSTANCE)
#undef VAPTAB_INSTANCE

void STVRG1(const float& T, const float& P, float& V1) {
  const fp_environment env;
  reset_position();
  routine::STVRG1<checked_arithmetic>(T, P, V1);
}

}  // namespace steam
