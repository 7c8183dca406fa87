// SPDX-License-Identifier: MIT
// Two threads computing at once, each with a handler of its own: one that
// records and goes on, one that throws. Each must see only its own faults and
// positions, and get the same results as a single thread does.
#include "support.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string describe(const steam::fault& f) {
  return steam_test::describe(steam_test::recorded_fault{
      f.kind, f.number, f.function != nullptr ? f.function : "", f.where.module != nullptr ? f.where.module : "",
      f.where.statement});
}

// One piece of work: a table row, or the vapour volume at a pressure of its
// own (a zero pressure divides by zero).
struct work {
  bool row;
  float T, P;
};
constexpr std::array<work, 7> items{{
    {true, 100.0f, 0},
    {true, 1181.0f, 0},    // V2 overflows
    {true, 350.0f, 0},
    {false, 100.0f, 0.0f},  // divide by zero in STVL68
    {true, 2672.0f, 0},    // PKGM2 overflows in SATPRS, then more
    {false, 300.0f, 8.5f},
    {true, 1537.0f, 0},    // B4, then Beta4
}};

struct outcome {
  std::vector<std::string> faults;
  std::array<std::uint32_t, 6> bits{};
  std::string position;  // recorded after the work
};

std::string where_now() {
  const steam::position p = steam::recorded_position();
  return p.module == nullptr ? "<none>" : std::string(p.module) + "(" + std::to_string(p.statement) + ")";
}

struct fault_log {
  std::vector<std::string> seen;
  void on_fault(const steam::fault& f) { seen.push_back(describe(f)); }
};

struct thrown {
  std::string fault;
};
struct thrower {
  void on_fault(const steam::fault& f) { throw thrown{describe(f)}; }
};

std::array<std::uint32_t, 6> run(const work& w) {
  if (w.row) {
    const steam::table_row r = steam::table_row_at(w.T);
    return {std::bit_cast<std::uint32_t>(r.PBAR), std::bit_cast<std::uint32_t>(r.PMPA),
            std::bit_cast<std::uint32_t>(r.PKGM2), std::bit_cast<std::uint32_t>(r.V1),
            std::bit_cast<std::uint32_t>(r.V2), std::bit_cast<std::uint32_t>(r.RHOV)};
  }
  float V2 = 0;
  steam::STVL68(w.T, w.P, V2);
  return {std::bit_cast<std::uint32_t>(V2), 0, 0, 0, 0, 0};
}

// Every item with a recording handler, on the calling thread.
outcome recorded(const work& w, fault_log& log) {
  log.seen.clear();
  steam::reset_position();
  outcome o;
  o.bits = run(w);
  o.faults = log.seen;
  o.position = where_now();
  return o;
}

// With a throwing handler: the first fault, if any, and where it left off.
outcome thrown_at(const work& w) {
  steam::reset_position();
  outcome o;
  try {
    o.bits = run(w);
  } catch (const thrown& t) {
    o.faults.push_back(t.fault);
    o.bits = {};
  }
  o.position = where_now();
  return o;
}

TEST(Threads, EachThreadSeesOnlyItsOwnFaultsAndPositions) {
  // The reference, one thread at a time.
  std::array<outcome, items.size()> want_recorded, want_thrown;
  {
    fault_log log;
    const steam::scoped_fault_handler h(log);
    for (std::size_t i = 0; i < items.size(); ++i) want_recorded[i] = recorded(items[i], log);
  }
  {
    thrower t;
    const steam::scoped_fault_handler h(t);
    for (std::size_t i = 0; i < items.size(); ++i) want_thrown[i] = thrown_at(items[i]);
  }
  ASSERT_EQ(want_recorded[4].faults.size(), 6u);
  ASSERT_EQ(want_thrown[4].faults.size(), 1u);
  EXPECT_EQ(want_thrown[4].faults[0], want_recorded[4].faults[0]);
  // SATPRS and the density have no position; the volume routines theirs.
  EXPECT_EQ(want_thrown[4].position, "<none>");
  EXPECT_EQ(want_recorded[0].position, "<none>");
  EXPECT_EQ(want_thrown[3].position, "STVL68(7)");

  // This thread has its own position, which the others must not move.
  steam::record_position("MAIN", 7);

  constexpr int rounds = 300;
  std::latch start(2);
  std::vector<std::string> errors_recorder, errors_thrower;
  std::thread recorder([&] {
    fault_log log;
    const steam::scoped_fault_handler h(log);
    start.arrive_and_wait();
    for (int k = 0; k < rounds; ++k) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        const outcome got = recorded(items[i], log);
        if (got.faults != want_recorded[i].faults || got.bits != want_recorded[i].bits ||
            got.position != want_recorded[i].position)
          errors_recorder.push_back("round " + std::to_string(k) + " item " + std::to_string(i));
      }
    }
  });
  std::thread throwing([&] {
    thrower t;
    const steam::scoped_fault_handler h(t);
    start.arrive_and_wait();
    for (int k = 0; k < rounds; ++k) {
      for (std::size_t j = items.size(); j-- > 0;) {  // the other way round
        const outcome got = thrown_at(items[j]);
        if (got.faults != want_thrown[j].faults || got.bits != want_thrown[j].bits ||
            got.position != want_thrown[j].position)
          errors_thrower.push_back("round " + std::to_string(k) + " item " + std::to_string(j));
      }
    }
  });
  recorder.join();
  throwing.join();

  EXPECT_TRUE(errors_recorder.empty()) << errors_recorder.size() << " differ, first " << errors_recorder.front();
  EXPECT_TRUE(errors_thrower.empty()) << errors_thrower.size() << " differ, first " << errors_thrower.front();
  EXPECT_EQ(where_now(), "MAIN(7)");
}

// A thread starts with no handler and no position, whatever another has.
TEST(Threads, ANewThreadStartsWithNothingInstalled) {
  fault_log log;
  const steam::scoped_fault_handler h(log);
  steam::record_position("MAIN", 1);
  std::string position;
  float V2 = 0;
  std::thread other([&] {
    position = where_now();
    steam::STVL68(100.0f, 0.0f, V2);  // no handler: goes on with the IEEE result
  });
  other.join();
  EXPECT_EQ(position, "<none>");
  EXPECT_TRUE(log.seen.empty());
  EXPECT_EQ(where_now(), "MAIN(1)");
}

}  // namespace
