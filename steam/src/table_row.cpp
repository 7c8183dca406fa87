// One row of the saturation table, as the table's main routine computes it.
//
// On the x87 path a row is computed twice over only when it faults: first
// with no fault tests at all, the status flags cleared before and read once
// after; only if invalid, divide by zero or overflow was raised, again with
// every operation checked, which reports each fault at the operation that
// made it, with its position, exactly as a checked row always does. The
// routines are pure, so the second pass gives the same values; a row that
// does not fault (every row of the table before its overflow) costs one pass
// without a single test. Every fault of the checked arithmetic raises one of
// the three flags: a NaN from numbers is invalid, an infinity from finite
// numbers divide by zero or overflow, a store beyond single or double range
// overflow, the logarithm of a negative number invalid and of zero divide by
// zero, the square root of a negative number invalid, exp beyond the range
// overflow.
//
// On the software path the checked row is the only one: MPFR tests every
// result for its kind anyway, and the tests are a small part of its cost.
#include <steam/steam.h>

#include "arith.h"
#include "fp_environment.h"
#include "routines.h"

namespace steam {
namespace {

constexpr const char* module = "VAPTAB";
constexpr real4 one{1.0f};

}  // namespace

table_row routine::checked_row(float TEMP) {
  using A = checked_arithmetic;
  const auto at = [](int statement) noexcept { A::record_position(module, statement); };
  table_row r{};
  at(21); SATPRS<A>(TEMP, r.PBAR, r.PMPA, r.PKGM2);
  // Both volumes at the pressure SATPRS has just given for this row.
  at(22); STVRG1<A>(TEMP, r.PMPA, r.V1);
  at(23); STVL68<A>(TEMP, r.PMPA, r.V2);
  at(24); r.RHOV = store_single(one / real4{r.V2}).value;
  return r;
}

#if !VAPTAB_SOFT_EXTENDED
bool routine::unchecked_row(float TEMP, table_row& r, const fp_environment& env) {
  using A = unchecked_arithmetic;
  const float T = fp_environment::from_now_on(TEMP);
  SATPRS<A>(T, r.PBAR, r.PMPA, r.PKGM2);
  STVRG1<A>(T, r.PMPA, r.V1);
  STVL68<A>(T, r.PMPA, r.V2);
  r.RHOV = store_single(A::real10(A::real4{1.0f}) / A::real4{r.V2}).value;
  return !env.faults_raised(r);
}
#endif

table_row table_row_at(float TEMP) {
  const fp_environment env;
#if !VAPTAB_SOFT_EXTENDED
  table_row r;
  if (routine::unchecked_row(TEMP, r, env)) {
    record_position(module, 24);  // where the checked row ends
    return r;
  }
#endif
  return routine::checked_row(TEMP);
}

}  // namespace steam
