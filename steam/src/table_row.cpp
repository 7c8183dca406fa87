// One row of the saturation table, as the table's main routine computes it.
#include <steam/steam.h>

#include "arith.h"

namespace steam {
namespace {

constexpr const char* module = "VAPTAB";
void at(int statement) noexcept { record_position(module, statement); }

constexpr real4 one{1.0f};

}  // namespace

table_row table_row_at(float TEMP) {
  table_row r{};
  at(21); SATPRS(TEMP, r.PBAR, r.PMPA, r.PKGM2);
  // Both volumes at the pressure SATPRS has just given for this row.
  at(22); STVRG1(TEMP, r.PMPA, r.V1);
  at(23); STVL68(TEMP, r.PMPA, r.V2);
  at(24); r.RHOV = store_single(one / real4{r.V2}).value;
  return r;
}

}  // namespace steam
