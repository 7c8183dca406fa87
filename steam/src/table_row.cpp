// One row of the saturation table, as the table's main routine computes it.
#include <steam/steam.h>

#include "arith.h"
#include "fp_environment.h"
#include "routines.h"

namespace steam {
namespace {

constexpr const char* module = "VAPTAB";
void at(int statement) noexcept { record_position(module, statement); }

constexpr real4 one{1.0f};

// With every operation checked: a fault goes to the handler at the operation
// that made it.
table_row checked_row(float TEMP) {
  using A = checked_arithmetic;
  table_row r{};
  at(21); routine::SATPRS<A>(TEMP, r.PBAR, r.PMPA, r.PKGM2);
  // Both volumes at the pressure SATPRS has just given for this row.
  at(22); routine::STVRG1<A>(TEMP, r.PMPA, r.V1);
  at(23); routine::STVL68<A>(TEMP, r.PMPA, r.V2);
  at(24); r.RHOV = store_single(one / real4{r.V2}).value;
  return r;
}

}  // namespace

table_row table_row_at(float TEMP) {
  const fp_environment env;
  return checked_row(TEMP);
}

}  // namespace steam
