// SPDX-License-Identifier: MIT
// STVL68: specific volume of the saturated vapour.
#include "model.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using model::L;
using steam_test::faults;
using steam_test::hex;
using steam_test::same_bits;
using steam_test::saturation_MPa;

float stvl68(float T, float P) {
  float V2 = 0;
  steam::STVL68(T, P, V2);
  return V2;
}

class STVL68 : public steam_test::FaultRecorder {};

// Along the saturation line, and at the critical point of the formulation,
// which has no special case and gives about 5E-3 rather than the critical
// volume 0.00317.
TEST_F(STVL68, SaturatedVapourVolumes) {
  struct Case {
    float T, P;  // P < 0: the saturation pressure of T
    double expected, relative;
  };
  const Case cases[] = {
      {0.01f, -1, 206.0, 0.002},     {100.0f, -1, 1.673, 0.001},
      {200.0f, -1, 0.1272, 0.001},   {300.0f, -1, 0.02165, 0.001},
      {374.15f, 22.12f, 5.0E-3, 0.002},
  };
  for (const Case& c : cases) {
    const float P = c.P < 0 ? saturation_MPa(c.T) : c.P;
    const float V2 = stvl68(c.T, P);
    EXPECT_NEAR(V2, c.expected, c.expected * c.relative) << "T = " << c.T << ", P = " << P;
    EXPECT_TRUE(same_bits(model::stvl68(c.T, P).V2, V2)) << "T = " << c.T;
  }
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

TEST_F(STVL68, NoRangeCheckFarOutsideVapourRegion) {
  const float T = 500.0f, P = saturation_MPa(T);
  const float V2 = stvl68(T, P);
  EXPECT_LT(V2, 0.0f) << hex(V2);
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

// The single X, its powers and the other single intermediates show in the
// third digit of V2 near the critical point.
TEST_F(STVL68, SingleIntermediatesDecideThirdDigitAt350) {
  const float T = 350.0f, P = saturation_MPa(T);
  const float V2 = stvl68(T, P);
  const float all_double = model::stvl68<double>(T, P).V2;
  EXPECT_TRUE(same_bits(model::stvl68<float>(T, P).V2, V2));
  const double change = (static_cast<double>(all_double) - V2) / V2;
  EXPECT_GT(change, 0.0025) << hex(all_double) << " against " << hex(V2);
  EXPECT_LT(change, 0.0030) << hex(all_double) << " against " << hex(V2);
}

// Just above the pressure at which the reciprocal powers of beta leave the
// single range, the routine still gives a result, close to the ideal gas.
TEST_F(STVL68, LowPressureStillGivesResult) {
  const float T = 100.0f, P = 6.93E-5f;
  const float V2 = stvl68(T, P);
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
  const double ideal = 461.52 * 373.15 / (static_cast<double>(P) * 1.0E6);  // R T / p, m3/kg
  EXPECT_NEAR(V2, ideal, ideal * 1.0E-3);
  EXPECT_TRUE(same_bits(model::stvl68(T, P).V2, V2));
}

// The fourth term is negligible at low pressure but still formed, through
// the logarithm and the exponential.
TEST_F(STVL68, FourthTermNegligibleAtLowPressure) {
  const float T = 100.0f, P = saturation_MPa(T);
  const model::Vapour m = model::stvl68(T, P);
  EXPECT_GT(std::fabs(m.Term4), 1.0E-28);
  EXPECT_LT(std::fabs(m.Term4), 1.0E-24);
  EXPECT_TRUE(same_bits(m.V2, stvl68(T, P)));
}

// Stored results where the single intermediates or a rounding decide the
// bits, with the pressure of the table row; 155.75 and 1163.5 are rows of the
// 0.01 table whose V2 lies closest to a rounding tie.
struct HardCase {
  float T, P, V2;
};
constexpr HardCase hard_cases[] = {
    {0x1.47ae14p-7f, 0x1.4077d8p-11f, 0x1.9c536p+7f},    // 0.01
    {0x1.378p+7f, 0x1.1bad24p-1f, 0x1.5c468p-2f},        // 155.75
    {0x1.5ep+8f, 0x1.088fep+4f, 0x1.1f89bcp-7f},         // 350
    {0x1.762666p+8f, 0x1.61eb86p+4f, 0x1.47763ep-8f},    // 374.15, critical point
    {0x1.22ep+10f, 0x1.207cb6p+22f, 0x1.d89de2p+122f},   // 1163.5
};

TEST_F(STVL68, HardCasesBitForBit) {
  for (const HardCase& c : hard_cases) {
    ASSERT_TRUE(same_bits(c.P, saturation_MPa(c.T))) << "pressure at T = " << hex(c.T);
    EXPECT_TRUE(same_bits(c.V2, stvl68(c.T, c.P))) << "T = " << hex(c.T);
  }
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

}  // namespace
