// SPDX-License-Identifier: MIT
// A table row that meets a fault is computed again statement by statement,
// so that each fault reaches the handler at the table's statement that
// called for it (21 SATPRS, 22 STVRG1, 23 STVL68, 24 the density) or, inside
// a volume routine, at that routine's own; and the row has the library's
// bits either way.
#include <gtest/gtest.h>

#include <steam/fault.h>
#include <steam/steam.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "reports/position.h"
#include "table/table.h"

namespace {

struct placing_log {
  std::vector<std::string> seen;
  void on_fault(const steam::fault& f) {
    const steam::position p = vaptab::position_of(f);
    seen.push_back(std::string(p.module != nullptr ? p.module : "-") + "(" + std::to_string(p.statement) + ")");
  }
};

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

TEST(TableRowValues, FaultsArePlacedAtTheTablesStatements) {
  struct fault_case {
    std::int32_t IROW;
    float PITCH;
    std::vector<std::string> places;
  };
  const fault_case cases[] = {
      {100, 1.0f, {}},
      {1181, 1.0f, {"STVL68(41)"}},                  // the store of V2
      {1537, 1.0f, {"STVRG1(17)", "STVL68(28)"}},    // B4, then Beta4
      {2672, 1.0f, {"VAPTAB(21)", "STVRG1(3)", "STVRG1(17)", "STVRG1(29)", "STVL68(26)", "STVL68(29)"}},  // PKGM2 first
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.IROW));
    placing_log log;
    const steam::scoped_fault_handler h(log);
    vaptab::reset_position();
    const vaptab::row_values r = vaptab::table_row_values(c.IROW, c.PITCH);
    EXPECT_EQ(log.seen, c.places);
    EXPECT_STREQ(vaptab::recorded_position().module, "VAPTAB");
    EXPECT_EQ(vaptab::recorded_position().statement, 24);  // where a row's statements end

    const steam::scoped_fault_handler ignore(steam::fault_handler{});
    const steam::table_row want = steam::table_row_at(r.TEMP);
    EXPECT_TRUE(same_bits(want.PMPA, r.PMPA) && same_bits(want.PKGM2, r.PKGM2) && same_bits(want.V1, r.V1) &&
                same_bits(want.V2, r.V2) && same_bits(want.RHOV, r.RHOV));
  }
}

}  // namespace
