// SPDX-License-Identifier: MIT
// The properties as values (<steam/saturation.h>): the bits of the routines
// and of the table's row, and what each gives outside its range, as its
// header says.
#include <steam/saturation.h>

#include "support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

using steam_test::describe_all;
using steam_test::faults;
using steam_test::hex;
using steam_test::same_bits;

class Properties : public steam_test::FaultRecorder {};

// Every tenth row of the finest table up to 1,180 deg C, and off the
// saturation line at a tenth and ten times its pressure.
TEST_F(Properties, TheRoutinesAndTheTablesRowBitForBit) {
  int checked = 0;
  for (int i = 1; steam_test::row_temperature(i, 0.01f) <= 1180.0f; i += 10) {
    const float T = steam_test::row_temperature(i, 0.01f);
    const steam::table_row r = steam::table_row_at(T);
    const steam::saturation_pressure_values p = steam::saturation_pressure(T);
    ASSERT_TRUE(same_bits(r.PBAR, p.bar)) << "T = " << hex(T);
    ASSERT_TRUE(same_bits(r.PMPA, p.MPa)) << "T = " << hex(T);
    ASSERT_TRUE(same_bits(r.PKGM2, p.kgf_per_m2)) << "T = " << hex(T);
    ASSERT_TRUE(same_bits(r.V1, steam::liquid_volume(T, p.MPa))) << "T = " << hex(T);
    ASSERT_TRUE(same_bits(r.V2, steam::vapour_volume(T, p.MPa))) << "T = " << hex(T);
    ASSERT_TRUE(same_bits(r.RHOV, steam::density(r.V2))) << "T = " << hex(T);
    if (T < 800.0f) {
      for (const float P : {p.MPa * 0.1f, p.MPa * 10.0f}) {
        float V1 = 0, V2 = 0;
        steam::STVRG1(T, P, V1);
        steam::STVL68(T, P, V2);
        ASSERT_TRUE(same_bits(V1, steam::liquid_volume(T, P))) << "T = " << hex(T) << ", P = " << hex(P);
        ASSERT_TRUE(same_bits(V2, steam::vapour_volume(T, P))) << "T = " << hex(T) << ", P = " << hex(P);
      }
    }
    ++checked;
  }
  EXPECT_EQ(checked, 11800);
}

// Outside the ranges: the faults the header names, with their positions
// (none in SATPRS and the density), and the IEEE results after them.
TEST_F(Properties, OutsideTheirRangesAsDocumented) {
  struct fault_case {
    const char* what;
    float (*compute)();
    const char* first_fault;
    bool finite;
  };
  const fault_case cases[] = {
      {"v2 at zero pressure", [] { return steam::vapour_volume(100.0f, 0.0f); }, "floating-point 3 at STVL68(7)", false},
      {"v2 at 1E-5 MPa", [] { return steam::vapour_volume(100.0f, 1.0E-5f); }, "floating-point 4 at STVL68(33)", false},
      {"v2 at -0.1 MPa", [] { return steam::vapour_volume(100.0f, -0.1f); }, "math-function \"log\" 1 at STVL68(35)", false},
      {"v2 at 6.93E-5 MPa", [] { return steam::vapour_volume(100.0f, 6.93E-5f); }, nullptr, true},
      {"v1 at 500 C and 20 MPa", [] { return steam::liquid_volume(500.0f, 20.0f); }, "math-function \"log\" 1 at STVRG1(23)", false},
      {"kgf/m2 at 2672 C", [] { return steam::saturation_pressure(2672.0f).kgf_per_m2; }, "floating-point 4 at <none>(0)", false},
      {"pressure at 2671 C", [] { return steam::saturation_pressure(2671.0f).kgf_per_m2; }, nullptr, true},
      {"density of 0", [] { return steam::density(0.0f); }, "floating-point 3 at <none>(0)", false},
      {"density of 1E-39", [] { return steam::density(1.0E-39f); }, "floating-point 4 at <none>(0)", false},
      {"density of FLT_MIN", [] { return steam::density(FLT_MIN); }, nullptr, true},
  };
  for (const fault_case& c : cases) {
    faults().clear();
    steam::record_position("BEFORE", 1);
    const float v = c.compute();
    if (c.first_fault == nullptr) {
      EXPECT_TRUE(faults().empty()) << c.what << describe_all();
    } else {
      ASSERT_FALSE(faults().empty()) << c.what;
      EXPECT_EQ(steam_test::describe(faults().front()), c.first_fault) << c.what;
    }
    EXPECT_EQ(std::isfinite(v), c.finite) << c.what << ": " << hex(v);
  }
}

}  // namespace
