// SPDX-License-Identifier: MIT
// A second, plain transcription of the three property routines, written with
// the native long double (x87 extended) and explicit conversions instead of
// the program's arithmetic types, and without fault detection.
//
// It exists for the variants: the same equations with some quantities held
// in another width, or with a guard left out, show which choices decide the
// printed digits. With its default widths it must agree with the routines
// bit for bit; the tests check that over whole tables, so that a slip in
// either transcription (a constant, a grouping, a width) shows up.
//
// The width parameters: Single is the type a quantity that the program holds
// as single is stored in (float, or double for the variant).
#pragma once

#include <cmath>

namespace model {

using ext = long double;
template <class T>
constexpr ext L(T x) {
  return static_cast<ext>(x);
}

// ---------------------------------------------------------------- SATPRS --

struct Saturation {
  float PBAR, PMPA, PKGM2;
};

// Power: width of y2 ... y5.
template <class Power = float>
Saturation satprs(float T) {
  constexpr float T0 = 273.15f, Tc = 647.3f;
  constexpr double k1 = -7.691234564, k2 = -26.08023696, k3 = -168.1706546, k4 = 64.23285504,
                   k5 = -118.9646225, k6 = 4.16711732, k7 = 20.9750676, k8 = 1.0E9, k9 = 6.0;
  constexpr double pc = 221.2;

  const double theta = static_cast<double>((L(T) + L(T0)) / L(Tc));
  const double y = static_cast<double>(L(1.0) - L(theta));
  const Power y2 = static_cast<Power>(L(y) * L(y));
  const Power y3 = static_cast<Power>(L(y2) * L(y));
  const Power y4 = static_cast<Power>(L(y3) * L(y));
  const Power y5 = static_cast<Power>(L(y4) * L(y));
  const double s1 = static_cast<double>(L(k1) * L(y));
  const double s2 = static_cast<double>(L(y2) * L(k2));
  const double s3 = static_cast<double>(L(y3) * L(k3));
  const double s4 = static_cast<double>(L(y4) * L(k4));
  const double s5 = static_cast<double>(L(y5) * L(k5));
  const double d1 = static_cast<double>(L(k6) * L(y));
  const double d2 = static_cast<double>(L(y2) * L(k7));
  const double r = static_cast<double>(L(y) / (L(y2) * L(k8) + L(k9)));
  const double S = static_cast<double>((((L(s1) + L(s2)) + L(s3)) + L(s4)) + L(s5));
  const double E = static_cast<double>(L(S) / (((L(d1) + L(d2)) + L(1.0)) * L(theta)) - L(r));
  const double P = static_cast<double>(std::exp(L(E)) * L(pc));

  Saturation out{};
  out.PBAR = static_cast<float>(P);
  out.PMPA = static_cast<float>(L(out.PBAR) * L(0.1f));
  out.PKGM2 = static_cast<float>((L(out.PBAR) / L(0.980665f)) * L(10000.0f));
  return out;
}

// ---------------------------------------------------------------- STVRG1 --

struct Liquid {
  float V1;
  double chi;
  double theta;  // as stored (in the width Single)
  double W;
  double D;      // the radicand before its guard
  double Z;
};

struct LiquidOptions {
  // Use the even power (theta - a6)^10 above a6 as well, instead of
  // dropping the term there.
  bool power_above_a6 = false;
};

template <class Single = float>
Liquid stvrg1(float T, float P, LiquidOptions opt = {}) {
  constexpr float A11 = 7.982692717f, A12 = -0.02616571843f, A13 = 1.522411790E-3f,
                  A14 = 0.02284279054f, A15 = 242.1647003f, A16 = 1.269716088E-10f,
                  A17 = 2.074838328E-7f, A18 = 2.174020350E-8f, A19 = 1.105710498E-9f,
                  A20 = 12.93441934f, A21 = 1.308119072E-5f, A22 = 6.047626338E-14f;
  constexpr float a1 = 0.8438375405f, a2 = 5.362162162E-4f, a3 = 1.72f, a4 = 0.07342278489f,
                  a5 = 0.04975858870f, a6 = 0.6537154300f, a7 = 1.15E-6f, a8 = 1.5108E-5f,
                  a9 = 0.14188f, a10 = 7.002753165f, a11 = 2.995284926E-4f, a12 = 0.204f;
  constexpr float T0 = 273.15f, Tc = 647.3f, pc = 22.12f, vc = 0.00317f, eps = 1.0E-6f,
                  m5_17 = -0.294117647f;
  auto st = [](ext x) { return static_cast<Single>(x); };

  const Single theta = st((L(T) + L(T0)) / L(Tc));
  const Single beta = st(L(P) / L(pc));
  const Single beta2 = st(L(beta) * L(beta));
  const Single beta3 = st(L(beta) * L(beta2));
  const Single theta2 = st(L(theta) * L(theta));
  const Single theta6 = st((L(theta2) * L(theta2)) * L(theta2));
  const Single theta11 = st(((L(theta6) * L(theta2)) * L(theta2)) * L(theta));
  const Single theta18 = st((L(theta6) * L(theta6)) * L(theta6));
  const Single theta19 = st(L(theta18) * L(theta));
  const Single theta20 = st(L(theta19) * L(theta));

  Single W = 0;
  if (L(theta) < L(a6)) {
    Single u = st(L(a6) - L(theta));
    u = st(std::log(L(u)) * L(10.0f));
    W = st(std::exp(L(u)));
  } else if (opt.power_above_a6 && L(theta) > L(a6)) {
    Single u = st(L(theta) - L(a6));
    u = st(std::log(L(u)) * L(10.0f));
    W = st(std::exp(L(u)));
  }

  Single u = st(std::log(L(a10) + L(beta)) * L(4.0f));
  const Single B4 = st(std::exp(L(u)));
  const Single Y = st((L(1.0f) - L(a1) * L(theta2)) - L(a2) / L(theta6));
  const Single D0 = st(((L(a3) * L(Y)) * L(Y) - (L(a4) * L(theta)) * L(2.0f)) + (L(a5) * L(beta)) * L(2.0f));
  Single D = D0;
  if (L(D) < L(eps)) D = -D;
  if (L(D) < 0) D = -D;  // the size of a radicand that lay between 0 and eps
  const Single Z = st(std::sqrt(L(D)) + L(Y));
  u = st(std::log(L(Z)) * L(m5_17));
  const Single ZP = st(std::exp(L(u)));

  const Single chi1 = st((L(A11) * L(a5)) * L(ZP));
  const Single chi2 = st((((L(A16) / (L(a7) + L(theta19)) + L(A13) * L(theta)) + L(A14) * L(theta2)) +
                          L(A15) * L(W)) + L(A12));
  const ext q = L(1.0f) / (L(a8) + L(theta11));
  const Single chi3 = st((((L(A18) * L(beta)) * L(2.0f) + (L(A19) * L(beta2)) * L(3.0f)) + L(A17)) * -q);
  const Single chi4 = st(-((((L(a11) - L(3.0f) / L(B4)) * (L(a9) + L(theta2))) * L(A20)) * L(theta18)));
  const Single chi5 = st((((L(a12) - L(theta)) * L(A21)) * L(beta2)) * L(3.0f) +
                         ((L(A22) / L(theta20)) * L(beta3)) * L(4.0f));
  const Single chi = st((((L(chi1) + L(chi2)) + L(chi3)) + L(chi4)) + L(chi5));

  Liquid out{};
  out.V1 = static_cast<float>(L(chi) * L(vc));
  out.chi = static_cast<double>(chi);
  out.theta = static_cast<double>(theta);
  out.W = static_cast<double>(W);
  out.D = static_cast<double>(D0);
  out.Z = static_cast<double>(Z);
  return out;
}

// ---------------------------------------------------------------- STVL68 --

struct Vapour {
  float V2;
  double Chi;
  double Term4;
};

// Single: width of Theta, Theta2, Beta, X, BetaL, BetaBL, the powers of X and
// of beta and the reciprocal powers; the terms and Chi are double.
template <class Single = float>
Vapour stvl68(float T, float P) {
  constexpr double T0 = 273.15, Tc = 647.3, pc = 22.12, vc = 0.00317;
  constexpr double L0 = 15.74373327, L1 = -34.17061978, L2 = 19.31380707, I1 = 4.260321148,
                   b = 0.7633333333;
  constexpr double B11 = 0.06670375918, B12 = 1.388983801, B21 = 0.08390104328, B22 = 0.02614670893,
                   B23 = -0.03373439453, B31 = 0.4520918904, B32 = 0.1069036614, B41 = -0.5975336707,
                   B42 = -0.08847535804, B51 = 0.5958051609, B52 = -0.5159303373, B53 = 0.2075021122,
                   B61 = 0.1190610271, B62 = -0.09867174132, b61 = 0.4006073948, B71 = 0.1683998803,
                   B72 = -0.05809438001, b71 = 0.08636081627, B81 = 0.006552390126,
                   B82 = 0.0005710218649, b81 = -0.8532322921, b82 = 0.3460208861, B90 = 193.6587558,
                   B91 = -1388.522425, B92 = 4126.607219, B93 = -6508.211677, B94 = 5745.984054,
                   B95 = -2693.088365, B96 = 523.5718623;
  auto st = [](ext x) { return static_cast<Single>(x); };
  auto dbl = [](ext x) { return static_cast<double>(x); };

  const Single Theta = st((L(T) + L(T0)) / L(Tc));
  const Single Theta2 = st(L(Theta) * L(Theta));
  const Single Beta = st(L(P) / L(pc));
  const Single X = st(std::exp((L(1.0) - L(Theta)) * L(b)));
  const Single BetaL = st(((L(L1) * L(Theta)) + (L(L2) * L(Theta2))) + L(L0));
  const Single BetaBL = st(L(Beta) / L(BetaL));
  const double Term1 = dbl((L(Theta) * L(I1)) / L(Beta));

  const Single X2 = st(L(X) * L(X));
  const Single X3 = st(L(X2) * L(X));
  const Single X4 = st(L(X2) * L(X2));
  const Single X5 = st(L(X2) * L(X3));
  const Single X6 = st(L(X3) * L(X3));
  const Single X10 = st((L(X4) * L(X4)) * L(X2));
  const Single X11 = st(L(X10) * L(X));
  const Single X12 = st(L(X10) * L(X2));
  const Single X13 = st(L(X10) * L(X3));
  const Single X14 = st(L(X10) * L(X4));
  const Single X18 = st(L(X14) * L(X4));
  const Single X19 = st(L(X18) * L(X));
  const Single X24 = st(L(X12) * L(X12));
  const Single X25 = st(L(X24) * L(X));
  const Single X27 = st(L(X25) * L(X2));
  const Single X28 = st(L(X14) * L(X14));
  const Single X32 = st(L(X28) * L(X4));
  const Single X54 = st((L(X25) * L(X25)) * L(X4));

  const Single Beta2 = st(L(Beta) * L(Beta));
  const Single Beta3 = st(L(Beta) * L(Beta2));
  const Single Beta4 = st(L(Beta2) * L(Beta2));

  const ext A1 = (L(B11) * L(X13)) + (L(B12) * L(X3));
  const ext A2 = ((((L(B21) * L(X18)) + (L(B22) * L(X2))) + (L(B23) * L(X))) * L(Beta)) * 2;
  const ext A3 = (((L(B31) * L(X18)) + (L(B32) * L(X10))) * L(Beta2)) * 3;
  const ext A4 = (((L(B41) * L(X25)) + (L(B42) * L(X14))) * L(Beta3)) * 4;
  const ext A5 = ((((L(B51) * L(X32)) + (L(B52) * L(X28))) + (L(B53) * L(X24))) * L(Beta4)) * 5;
  const double Term2 = dbl((((A2 + A5) + A3) + A4) + A1);

  const Single BetaInv4 = st(1 / L(Beta4));
  const Single BetaInv5 = st(1 / (L(Beta2) * L(Beta3)));
  const ext P6 = L(Beta4) * L(Beta2);
  const Single BetaInv6 = st(1 / P6);
  const Single BetaInv7 = st(1 / (L(Beta) * P6));

  const ext D6 = (L(b61) * L(X14)) + L(BetaInv4);
  const ext D7 = (L(b71) * L(X19)) + L(BetaInv5);
  const ext D8 = L(BetaInv6) + ((L(b81) * L(X54)) + (L(b82) * L(X27)));
  const ext Q6 = ((((L(B61) * L(X12)) + (L(B62) * L(X11))) * L(BetaInv5)) * 4) / (D6 * D6);
  const ext Q7 = ((((L(B71) * L(X24)) + (L(B72) * L(X18))) * L(BetaInv6)) * 5) / (D7 * D7);
  const ext Q8 = ((((L(B81) * L(X24)) + (L(B82) * L(X14))) * L(BetaInv7)) * 6) / (D8 * D8);
  const double Term3 = dbl((Q8 + Q6) + Q7);

  double Term41 = dbl(std::log(L(BetaBL)) * 10);
  Term41 = dbl(std::exp(L(Term41)));
  Term41 = dbl(11 * L(Term41));
  const double Term42 = dbl(((((((L(B91) * L(X)) + (L(B92) * L(X2))) + (L(B93) * L(X3))) + (L(B94) * L(X4))) +
                              (L(B95) * L(X5))) + (L(B96) * L(X6))) + L(B90));
  const double Term4 = dbl(L(Term41) * L(Term42));
  const double Chi = dbl(((L(Term1) - L(Term2)) - L(Term3)) + L(Term4));

  Vapour out{};
  out.V2 = static_cast<float>(L(Chi) * L(vc));
  out.Chi = Chi;
  out.Term4 = Term4;
  return out;
}

}  // namespace model
