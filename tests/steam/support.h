// SPDX-License-Identifier: MIT
// Helpers of the steam tests: comparison of stored values by their bits, and
// a fault handler that records what the routines report.
#pragma once

#include <steam/fault.h>
#include <steam/steam.h>

#include "position.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace steam_test {

inline std::string hex(float x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a (%.9g)", static_cast<double>(x), static_cast<double>(x));
  return buf;
}
inline std::string hex(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a (%.17g)", x, x);
  return buf;
}

inline ::testing::AssertionResult same_bits(float expected, float actual) {
  if (std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(actual))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << hex(expected) << ", got " << hex(actual);
}

// A whole table row by the bits of its six values; the failure names the
// first that differs, with what each side calls its row.
inline ::testing::AssertionResult same_row(const steam::table_row& want, const steam::table_row& got,
                                           const char* want_is, const char* got_is) {
  const float w[] = {want.PBAR, want.PMPA, want.PKGM2, want.V1, want.V2, want.RHOV};
  const float g[] = {got.PBAR, got.PMPA, got.PKGM2, got.V1, got.V2, got.RHOV};
  const char* const names[] = {"PBAR", "PMPA", "PKGM2", "V1", "V2", "RHOV"};
  for (std::size_t k = 0; k < 6; ++k) {
    if (std::bit_cast<std::uint32_t>(w[k]) != std::bit_cast<std::uint32_t>(g[k]))
      return ::testing::AssertionFailure() << names[k] << ": " << want_is << " " << hex(w[k]) << ", " << got_is << " "
                                           << hex(g[k]);
  }
  return ::testing::AssertionSuccess();
}

// Everything the handler was given, in order.
struct recorded_fault {
  steam::fault_kind kind;
  int number;
  std::string function;  // empty for floating-point faults
  std::string module;    // empty while no position was recorded
  int statement;
};

inline std::vector<recorded_fault>& faults() {
  static std::vector<recorded_fault> list;
  return list;
}

inline void record_fault(const steam::fault& f) {
  faults().push_back(recorded_fault{f.kind, f.number, f.function != nullptr ? f.function : "",
                                    f.where.module != nullptr ? f.where.module : "", f.where.statement});
}

// Installs the recording handler for the life of a test, and clears the
// record; the computation goes on after a fault with the IEEE default value.
class FaultRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    faults().clear();
    previous_ = steam::set_fault_handler(steam::plain_fault_handler<record_fault>());
  }
  void TearDown() override { steam::set_fault_handler(previous_); }

 private:
  steam::fault_handler previous_;
};

inline std::string describe(const recorded_fault& f) {
  std::string s = f.kind == steam::fault_kind::floating_point ? "floating-point " : "math-function ";
  if (!f.function.empty()) s += "\"" + f.function + "\" ";
  s += std::to_string(f.number) + " at " + (f.module.empty() ? "<none>" : f.module) + "(" +
       std::to_string(f.statement) + ")";
  return s;
}

inline std::string describe_all() {
  std::string s;
  for (const auto& f : faults()) s += "\n  " + describe(f);
  return s.empty() ? std::string("\n  (no fault)") : s;
}

// The saturation pressure in MPa that the table hands the volume routines.
inline float saturation_MPa(float T) {
  float pbar = 0, pmpa = 0, pkgm2 = 0;
  steam::SATPRS(T, pbar, pmpa, pkgm2);
  return pmpa;
}

// The library's table row at T.
using row = steam::table_row;
inline row table_row(float T) { return steam::table_row_at(T); }

// The table loop's row temperature: the exact product of the row index and
// the single step, rounded once to single.
inline float row_temperature(int index, float pitch) {
  return static_cast<float>(static_cast<double>(index) * static_cast<double>(pitch));
}

}  // namespace steam_test
