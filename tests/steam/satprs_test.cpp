// SPDX-License-Identifier: MIT
// SATPRS: saturation pressure in bar, MPa and kgf/m2.
#include "model.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using model::L;
using steam_test::hex;
using steam_test::row_temperature;
using steam_test::same_bits;

struct Pressures {
  float PBAR, PMPA, PKGM2;
};
Pressures satprs(float T) {
  Pressures p{};
  steam::SATPRS(T, p.PBAR, p.PMPA, p.PKGM2);
  return p;
}

std::string fixed(float x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(x));
  return buf;
}

// PMPA and PKGM2 from the stored single PBAR, not from the unrounded pressure:
// bar times 0.1 (a product, not a division by ten), and bar divided by
// 0.980665 then times 10000, each rounded once to single.
float mpa_of(float pbar) { return static_cast<float>(L(pbar) * L(0.1f)); }
float kgm2_of(float pbar) { return static_cast<float>((L(pbar) / L(0.980665f)) * L(10000.0f)); }

TEST(SATPRS, CriticalTemperatureGivesCriticalPressure) {
  const float T = 374.15f;  // 647.3 - 273.15 with its two decimals
  ASSERT_EQ(L(T) + L(273.15f), L(647.3f)) << "T + T0 should be Tc exactly in single";
  const Pressures p = satprs(T);
  EXPECT_TRUE(same_bits(221.2f, p.PBAR));
  EXPECT_TRUE(same_bits(mpa_of(221.2f), p.PMPA));
  EXPECT_TRUE(same_bits(kgm2_of(221.2f), p.PKGM2));
}

TEST(SATPRS, MegapascalIsSingleProductWithOneTenth) {
  const Pressures p = satprs(100.0f);
  const float quotient = static_cast<float>(L(p.PBAR) / L(10.0f));
  EXPECT_TRUE(same_bits(mpa_of(p.PBAR), p.PMPA));
  // Dividing by ten gives one unit in the last place less at this temperature.
  EXPECT_TRUE(same_bits(std::nextafter(p.PMPA, 0.0f), quotient)) << "PBAR/10 = " << hex(quotient);
}

TEST(SATPRS, UnitsComeFromStoredBarValueAlongTable) {
  for (int i = 1; i <= 26000; ++i) {
    const float T = row_temperature(i, 0.1f);
    const Pressures p = satprs(T);
    ASSERT_TRUE(same_bits(mpa_of(p.PBAR), p.PMPA)) << "T = " << hex(T);
    ASSERT_TRUE(same_bits(kgm2_of(p.PBAR), p.PKGM2)) << "T = " << hex(T);
  }
}

// Single powers of y decide the last digit that the table shows for PKGM2
// (14 columns, 5 decimals).
TEST(SATPRS, SinglePowersDecideSeventhDigitAtTriplePoint) {
  const float T = 0.01f;
  const Pressures p = satprs(T);
  const model::Saturation single_powers = model::satprs<float>(T);
  const model::Saturation double_powers = model::satprs<double>(T);
  EXPECT_TRUE(same_bits(single_powers.PBAR, p.PBAR));
  EXPECT_TRUE(same_bits(single_powers.PMPA, p.PMPA));
  EXPECT_TRUE(same_bits(single_powers.PKGM2, p.PKGM2));
  EXPECT_EQ(fixed(p.PKGM2, 5), "62.32959");
  EXPECT_EQ(fixed(double_powers.PKGM2, 5), "62.32958") << hex(double_powers.PKGM2);
}

TEST(SATPRS, GoesOnAboveCriticalPoint) {
  const Pressures p = satprs(400.0f);
  EXPECT_NEAR(p.PBAR, 300.0f, 3.0f);
  EXPECT_GT(p.PBAR, 221.2f);
}

// Stored results at temperatures where a rounding decides the bits: theta = 1,
// the product with one tenth, the single powers, above the critical point,
// and the row temperatures of the 0.01 table whose PKGM2 lies closest to a
// rounding tie.
struct HardCase {
  float T, PBAR, PMPA, PKGM2;
};
constexpr HardCase hard_cases[] = {
    {0x1.47ae14p-7f, 0x1.9095cep-8f, 0x1.4077d8p-11f, 0x1.f2a2fep+5f},   // 0.01
    {0x1.9p+6f, 0x1.036486p+0f, 0x1.9f073ep-4f, 0x1.42e268p+13f},       // 100
    {0x1.762666p+8f, 0x1.ba6666p+7f, 0x1.61eb86p+4f, 0x1.1357e2p+21f},  // 374.15
    {0x1.9p+8f, 0x1.2c905cp+8f, 0x1.e0e6fap+4f, 0x1.762216p+21f},       // 400
    {0x1.08a3d6p+5f, 0x1.9dd092p-5f, 0x1.4b0d42p-8f, 0x1.018d6p+9f},    // 33.08 (row 3308)
    {0x1.9ba51ep+9f, 0x1.5208acp+16f, 0x1.0e6d56p+13f, 0x1.a4c652p+29f},  // 823.29 (row 82329)
};

TEST(SATPRS, HardCasesBitForBit) {
  for (const HardCase& c : hard_cases) {
    const Pressures p = satprs(c.T);
    EXPECT_TRUE(same_bits(c.PBAR, p.PBAR)) << "PBAR at T = " << hex(c.T);
    EXPECT_TRUE(same_bits(c.PMPA, p.PMPA)) << "PMPA at T = " << hex(c.T);
    EXPECT_TRUE(same_bits(c.PKGM2, p.PKGM2)) << "PKGM2 at T = " << hex(c.T);
  }
}

}  // namespace
