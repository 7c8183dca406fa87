// SPDX-License-Identifier: MIT
// The table against the 1997 industrial formulation (IAPWS-IF97, IAPWS
// R7-97), whose values were computed with the iapws Python package (Debian:
// python3-iapws) and are kept in if97-saturation.csv. The 1967 and 1997 formulations
// differ slightly (the 1997 one also moved to the ITS-90 temperature scale);
// up to 300 deg C the relative differences stay below about 1.3E-3 for the
// pressure, 4.1E-4 for v1 and 1.5E-3 for v2. The tolerances sit just above
// those, so that a change of one unit in the fourth digit shows.
#include <steam/saturation.h>

#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Reference {
  double t, p, v1, v2;
};

std::vector<Reference> read_reference() {
  std::vector<Reference> rows;
  std::ifstream in(IF97_SATURATION_CSV);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 't') continue;  // comments and column names
    std::istringstream fields(line);
    Reference r{};
    char comma = 0;
    fields >> r.t >> comma >> r.p >> comma >> r.v1 >> comma >> r.v2;
    if (fields) rows.push_back(r);
  }
  return rows;
}

TEST(IF97Reference, SaturationLineUpTo300) {
  const std::vector<Reference> reference = read_reference();
  ASSERT_GE(reference.size(), 36u) << "reading " << IF97_SATURATION_CSV;
  double largest_p = 0, largest_v1 = 0, largest_v2 = 0;
  int compared = 0;
  for (const Reference& ref : reference) {
    if (ref.t > 300.0) continue;
    const steam_test::row r = steam_test::table_row(static_cast<float>(ref.t));
    const double dp = (r.PMPA - ref.p) / ref.p;
    const double dv1 = (r.V1 - ref.v1) / ref.v1;
    const double dv2 = (r.V2 - ref.v2) / ref.v2;
    EXPECT_LT(std::fabs(dp), 1.4E-3) << "pressure at " << ref.t << " C: " << r.PMPA << " against " << ref.p;
    EXPECT_LT(std::fabs(dv1), 4.5E-4) << "v1 at " << ref.t << " C: " << r.V1 << " against " << ref.v1;
    EXPECT_LT(std::fabs(dv2), 1.6E-3) << "v2 at " << ref.t << " C: " << r.V2 << " against " << ref.v2;
    largest_p = std::max(largest_p, std::fabs(dp));
    largest_v1 = std::max(largest_v1, std::fabs(dv1));
    largest_v2 = std::max(largest_v2, std::fabs(dv2));
    ++compared;
  }
  EXPECT_EQ(compared, 31);
  RecordProperty("largest_relative_difference_p", std::to_string(largest_p));
  RecordProperty("largest_relative_difference_v1", std::to_string(largest_v1));
  RecordProperty("largest_relative_difference_v2", std::to_string(largest_v2));
}

// The other way along the same line: at each reference pressure up to
// 300 deg C the saturation temperature lies within the temperature
// difference that the pressure tolerance above amounts to there, 1.4E-3 of
// the pressure over the slope of the table's own pressure (from 0.02 K at
// 0.01 deg C to 0.1 K at 300 deg C).
TEST(IF97Reference, SaturationTemperatureUpTo300) {
  const std::vector<Reference> reference = read_reference();
  ASSERT_GE(reference.size(), 36u) << "reading " << IF97_SATURATION_CSV;
  int compared = 0;
  double largest = 0;
  for (const Reference& ref : reference) {
    if (ref.t > 300.0) continue;
    const float p = static_cast<float>(ref.p);
    const std::optional<float> t = steam::saturation_temperature(p);
    ASSERT_TRUE(t.has_value()) << "no saturation temperature at " << ref.p << " MPa";
    const double below = std::max(0.01, ref.t - 0.5);
    const double slope = (steam_test::table_row(static_cast<float>(below + 1.0)).PMPA -
                          steam_test::table_row(static_cast<float>(below)).PMPA);  // MPa per K
    const double allowed = 1.4E-3 * ref.p / slope;
    EXPECT_LT(std::fabs(*t - ref.t), allowed)
        << "at " << ref.p << " MPa: " << *t << " C against " << ref.t << " C (allowed " << allowed << " K)";
    largest = std::max(largest, std::fabs(*t - ref.t) / allowed);
    ++compared;
  }
  EXPECT_EQ(compared, 31);
  RecordProperty("largest_difference_of_allowed", std::to_string(largest));
}

}  // namespace
