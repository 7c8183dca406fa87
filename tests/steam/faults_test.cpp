// SPDX-License-Identifier: MIT
// Arithmetic faults: what is reported, and at which position.
#include "model.h"
#include "support.h"

#include "arith.h"
#if !VAPTAB_SOFT_EXTENDED
#include "arith_unchecked.h"
#endif

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using model::L;
using steam::fault_kind;
using steam_test::describe_all;
using steam_test::faults;
using steam_test::hex;
using steam_test::row_temperature;
using steam_test::saturation_MPa;

constexpr fault_kind fp = fault_kind::floating_point;
constexpr fault_kind math = fault_kind::math_function;

struct Expected {
  fault_kind kind;
  int number;
  const char* function;  // "" for floating-point faults
  const char* module;
  int statement;
};

::testing::AssertionResult first_fault_is(const Expected& e) {
  if (faults().empty()) return ::testing::AssertionFailure() << "no fault reported";
  const steam_test::recorded_fault& f = faults().front();
  if (f.kind == e.kind && f.number == e.number && f.function == e.function && f.module == e.module &&
      f.statement == e.statement)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "faults reported:" << describe_all();
}

class Faults : public steam_test::FaultRecorder {};

// STVL68 statements: 7 Term1, 28 Beta4, 30 to 33 BetaInv4 to BetaInv7,
// 35 the logarithm of BetaBL.
TEST_F(Faults, VapourVolumeAtImpossiblePressures) {
  struct Case {
    float T, P;
    Expected first;
  };
  const Case cases[] = {
      {100, 0.0f, {fp, 3, "", "STVL68", 7}},        // divide by 0 in Term1
      {100, 1.0E-5f, {fp, 4, "", "STVL68", 33}},    // BetaInv7 beyond the single range
      {100, -1.0E-5f, {fp, 4, "", "STVL68", 33}},   // the size counts, not the sign
      {100, 6.9E-5f, {fp, 4, "", "STVL68", 33}},    // just below the bound
      {100, 1.0E-6f, {fp, 4, "", "STVL68", 32}},    // then BetaInv6
      {100, 1.0E-7f, {fp, 4, "", "STVL68", 31}},    // then BetaInv5
      {100, 1.0E-9f, {fp, 4, "", "STVL68", 30}},    // then BetaInv4
      {100, 1.0E-10f, {fp, 3, "", "STVL68", 30}},   // Beta4 underflowed to zero
      {100, -0.1f, {math, 1, "log", "STVL68", 35}}, // DOMAIN: negative BetaBL
      {100, 1.0E11f, {fp, 4, "", "STVL68", 28}},    // Beta4 beyond the single range
  };
  for (const Case& c : cases) {
    faults().clear();
    float V2 = 0;
    steam::STVL68(c.T, c.P, V2);
    EXPECT_TRUE(first_fault_is(c.first)) << "T = " << c.T << ", P = " << hex(c.P);
  }
}

// The pressure whose reduced value is exactly -a10, so that the sum
// a10 + beta that goes to the logarithm is zero.
float pressure_cancelling_a10() {
  constexpr float a10 = 7.002753165f, pc = 22.12f;
  auto beta = [](float P) { return static_cast<float>(L(P) / L(pc)); };
  float down = static_cast<float>(-L(a10) * L(pc)), up = down;
  for (int step = 0; step < 64; ++step) {
    if (beta(down) == -a10) return down;
    if (beta(up) == -a10) return up;
    down = std::nextafter(down, -HUGE_VALF);
    up = std::nextafter(up, HUGE_VALF);
  }
  return NAN;
}

// STVRG1 statements: 16 the logarithm of a10 + beta, 23 that of Z.
TEST_F(Faults, LiquidVolumeLogarithms) {
  const float P0 = pressure_cancelling_a10();
  ASSERT_FALSE(std::isnan(P0));
  struct Case {
    float T, P;
    Expected first;
  };
  const Case cases[] = {
      {20, -200.0f, {math, 1, "log", "STVRG1", 16}},  // DOMAIN: a10 + beta < 0
      {20, P0, {math, 2, "log", "STVRG1", 16}},       // SING: a10 + beta = 0
      {500, 20.0f, {math, 1, "log", "STVRG1", 23}},   // DOMAIN: Z < 0 far below saturation
  };
  for (const Case& c : cases) {
    faults().clear();
    float V1 = 0;
    steam::STVRG1(c.T, c.P, V1);
    EXPECT_TRUE(first_fault_is(c.first)) << "T = " << c.T << ", P = " << hex(c.P);
  }
}

// Far above the critical point the extrapolated saturation pressure takes
// the results beyond the single range. With the table's temperature steps
// of 1 and 10, the first rows that fault, and nothing faults before them.
TEST_F(Faults, FirstOverflowingTableRows) {
  struct Case {
    bool vapour;  // STVL68, else STVRG1
    float pitch;
    float first_faulting;
    Expected first;
  };
  const Case cases[] = {
      {true, 1.0f, 1181.0f, {fp, 4, "", "STVL68", 41}},   // the store of V2
      {true, 10.0f, 1190.0f, {fp, 4, "", "STVL68", 41}},
      {false, 1.0f, 1537.0f, {fp, 4, "", "STVRG1", 17}},  // B4 = (a10 + beta)^4
      {false, 10.0f, 1540.0f, {fp, 4, "", "STVRG1", 17}},
  };
  for (const Case& c : cases) {
    faults().clear();
    float T = 0;
    for (int i = 1; faults().empty() && T < 2000.0f; ++i) {
      T = row_temperature(i, c.pitch);
      const float P = saturation_MPa(T);
      ASSERT_TRUE(faults().empty()) << "SATPRS at T = " << T << describe_all();
      float V = 0;
      if (c.vapour) steam::STVL68(T, P, V);
      else steam::STVRG1(T, P, V);
    }
    EXPECT_EQ(T, c.first_faulting) << (c.vapour ? "STVL68" : "STVRG1") << ", pitch " << c.pitch;
    EXPECT_TRUE(first_fault_is(c.first)) << "T = " << T;
  }
}

// SATPRS numbers no statements: its fault has no position, not even one
// left from before the call; the caller places it.
TEST_F(Faults, SaturationPressureFaultHasNoPosition) {
  float PBAR = 0, PMPA = 0, PKGM2 = 0;
  steam::record_position("BEFORE", 12);
  steam::SATPRS(2671.0f, PBAR, PMPA, PKGM2);
  EXPECT_TRUE(faults().empty()) << describe_all();
  steam::SATPRS(2672.0f, PBAR, PMPA, PKGM2);  // PKGM2 beyond the single range
  EXPECT_TRUE(first_fault_is({fp, 4, "", "", 0}));
  EXPECT_EQ(faults().size(), 1u) << describe_all();
  EXPECT_TRUE(std::isfinite(PMPA));
}

TEST_F(Faults, PositionAfterCalls) {
  float PBAR = 0, PMPA = 0, PKGM2 = 0, V = 0;
  steam::record_position("BEFORE", 3);
  steam::SATPRS(100.0f, PBAR, PMPA, PKGM2);
  EXPECT_EQ(steam::recorded_position().module, nullptr);
  steam::STVRG1(100.0f, PMPA, V);
  EXPECT_STREQ(steam::recorded_position().module, "STVRG1");
  EXPECT_EQ(steam::recorded_position().statement, 31);  // the store of V1, its last statement
  steam::STVL68(100.0f, PMPA, V);
  EXPECT_STREQ(steam::recorded_position().module, "STVL68");
  EXPECT_EQ(steam::recorded_position().statement, 41);  // the store of V2
}

// A handler that ends the computation: the output argument is written only
// by the last statement, so it keeps what the caller had.
struct stopped {
  steam_test::recorded_fault fault;
};
void throwing_handler(const steam::fault& f) {
  steam_test::record_fault(f);
  throw stopped{faults().back()};
}

TEST_F(Faults, HandlerThatThrowsEndsRoutineBeforeItsResult) {
  steam::set_fault_handler(steam::plain_fault_handler<throwing_handler>());
  float V2 = 123.0f;
  EXPECT_THROW(steam::STVL68(100.0f, 0.0f, V2), stopped);
  EXPECT_EQ(V2, 123.0f);
  EXPECT_TRUE(first_fault_is({fp, 3, "", "STVL68", 7}));
  EXPECT_EQ(faults().size(), 1u);
}

// The arithmetic layer itself, for the faults the routines cannot reach: the
// square root never sees a negative radicand after the guard of STVRG1.
TEST_F(Faults, ArithmeticLayer) {
  using steam::real10;
  struct Case {
    const char* what;
    void (*run)();
    bool faults;
    Expected first;
  };
  const Case cases[] = {
      {"sqrt(-1)", [] { (void)steam::sqrt(real10(-1.0L)); }, true, {math, 1, "sqrt", "TEST", 1}},
      {"sqrt(-0)", [] { (void)steam::sqrt(real10(-0.0L)); }, false, {}},
      {"ln(-1)", [] { (void)steam::ln(real10(-1.0L)); }, true, {math, 1, "log", "TEST", 1}},
      {"ln(0)", [] { (void)steam::ln(real10(0.0L)); }, true, {math, 2, "log", "TEST", 1}},
      {"ln(-0)", [] { (void)steam::ln(real10(-0.0L)); }, true, {math, 2, "log", "TEST", 1}},
      {"exp(12000)", [] { (void)steam::exp(real10(12000.0L)); }, true, {math, 3, "exp", "TEST", 1}},
      {"exp(-12000)", [] { (void)steam::exp(real10(-12000.0L)); }, false, {}},
      {"1/0", [] { (void)(real10(1.0L) / real10(0.0L)); }, true, {fp, 3, "", "TEST", 1}},
      {"0/0", [] { (void)(real10(0.0L) / real10(0.0L)); }, true, {fp, 1, "", "TEST", 1}},
      {"inf-inf", [] { (void)(real10(HUGE_VALL) - real10(HUGE_VALL)); }, true, {fp, 1, "", "TEST", 1}},
      {"big*big", [] { (void)(real10(1.0E4000L) * real10(1.0E4000L)); }, true, {fp, 4, "", "TEST", 1}},
      {"inf*2", [] { (void)(real10(HUGE_VALL) * real10(2.0L)); }, false, {}},
      {"single 1E39", [] { (void)steam::store_single(real10(1.0E39L)); }, true, {fp, 4, "", "TEST", 1}},
      {"single 1E-50", [] { (void)steam::store_single(real10(1.0E-50L)); }, false, {}},
      {"double 1E309", [] { (void)steam::store_double(real10(1.0E309L)); }, true, {fp, 4, "", "TEST", 1}},
      {"single inf", [] { (void)steam::store_single(real10(HUGE_VALL)); }, false, {}},
  };
  for (const Case& c : cases) {
    faults().clear();
    steam::record_position("TEST", 1);
    c.run();
    if (c.faults) {
      EXPECT_TRUE(first_fault_is(c.first)) << c.what;
      EXPECT_EQ(faults().size(), 1u) << c.what << describe_all();
    } else {
      EXPECT_TRUE(faults().empty()) << c.what << describe_all();
    }
  }
}

#if !VAPTAB_SOFT_EXTENDED
// The x87 arithmetic's two forms differ in their fault tests alone: each
// operation of the form without them gives the checked form's bits, reports
// nothing, and raises the IEEE flag of the fault the checked form reports.
// A value the compiler cannot fold, so that each operation runs, and raises
// its flags, when the test does.
long double opaque(long double x) {
  volatile long double v = x;
  return v;
}

template <class Real4, class Real10>
Real10 evaluate(int which) {
  using steam::exp;
  using steam::ln;
  using steam::sqrt;
  switch (which) {
    case 0: return sqrt(Real10(opaque(-1.0L)));
    case 1: return ln(Real10(opaque(-1.0L)));
    case 2: return ln(Real10(opaque(0.0L)));
    case 3: return exp(Real10(opaque(12000.0L)));
    case 4: return Real10(opaque(1.0L)) / Real10(opaque(0.0L));
    case 5: return Real10(opaque(0.0L)) / Real10(opaque(0.0L));
    case 6: return Real10(opaque(1.0E4000L)) * Real10(opaque(1.0E4000L));
    case 7: return Real10(steam::store_single(Real10(opaque(1.0E39L))));
    case 8: return Real10(steam::store_double(Real10(opaque(1.0E309L))));
    case 9: return (Real4{0.1f} + Real10(opaque(0.2L))) * Real4{3.0f} - Real10(steam::store_single(Real4{1.0f} / Real4{3.0f}));
    case 10: return exp(ln(Real4{2.5f}) * Real4{0.5f});
    default: return Real10(opaque(0.0L));
  }
}

TEST_F(Faults, TheFormWithoutTestsGivesTheSameBitsAndOnlyRaisesFlags) {
  const int flag_of[] = {FE_INVALID, FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW, FE_DIVBYZERO, FE_INVALID,
                         FE_OVERFLOW, FE_OVERFLOW, FE_OVERFLOW, 0, 0};
  for (int which = 0; which < 11; ++which) {
    faults().clear();
    const long double checked = evaluate<steam::real4, steam::real10>(which).value();
    const bool reported = !faults().empty();
    faults().clear();
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double unchecked = evaluate<steam::unchecked::real4, steam::unchecked::real10>(which).value();
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(faults().empty()) << "case " << which << describe_all();
    EXPECT_EQ(reported, flag_of[which] != 0) << "case " << which;
    EXPECT_EQ(raised, flag_of[which]) << "case " << which;
    EXPECT_EQ(std::memcmp(&checked, &unchecked, 10), 0) << "case " << which;
  }
}
#endif

}  // namespace
