// SPDX-License-Identifier: MIT
// STVL68: specific volume of water vapour, the region-2 equation of the
// 1967 IFC Formulation for Industrial Use.
//
// Given:  T   temperature, deg C (single)
//         P   pressure, MPa (single)
// Return: V2  specific volume, m3/kg (single)
//
// chi = Term1 - Term2 - Term3 + Term4,  V2 = chi vc, with
//   Term1 = I1 theta/beta
//   Term2 = sum(mu=1..5) mu beta^(mu-1) sum(lambda) B(mu,lambda) X^z
//   Term3 = sum(mu=6..8) (mu-2) beta^(1-mu) sum(lambda) B(mu,lambda) X^z
//                        / (beta^(2-mu) + sum(lambda) b(mu,lambda) X^l)^2
//   Term4 = 11 (beta/betaL)^10 sum(lambda=0..6) B(9,lambda) X^lambda
//   X = exp(b (1 - theta)),  betaL = L0 + L1 theta + L2 theta^2,
//   theta = (T + T0)/Tc,  beta = P/pc.
//
// The constants are double; theta, beta, X, its powers, betaL and the powers
// of beta are single, the four terms and chi double. Each statement is
// evaluated in extended precision and rounded once where it is stored. The
// single X and its powers decide the third digit of V2 near the critical
// point, where the sum in Term4 is a small difference of terms of several
// thousand. The tenth power of beta/betaL goes through the logarithm, so a
// negative pressure ends in the logarithm's domain error.
//
// Position record: module "STVL68", statements numbered in order:
//    1 Theta       11 X5     21 X25        31 BetaInv5
//    2 Theta2      12 X6     22 X27        32 BetaInv6
//    3 Beta        13 X10    23 X28        33 BetaInv7
//    4 X           14 X11    24 X32        34 Term3
//    5 BetaL       15 X12    25 X54        35 Term41 = ln(BetaBL) 10
//    6 BetaBL      16 X13    26 Beta2      36 Term41 = exp(Term41)
//    7 Term1       17 X14    27 Beta3      37 Term41 = 11 Term41
//    8 X2          18 X18    28 Beta4      38 Term42
//    9 X3          19 X19    29 Term2      39 Term4
//   10 X4          20 X24    30 BetaInv4   40 Chi
//                                          41 V2
#include <steam/steam.h>

#include "arith.h"
#include "fp_environment.h"
#include "routines.h"

namespace steam {

template <class A>
void routine::STVL68(const single_value<A>& T, const single_value<A>& P, single_value<A>& V2) {
  using Single = typename A::real4;
  using Double = typename A::real8;
  using Extended = typename A::real10;
  const auto at = [](int statement) noexcept { A::record_position("STVL68", statement); };

  constexpr Double T0{273.15};   // kelvin at 0 deg C
  constexpr Double Tc{647.3};    // critical temperature, K
  constexpr Double pc{22.12};    // critical pressure, MPa
  constexpr Double vc{0.00317};  // critical specific volume, m3/kg

  constexpr Double L0{15.74373327};
  constexpr Double L1{-34.17061978};
  constexpr Double L2{19.31380707};
  constexpr Double I1{4.260321148};
  constexpr Double b{0.7633333333};  // ten decimals, not 229/300

  constexpr Double B11{0.06670375918};    constexpr Double B12{1.388983801};
  constexpr Double B21{0.08390104328};    constexpr Double B22{0.02614670893};
  constexpr Double B23{-0.03373439453};
  constexpr Double B31{0.4520918904};     constexpr Double B32{0.1069036614};
  constexpr Double B41{-0.5975336707};    constexpr Double B42{-0.08847535804};
  constexpr Double B51{0.5958051609};     constexpr Double B52{-0.5159303373};
  constexpr Double B53{0.2075021122};
  constexpr Double B61{0.1190610271};     constexpr Double B62{-0.09867174132};
  constexpr Double b61{0.4006073948};
  constexpr Double B71{0.1683998803};     constexpr Double B72{-0.05809438001};
  constexpr Double b71{0.08636081627};
  constexpr Double B81{0.006552390126};   constexpr Double B82{0.0005710218649};
  constexpr Double b81{-0.8532322921};    constexpr Double b82{0.3460208861};
  constexpr Double B90{193.6587558};      constexpr Double B91{-1388.522425};
  constexpr Double B92{4126.607219};      constexpr Double B93{-6508.211677};
  constexpr Double B94{5745.984054};      constexpr Double B95{-2693.088365};
  constexpr Double B96{523.5718623};

  constexpr Double one{1.0};
  constexpr Double two{2.0};
  constexpr Double three{3.0};
  constexpr Double four{4.0};
  constexpr Double five{5.0};
  constexpr Double six{6.0};
  constexpr Double ten{10.0};
  constexpr Double eleven{11.0};

  const Single t{T};
  const Single p{P};

  at(1); const Single Theta = store_single((t + T0) / Tc);
  at(2); const Single Theta2 = store_single(Theta * Theta);
  at(3); const Single Beta = store_single(p / pc);
  at(4); const Single X = store_single(exp((one - Theta) * b));
  at(5); const Single BetaL = store_single(((L1 * Theta) + (L2 * Theta2)) + L0);
  at(6); const Single BetaBL = store_single(Beta / BetaL);
  at(7); const Double Term1 = store_double((Theta * I1) / Beta);

  // Each power from stored single powers; X10 and X54 keep their inner
  // product unrounded.
  at(8);  const Single X2 = store_single(X * X);
  at(9);  const Single X3 = store_single(X2 * X);
  at(10); const Single X4 = store_single(X2 * X2);
  at(11); const Single X5 = store_single(X2 * X3);
  at(12); const Single X6 = store_single(X3 * X3);
  at(13); const Single X10 = store_single((X4 * X4) * X2);
  at(14); const Single X11 = store_single(X10 * X);
  at(15); const Single X12 = store_single(X10 * X2);
  at(16); const Single X13 = store_single(X10 * X3);
  at(17); const Single X14 = store_single(X10 * X4);
  at(18); const Single X18 = store_single(X14 * X4);
  at(19); const Single X19 = store_single(X18 * X);
  at(20); const Single X24 = store_single(X12 * X12);
  at(21); const Single X25 = store_single(X24 * X);
  at(22); const Single X27 = store_single(X25 * X2);
  at(23); const Single X28 = store_single(X14 * X14);
  at(24); const Single X32 = store_single(X28 * X4);
  at(25); const Single X54 = store_single((X25 * X25) * X4);

  at(26); const Single Beta2 = store_single(Beta * Beta);
  at(27); const Single Beta3 = store_single(Beta * Beta2);
  at(28); const Single Beta4 = store_single(Beta2 * Beta2);

  // The sum over mu = 1..5. Its groups are added as A2, A5, A3, A4, A1, not
  // in the order of mu; the order shows in the last place of Term2.
  at(29);
  const Extended A1 = (B11 * X13) + (B12 * X3);
  const Extended A2 = ((((B21 * X18) + (B22 * X2)) + (B23 * X)) * Beta) * two;
  const Extended A3 = (((B31 * X18) + (B32 * X10)) * Beta2) * three;
  const Extended A4 = (((B41 * X25) + (B42 * X14)) * Beta3) * four;
  const Extended A5 = ((((B51 * X32) + (B52 * X28)) + (B53 * X24)) * Beta4) * five;
  const Double Term2 = store_double((((A2 + A5) + A3) + A4) + A1);

  // The reciprocal powers of beta. At very low pressures they leave the
  // single range; the sixth power of beta is formed once and kept extended
  // for the sixth and seventh.
  at(30); const Single BetaInv4 = store_single(one / Beta4);
  at(31); const Single BetaInv5 = store_single(one / (Beta2 * Beta3));
  at(32);
  const Extended P6 = Beta4 * Beta2;
  const Single BetaInv6 = store_single(one / P6);
  at(33); const Single BetaInv7 = store_single(one / (Beta * P6));

  // The sum over mu = 6..8; each denominator is squared from its extended
  // value.
  at(34);
  const Extended D6 = (b61 * X14) + BetaInv4;
  const Extended D7 = (b71 * X19) + BetaInv5;
  const Extended D8 = BetaInv6 + ((b81 * X54) + (b82 * X27));
  const Extended Q6 = ((((B61 * X12) + (B62 * X11)) * BetaInv5) * four) / (D6 * D6);
  const Extended Q7 = ((((B71 * X24) + (B72 * X18)) * BetaInv6) * five) / (D7 * D7);
  const Extended Q8 = ((((B81 * X24) + (B82 * X14)) * BetaInv7) * six) / (D8 * D8);
  const Double Term3 = store_double((Q8 + Q6) + Q7);

  // 11 (beta/betaL)^10 through the logarithm, rounded to double at each of
  // its three statements; the last place of Term41 depends on it.
  Double Term41;
  at(35); Term41 = store_double(ln(BetaBL) * ten);
  at(36); Term41 = store_double(exp(Term41));
  at(37); Term41 = store_double(eleven * Term41);
  at(38);
  const Double Term42 =
      store_double(((((((B91 * X) + (B92 * X2)) + (B93 * X3)) + (B94 * X4)) + (B95 * X5)) + (B96 * X6)) + B90);
  at(39); const Double Term4 = store_double(Term41 * Term42);

  at(40); const Double Chi = store_double(((Term1 - Term2) - Term3) + Term4);
  at(41); V2 = store_single(Chi * vc).value;
}

#define VAPTAB_INSTANCE(A) template void routine::STVL68<A>(const single_value<A>&, const single_value<A>&, single_value<A>&);
VAPTAB_EACH_ARITHMETIC(VAPTAB_INSTANCE)
#undef VAPTAB_INSTANCE

void STVL68(const float& T, const float& P, float& V2) {
  const fp_environment env;
  reset_position();
  routine::STVL68<checked_arithmetic>(T, P, V2);
}

}  // namespace steam
