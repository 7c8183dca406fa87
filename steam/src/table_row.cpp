// SPDX-License-Identifier: MIT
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

#include <stdexcept>

#include "arith.h"
#include "fp_environment.h"
#include "routines.h"

namespace steam {
namespace {

constexpr real4 one{1.0f};

}  // namespace

// SATPRS and the density number no statements: a fault in either has no
// position, and its caller places it.
table_row routine::checked_row(float TEMP) {
  using A = checked_arithmetic;
  table_row r{};
  reset_position();
  SATPRS<A>(TEMP, r.PBAR, r.PMPA, r.PKGM2);
  // Both volumes at the pressure SATPRS has just given for this row.
  STVRG1<A>(TEMP, r.PMPA, r.V1);
  STVL68<A>(TEMP, r.PMPA, r.V2);
  reset_position();
  r.RHOV = store_single(one / real4{r.V2}).value;
  return r;
}

float routine::density(float v) {
  reset_position();
  return store_single(one / real4{v}).value;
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

bool routine::unchecked_rows(const lane_floats& TEMP, std::array<table_row, lanes::N>& r, const fp_environment& env) {
  using A = lane_arithmetic;
  const lane_floats T = fp_environment::from_now_on(TEMP);
  lane_floats PBAR, PMPA, PKGM2, V1, V2;
  SATPRS<A>(T, PBAR, PMPA, PKGM2);
  STVRG1<A>(T, PMPA, V1);
  STVL68<A>(T, PMPA, V2);
  const lane_floats RHOV = store_single(A::real10(A::real4{1.0f}) / A::real4{V2}).value;
  r[0] = table_row{PBAR.first, PMPA.first, PKGM2.first, V1.first, V2.first, RHOV.first};
  r[1] = table_row{PBAR.second, PMPA.second, PKGM2.second, V1.second, V2.second, RHOV.second};
  return !env.faults_raised(r);
}
#endif

namespace {

// One row inside the guard env, which the row leaves with its flags clear;
// true if it met a fault.
bool one_row(float TEMP, table_row& r, const fp_environment& env) {
#if !VAPTAB_SOFT_EXTENDED
  if (routine::unchecked_row(TEMP, r, env)) {
    reset_position();  // where the checked row ends
    return false;
  }
  env.clear_flags();
#else
  (void)env;
#endif
  const unsigned long before = detail::faults_met();
  r = routine::checked_row(TEMP);
  env.clear_flags();
  return detail::faults_met() != before;
}

}  // namespace

table_row table_row_at(float TEMP) {
  const fp_environment env;
  table_row r;
  (void)one_row(TEMP, r, env);
  return r;
}

std::size_t table_rows_at(std::span<const float> TEMP, std::span<table_row> rows) {
  if (rows.size() != TEMP.size()) throw std::length_error("steam::table_rows_at: as many rows as temperatures");
  const fp_environment env;
  std::size_t first_fault = TEMP.size();
  const auto row = [&](std::size_t k) {
    if (one_row(TEMP[k], rows[k], env) && first_fault == TEMP.size()) first_fault = k;
  };
  std::size_t i = 0;
#if !VAPTAB_SOFT_EXTENDED
  for (; TEMP.size() - i >= lanes::N; i += lanes::N) {
    const lane_floats T{TEMP[i], TEMP[i + 1]};
    std::array<table_row, lanes::N> r;
    if (routine::unchecked_rows(T, r, env)) {
      for (std::size_t k = 0; k < lanes::N; ++k) rows[i + k] = r[k];
      reset_position();
      continue;
    }
    // A fault, or rows on two sides of a branch: each row again on its own.
    env.clear_flags();
    for (std::size_t k = 0; k < lanes::N; ++k) row(i + k);
  }
#endif
  for (; i < TEMP.size(); ++i) row(i);
  return first_fault;
}

float density(float v) {
  const fp_environment env;
  return routine::density(v);
}

float row_temperature(std::int32_t n, float step) {
  const fp_environment env;
  reset_position();
  return store_single(widen_integer(n) * real4{step}).value;
}

void row_temperatures(std::int32_t first, float step, std::span<float> T) {
  const fp_environment env;
  reset_position();
  for (std::size_t k = 0; k < T.size(); ++k) {
    const auto n = static_cast<std::int32_t>(static_cast<std::int64_t>(first) + static_cast<std::int64_t>(k));
    T[k] = store_single(widen_integer(n) * real4{step}).value;
  }
}

std::int64_t row_count(float last, float step) {
  const fp_environment env;
  reset_position();
  const real4 t{last};
  const real4 p{step};
  return truncate_integer((t - p) / p + one);
}

}  // namespace steam
