// SPDX-License-Identifier: MIT
// STVRG1: specific volume of the saturated liquid.
#include "model.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using model::L;
using steam_test::faults;
using steam_test::hex;
using steam_test::row_temperature;
using steam_test::same_bits;
using steam_test::saturation_MPa;

constexpr float a6 = 0.6537154300f;

float stvrg1(float T, float P) {
  float V1 = 0;
  steam::STVRG1(T, P, V1);
  return V1;
}

// The first n significant digits of x as printed in the table's 8-decimal field.
std::string significant(float x, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.8f", static_cast<double>(x));
  std::string digits;
  for (const char* c = buf; *c != '\0' && static_cast<int>(digits.size()) < n; ++c) {
    if (*c < '0' || *c > '9' || (digits.empty() && *c == '0')) continue;
    digits += *c;
  }
  return digits;
}

class STVRG1 : public steam_test::FaultRecorder {};

TEST_F(STVRG1, TriplePointGivesLiquidVolumeAndSmallW) {
  const float T = 0.01f, P = saturation_MPa(T);
  const model::Liquid m = model::stvrg1(T, P);
  const float V1 = stvrg1(T, P);
  EXPECT_NEAR(V1, 0.001f, 0.000001f);
  EXPECT_TRUE(same_bits(m.V1, V1));
  // Below a6 the power goes through the logarithm and is of the order 1E-7.
  EXPECT_GT(m.W, 1.0E-7);
  EXPECT_LT(m.W, 1.0E-6);
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

TEST_F(STVRG1, At150ThetaEqualsA6AndPowerIsDropped) {
  const float T = 150.0f, P = saturation_MPa(T);
  const model::Liquid m = model::stvrg1(T, P);
  ASSERT_EQ(m.theta, static_cast<double>(a6)) << hex(m.theta);
  EXPECT_EQ(m.W, 0.0);
  // Taking the logarithm of a6 - theta = 0 would be a SING error.
  EXPECT_TRUE(same_bits(m.V1, stvrg1(T, P)));
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

TEST_F(STVRG1, JustBelow150PowerUnderflowsSilently) {
  const float T = 149.99f, P = saturation_MPa(T);
  const model::Liquid m = model::stvrg1(T, P);
  ASSERT_LT(m.theta, static_cast<double>(a6));
  const long double power = std::pow(L(a6) - L(m.theta), 10.0L);
  EXPECT_GT(power, 0.0L);
  EXPECT_LT(power, L(FLT_TRUE_MIN) / 2) << "the power should be below the single range";
  EXPECT_EQ(m.W, 0.0);
  EXPECT_TRUE(same_bits(m.V1, stvrg1(T, P)));
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

TEST_F(STVRG1, At300PowerAboveA6WouldChangeFourthDigit) {
  const float T = 300.0f, P = saturation_MPa(T);
  model::LiquidOptions with_power;
  with_power.power_above_a6 = true;
  const model::Liquid dropped = model::stvrg1(T, P);
  const model::Liquid kept = model::stvrg1(T, P, with_power);
  const float V1 = stvrg1(T, P);
  EXPECT_TRUE(same_bits(dropped.V1, V1));
  EXPECT_EQ(significant(V1, 4), "1403");
  EXPECT_EQ(significant(kept.V1, 4), "1404") << hex(kept.V1);
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

TEST_F(STVRG1, SingleStoresDecideLastPrintedDigitAt224) {
  const float T = 224.0f, P = saturation_MPa(T);
  const float V1 = stvrg1(T, P);
  char single[32], dbl[32];
  std::snprintf(single, sizeof single, "%.8f", static_cast<double>(V1));
  std::snprintf(dbl, sizeof dbl, "%.8f", static_cast<double>(model::stvrg1<double>(T, P).V1));
  EXPECT_TRUE(same_bits(model::stvrg1<float>(T, P).V1, V1));
  EXPECT_STREQ(single, "0.00119729");
  EXPECT_STREQ(dbl, "0.00119728");
}

TEST_F(STVRG1, PressureEntersResult) {
  const float T = 20.0f, P = saturation_MPa(T);
  const float P10 = static_cast<float>(L(P) * 10);
  const float at_P = stvrg1(T, P), at_10P = stvrg1(T, P10);
  EXPECT_TRUE(same_bits(model::stvrg1(T, P10).V1, at_10P));
  EXPECT_FALSE(same_bits(at_P, at_10P));
  EXPECT_LT(at_10P, at_P) << "the liquid should be compressed by the higher pressure";
}

TEST_F(STVRG1, At370GuardReversesNegativeRadicand) {
  const float T = 370.0f, P = saturation_MPa(T);
  const model::Liquid m = model::stvrg1(T, P);
  ASSERT_LT(m.D, 0.0) << "the radicand at 370 should be negative before the guard";
  const float V1 = stvrg1(T, P);
  EXPECT_TRUE(std::isfinite(V1));
  EXPECT_TRUE(same_bits(m.V1, V1));
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

// The rows on which the guard acts, for the two coarse temperature steps.
TEST_F(STVRG1, GuardActsOnlyInBandAroundCriticalPoint) {
  struct Band {
    float pitch, first, last;
  };
  for (const Band& band : {Band{10.0f, 370.0f, 400.0f}, Band{1.0f, 365.0f, 406.0f}}) {
    for (int i = 1; row_temperature(i, band.pitch) <= 600.0f; ++i) {
      const float T = row_temperature(i, band.pitch);
      const model::Liquid m = model::stvrg1(T, saturation_MPa(T));
      const bool guarded = m.D < static_cast<double>(1.0E-6f);
      EXPECT_EQ(guarded, T >= band.first && T <= band.last)
          << "pitch " << band.pitch << ", T = " << T << ", D = " << m.D;
    }
  }
}

// No row of any temperature step has a radicand between 0 and 1E-6.
TEST_F(STVRG1, NoTableRowHasRadicandBelowThresholdButNotNegative) {
  for (const float pitch : {0.01f, 0.1f, 1.0f, 10.0f}) {
    for (int i = 1; row_temperature(i, pitch) <= 420.0f; ++i) {
      const float T = row_temperature(i, pitch);
      if (T < 350.0f) continue;
      const double D = model::stvrg1(T, saturation_MPa(T)).D;
      ASSERT_FALSE(D >= 0.0 && D < static_cast<double>(1.0E-6f)) << "pitch " << pitch << ", T = " << hex(T);
    }
  }
}

// A radicand between 0 and 1E-6 is still negative after the sign change;
// its size is used, so Z = Y + sqrt(D) there and V1 runs on smoothly from the
// rows with a negative radicand to those above the threshold.
TEST_F(STVRG1, RadicandBetweenZeroAndThresholdUsesItsSize) {
  const float T = 370.0f;
  // The pressure where the radicand changes sign, by bisection on the
  // model; its agreement with the routine is checked below at every point.
  float lo = 20.0f, hi = 24.0f;
  ASSERT_LT(model::stvrg1(T, lo).D, 0.0);
  ASSERT_GT(model::stvrg1(T, hi).D, 1.0E-6);
  while (std::nextafter(lo, hi) < hi) {
    const float mid = lo + (hi - lo) / 2;
    (model::stvrg1(T, mid).D < 0.0 ? lo : hi) = mid;
  }
  std::vector<float> band;  // every single pressure with 0 < D < 1E-6
  float P = hi;
  for (; model::stvrg1(T, P).D < static_cast<double>(1.0E-6f); P = std::nextafter(P, 100.0f))
    if (model::stvrg1(T, P).D > 0.0) band.push_back(P);
  const float below = lo, above = P;
  ASSERT_GT(band.size(), 50u);

  const float V1_below = stvrg1(T, below), V1_above = stvrg1(T, above);
  float previous = V1_below;
  for (const float p : band) {
    const float V1 = stvrg1(T, p);
    ASSERT_TRUE(same_bits(model::stvrg1(T, p).V1, V1)) << "P = " << hex(p);
    ASSERT_LT(V1, V1_below) << "P = " << hex(p);
    ASSERT_GT(V1, V1_above) << "P = " << hex(p);
    ASSERT_LE(V1, previous) << "P = " << hex(p);
    previous = V1;
  }
  // In the middle of the band sqrt(D) is about 7E-4, far from both ends.
  const float middle = stvrg1(T, band[band.size() / 2]);
  EXPECT_GT(V1_below - middle, 0.25f * (V1_below - V1_above));
  EXPECT_GT(middle - V1_above, 0.1f * (V1_below - V1_above));
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

// Stored results where a guard, a width or a rounding decides the bits,
// with the pressure of the table row, and the two row temperatures of the
// 0.01 table whose V1 lies closest to a rounding tie.
struct HardCase {
  float T, P, V1;
};
constexpr HardCase hard_cases[] = {
    {0x1.47ae14p-7f, 0x1.4077d8p-11f, 0x1.0633dcp-10f},  // 0.01, W through ln and exp
    {0x1.2bfae2p+7f, 0x1.e74a4ap-2f, 0x1.1df08p-10f},    // 149.99, W underflows
    {0x1.2cp+7f, 0x1.e76bbep-2f, 0x1.1df13ep-10f},       // 150, theta = a6
    {0x1.97947ap+7f, 0x1.ae9a2ep+0f, 0x1.30bb94p-10f},   // 203.79, near a tie
    {0x1.cp+7f, 0x1.405806p+1f, 0x1.39dc7p-10f},         // 224, single stores
    {0x1.2cp+8f, 0x1.12f756p+3f, 0x1.6ffa04p-10f},       // 300, W = 0 above a6
    {0x1.72p+8f, 0x1.50dd54p+4f, 0x1.011d6p-9f},         // 370, radicand reversed
    {0x1.507d7p+9f, 0x1.0388a4p+10f, -0x1.9ad6c8p-6f},   // 672.98, near a tie
};

TEST_F(STVRG1, HardCasesBitForBit) {
  for (const HardCase& c : hard_cases) {
    ASSERT_TRUE(same_bits(c.P, saturation_MPa(c.T))) << "pressure at T = " << hex(c.T);
    EXPECT_TRUE(same_bits(c.V1, stvrg1(c.T, c.P))) << "T = " << hex(c.T);
  }
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

}  // namespace
