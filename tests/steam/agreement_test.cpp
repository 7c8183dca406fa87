// SPDX-License-Identifier: MIT
// The routines against the plain transcription of model.h, bit for bit, over
// whole tables and off the saturation line; and the same results whatever
// was computed before.
#include "model.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using model::L;
using steam_test::faults;
using steam_test::hex;
using steam_test::row;
using steam_test::row_temperature;
using steam_test::same_bits;
using steam_test::table_row;

class Agreement : public steam_test::FaultRecorder {};

// Every row of the finest table up to the last row before V2 overflows,
// each value of the library's row against the model's routines in turn.
TEST_F(Agreement, WholeTableWithFinestStep) {
  int checked = 0;
  for (int i = 1; row_temperature(i, 0.01f) <= 1180.0f; ++i) {
    const float T = row_temperature(i, 0.01f);
    const row r = table_row(T);
    const model::Saturation s = model::satprs(T);
    ASSERT_TRUE(same_bits(s.PBAR, r.PBAR)) << "PBAR at T = " << hex(T);
    ASSERT_TRUE(same_bits(s.PMPA, r.PMPA)) << "PMPA at T = " << hex(T);
    ASSERT_TRUE(same_bits(s.PKGM2, r.PKGM2)) << "PKGM2 at T = " << hex(T);
    ASSERT_TRUE(same_bits(model::stvrg1(T, r.PMPA).V1, r.V1)) << "V1 at T = " << hex(T);
    ASSERT_TRUE(same_bits(model::stvl68(T, r.PMPA).V2, r.V2)) << "V2 at T = " << hex(T);
    ASSERT_TRUE(same_bits(static_cast<float>(1.0L / L(r.V2)), r.RHOV)) << "RHOV at T = " << hex(T);
    ++checked;
  }
  EXPECT_EQ(checked, 118000);
  EXPECT_TRUE(faults().empty()) << steam_test::describe_all();
}

// Pressures off the saturation line, where other terms weigh; inputs that
// fault are left out (the model does not detect faults).
TEST_F(Agreement, OffSaturationLine) {
  int checked = 0;
  for (int i = 1; i <= 800; ++i) {
    const float T = static_cast<float>(i);
    const float Psat = table_row(T).PMPA;
    for (const long double factor : {0.01L, 0.5L, 0.9L, 1.1L, 2.0L, 10.0L}) {
      const float P = static_cast<float>(L(Psat) * factor);
      faults().clear();
      float V1 = 0, V2 = 0;
      steam::STVRG1(T, P, V1);
      if (faults().empty()) {
        ASSERT_TRUE(same_bits(model::stvrg1(T, P).V1, V1)) << "T = " << T << ", P = " << hex(P);
        ++checked;
      }
      faults().clear();
      steam::STVL68(T, P, V2);
      if (faults().empty()) {
        ASSERT_TRUE(same_bits(model::stvl68(T, P).V2, V2)) << "T = " << T << ", P = " << hex(P);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 9000);
}

// Two calls with the same arguments give the same bits, with other calls,
// faulting ones included, in between.
TEST_F(Agreement, SameArgumentsSameBits) {
  const float temperatures[] = {0.01f, 100.0f, 224.0f, 350.0f, 370.0f, 374.15f, 1163.5f};
  std::vector<row> first;
  for (const float T : temperatures) first.push_back(table_row(T));
  float V = 0;
  steam::STVL68(100.0f, 0.0f, V);
  steam::STVRG1(20.0f, -200.0f, V);
  for (int i = 1; i <= 500; ++i) (void)table_row(row_temperature(i, 1.7f));
  for (std::size_t k = std::size(temperatures); k-- > 0;) {
    const row again = table_row(temperatures[k]);
    EXPECT_TRUE(same_bits(first[k].PBAR, again.PBAR)) << "T = " << temperatures[k];
    EXPECT_TRUE(same_bits(first[k].PMPA, again.PMPA)) << "T = " << temperatures[k];
    EXPECT_TRUE(same_bits(first[k].PKGM2, again.PKGM2)) << "T = " << temperatures[k];
    EXPECT_TRUE(same_bits(first[k].V1, again.V1)) << "T = " << temperatures[k];
    EXPECT_TRUE(same_bits(first[k].V2, again.V2)) << "T = " << temperatures[k];
    EXPECT_TRUE(same_bits(first[k].RHOV, again.RHOV)) << "T = " << temperatures[k];
  }
}

}  // namespace
