// SPDX-License-Identifier: MIT
// The routines and the table row give the same bits and the same faults
// whatever floating-point environment their caller has set, and give that
// environment back unchanged, also when a fault handler throws.
#include "support.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using steam_test::describe_all;
using steam_test::faults;

// The no-wait forms fnstcw and fnstsw store the register without first handling a pending unmasked
// exception, so taking a snapshot cannot itself trap.
std::uint16_t x87_control() {
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void set_x87_control(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
std::uint16_t x87_status() {
  std::uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}
std::uint32_t mxcsr() {
  std::uint32_t m;
  __asm__ volatile("stmxcsr %0" : "=m"(m));
  return m;
}
void set_mxcsr(std::uint32_t m) { __asm__ volatile("ldmxcsr %0" : : "m"(m)); }

// Bits 8 and 9 of the control word select the x87 precision: 0x0200 is 53 bits, 0x0000 is 24 and
// 0x0300 is the full 64. The other bits are kept, so a default 0x037F becomes 0x027F with its
// rounding and exception masks intact.
void precision(std::uint16_t pc) { set_x87_control(static_cast<std::uint16_t>((x87_control() & ~0x0300U) | pc)); }

// What the caller can see of its environment.
struct environment {
  std::uint16_t control;
  std::uint16_t flags;  // x87 status flags
  // MXCSR holds the SSE rounding, masks and sticky flags together, so a flag raised by a call and
  // left behind counts as a difference.
  std::uint32_t mxcsr;
  bool operator==(const environment&) const = default;
};
// The mask 0x3F keeps the six exception flags. Condition codes and the stack top also live in the
// status word, but ordinary x87 instructions change them and they are no part of what must come
// back.
environment current() { return {x87_control(), static_cast<std::uint16_t>(x87_status() & 0x3F), mxcsr()}; }
std::string show(const environment& e) {
  char text[80];
  std::snprintf(text, sizeof text, "x87 control %04x, x87 flags %02x, MXCSR %08x", e.control, e.flags, e.mxcsr);
  return text;
}

// Each set changes only its own part of the environment, so the tests load the default one first;
// otherwise settings would pile up from one entry to the next.
struct caller {
  const char* name;
  void (*set)();
};
const caller callers[] = {
    {"round toward zero", [] { std::fesetround(FE_TOWARDZERO); }},
    {"round upward", [] { std::fesetround(FE_UPWARD); }},
    {"round downward", [] { std::fesetround(FE_DOWNWARD); }},
    {"x87 precision 53 bits", [] { precision(0x0200); }},
    {"x87 precision 24 bits", [] { precision(0x0000); }},
    {"invalid, divide by zero and overflow unmasked",
     [] { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }},
    {"flush to zero and denormals are zero", [] { set_mxcsr(mxcsr() | 0x8040); }},
    {"status flags raised", [] { std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW); }},
    {"all at once",
     [] {
       std::fesetround(FE_UPWARD);
       precision(0x0000);
       std::feraiseexcept(FE_INEXACT);
       // Or-ing into the current value keeps the upward rounding set above; bit 15 flushes tiny
       // results to zero and bit 6 reads denormal operands as zero.
       set_mxcsr(mxcsr() | 0x8040);
       // Only divide by zero is unmasked here, and its flag is clear at this point; the inexact
       // flag raised above stays masked and cannot trap.
       feenableexcept(FE_DIVBYZERO);
     }},
};

// One call of a public entry; results as bits.
struct call {
  std::string what;
  std::array<float, 6> (*run)(float, float);
  float T, P;
};
std::array<float, 6> row(float T, float) {
  const steam::table_row r = steam::table_row_at(T);
  return {r.PBAR, r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV};
}
// Several rows in one call: T beside a row that does not fault, and alone.
std::array<float, 6> rows(float T, float) {
  const std::array<float, 3> t{10.0f, T, T};
  std::array<steam::table_row, 3> r{};
  steam::table_rows_at(t, r);
  // The result mixes both copies of T, four values from the second row and two from the third, so
  // a wrong bit in either place can show.
  return {r[1].PBAR, r[1].PMPA, r[1].PKGM2, r[1].V1, r[2].V2, r[2].RHOV};
}
std::array<float, 6> satprs(float T, float) {
  std::array<float, 6> r{};
  steam::SATPRS(T, r[0], r[1], r[2]);
  return r;
}
std::array<float, 6> stvrg1(float T, float P) {
  std::array<float, 6> r{};
  steam::STVRG1(T, P, r[0]);
  return r;
}
std::array<float, 6> stvl68(float T, float P) {
  std::array<float, 6> r{};
  steam::STVL68(T, P, r[0]);
  return r;
}

std::vector<call> calls() {
  std::vector<call> c;
  // These rows must stay first in the list: the row for 10 * i sits at index i - 1, and the test
  // below looks up 1180 and 1190 as entries 117 and 118.
  for (int i = 1; i <= 120; ++i) c.push_back({"row", row, static_cast<float>(10 * i), 0});  // to the V2 overflow
  for (const float T : {0.01f, 224.0f, 350.0f, 370.0f, 374.15f, 2672.0f, -273.15f}) c.push_back({"row", row, T, 0});
  for (const float T : {100.0f, 1190.0f, 2672.0f, -273.15f}) c.push_back({"rows", rows, T, 0});
  for (const float T : {0.01f, 100.0f, 374.15f, 2672.0f}) c.push_back({"SATPRS", satprs, T, 0});
  c.push_back({"STVRG1", stvrg1, 20.0f, 0.0023f});
  c.push_back({"STVRG1", stvrg1, 20.0f, -200.0f});  // log DOMAIN
  c.push_back({"STVRG1", stvrg1, 500.0f, 20.0f});   // log of a negative Z
  c.push_back({"STVL68", stvl68, 350.0f, 16.5f});
  c.push_back({"STVL68", stvl68, 100.0f, 0.0f});    // divide by 0
  c.push_back({"STVL68", stvl68, 100.0f, 1.0E-5f});  // overflow
  c.push_back({"STVL68", stvl68, 100.0f, -0.1f});   // log DOMAIN
  return c;
}

struct outcome {
  std::array<std::uint32_t, 6> bits;
  std::string faults;
};

// Results are kept as bits because a NaN never equals itself and -0 equals +0 when compared as
// floats. This runs between the two environment snapshots, so the bookkeeping here must leave the
// floating-point state alone too.
outcome run(const call& c) {
  faults().clear();
  const std::array<float, 6> r = c.run(c.T, c.P);
  outcome o{};
  for (std::size_t k = 0; k < r.size(); ++k) o.bits[k] = std::bit_cast<std::uint32_t>(r[k]);
  o.faults = describe_all();
  return o;
}

std::string show_bits(const std::array<std::uint32_t, 6>& b) {
  std::string s;
  for (const std::uint32_t x : b) {
    char text[32];
    std::snprintf(text, sizeof text, " %a", static_cast<double>(std::bit_cast<float>(x)));
    s += text;
  }
  return s;
}

class CallerEnvironment : public steam_test::FaultRecorder {
 protected:
  // Restores the default even if a test body was left early, so that one caller's settings do not
  // leak into the next test.
  void TearDown() override {
    std::fesetenv(FE_DFL_ENV);
    FaultRecorder::TearDown();
  }
};

TEST_F(CallerEnvironment, SameBitsAndFaultsAndTheCallersEnvironmentBack) {
  const std::vector<call> all = calls();
  std::fesetenv(FE_DFL_ENV);
  std::vector<outcome> want;
  for (const call& c : all) want.push_back(run(c));
  ASSERT_EQ(want[117].faults, "\n  (no fault)");  // 1180 deg C
  ASSERT_NE(want[118].faults, "\n  (no fault)");  // 1190 deg C: V2 overflows

  for (const caller& e : callers) {
    SCOPED_TRACE(e.name);
    for (const call& c : all) {
      std::fesetenv(FE_DFL_ENV);
      std::feclearexcept(FE_ALL_EXCEPT);
      e.set();
      const environment before = current();
      const outcome got = run(c);
      const environment after = current();
      // Back to the default before any assertion, so that comparing and formatting do not run with
      // the caller's rounding or unmasked exceptions.
      std::fesetenv(FE_DFL_ENV);
      // The index comes from the address, so c must be a reference into all; a copy would give a
      // meaningless offset.
      const outcome& w = want[static_cast<std::size_t>(&c - all.data())];
      EXPECT_EQ(got.bits, w.bits) << c.what << " at " << c.T << ", " << c.P << ":\n  got " << show_bits(got.bits)
                                  << "\n want " << show_bits(w.bits);
      EXPECT_EQ(got.faults, w.faults) << c.what << " at " << c.T << ", " << c.P;
      EXPECT_EQ(after, before) << c.what << " at " << c.T << ": " << show(after) << " instead of " << show(before);
    }
  }
}

struct stopped {};
void record_and_throw(const steam::fault& f) {
  // Recording comes before the throw, so the fault is still in the list once the exception has
  // left the routine.
  steam_test::record_fault(f);
  throw stopped{};
}

TEST_F(CallerEnvironment, BackAlsoWhenTheHandlerThrows) {
  const steam::scoped_fault_handler handler(steam::plain_fault_handler<record_and_throw>());
  for (const caller& e : callers) {
    SCOPED_TRACE(e.name);
    // Each input faults in its routine: 2672 overflows PKGM2, a pressure of 0 divides by zero and
    // -200 gives the logarithm a negative argument.
    for (const call& c : {call{"row", row, 2672.0f, 0}, call{"rows", rows, 2672.0f, 0}, call{"STVL68", stvl68, 100.0f, 0.0f},
                          call{"STVRG1", stvrg1, 20.0f, -200.0f}, call{"SATPRS", satprs, 2672.0f, 0}}) {
      std::fesetenv(FE_DFL_ENV);
      std::feclearexcept(FE_ALL_EXCEPT);
      e.set();
      const environment before = current();
      bool threw = false;
      faults().clear();
      try {
        (void)c.run(c.T, c.P);
      } catch (const stopped&) {
        threw = true;
      }
      // Taken right after the catch: unwinding must already have restored the caller's settings by
      // now, and the next line overwrites them.
      const environment after = current();
      std::fesetenv(FE_DFL_ENV);
      EXPECT_TRUE(threw) << c.what;
      // Exactly one fault shows that the computation ended at the throw instead of going on to
      // report more.
      EXPECT_EQ(faults().size(), 1u) << c.what << describe_all();
      EXPECT_EQ(after, before) << c.what << ": " << show(after) << " instead of " << show(before);
    }
  }
}

}  // namespace
