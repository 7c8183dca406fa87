// The library's table row: the positions its faults show, and where it
// leaves the position record.
#include "support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using steam_test::describe_all;
using steam_test::faults;

class TableRow : public steam_test::FaultRecorder {};

// With a handler that returns, every fault of the row in order: SATPRS's own
// faults show the table's statement 21, the volume routines their own.
TEST_F(TableRow, FaultsShowTheTablePositions) {
  struct Case {
    float TEMP;
    const char* faults;
  };
  const Case cases[] = {
      {1180.0f, "\n  (no fault)"},
      {1181.0f, "\n  floating-point 4 at STVL68(41)"},  // the store of V2
      {1537.0f,
       "\n  floating-point 4 at STVRG1(17)"  // B4 = (a10 + beta)^4
       "\n  floating-point 4 at STVL68(28)"},  // Beta4
      {2672.0f,
       "\n  floating-point 4 at VAPTAB(21)"  // PKGM2
       "\n  floating-point 4 at STVRG1(3)"
       "\n  floating-point 4 at STVRG1(17)"
       "\n  floating-point 1 at STVRG1(29)"
       "\n  floating-point 4 at STVL68(26)"
       "\n  floating-point 1 at STVL68(29)"},
      {-273.15f,  // theta = 0
       "\n  floating-point 3 at VAPTAB(21)"
       "\n  floating-point 3 at STVRG1(18)"
       "\n  floating-point 1 at STVRG1(22)"
       "\n  floating-point 3 at STVRG1(29)"
       "\n  floating-point 1 at STVRG1(29)"
       "\n  floating-point 3 at STVL68(7)"
       "\n  floating-point 3 at STVL68(30)"
       "\n  floating-point 3 at STVL68(31)"
       "\n  floating-point 3 at STVL68(32)"
       "\n  floating-point 3 at STVL68(33)"
       "\n  floating-point 1 at STVL68(34)"
       "\n  floating-point 1 at STVL68(34)"
       "\n  floating-point 1 at STVL68(34)"
       "\n  math-function \"log\" 2 at STVL68(35)"},
  };
  for (const Case& c : cases) {
    faults().clear();
    (void)steam::table_row_at(c.TEMP);
    EXPECT_EQ(describe_all(), c.faults) << "TEMP = " << c.TEMP;
  }
}

// The density is the row's last statement.
TEST_F(TableRow, LeavesThePositionAtTheDensity) {
  steam::reset_position();
  (void)steam::table_row_at(100.0f);
  ASSERT_NE(steam::recorded_position().module, nullptr);
  EXPECT_STREQ(steam::recorded_position().module, "VAPTAB");
  EXPECT_EQ(steam::recorded_position().statement, 24);
  EXPECT_TRUE(faults().empty()) << describe_all();
}

struct stopped {};
void record_and_throw(const steam::fault& f) {
  steam_test::record_fault(f);
  throw stopped{};
}

// A handler that throws ends the row at its first fault.
TEST_F(TableRow, ThrowingHandlerStopsAtTheFirstFault) {
  const steam::scoped_fault_handler handler(steam::plain_fault_handler<record_and_throw>());
  EXPECT_THROW((void)steam::table_row_at(2672.0f), stopped);
  EXPECT_EQ(describe_all(), "\n  floating-point 4 at VAPTAB(21)");
}

}  // namespace
