// SPDX-License-Identifier: MIT
// The table's rows computed ahead of the writing, inside the test process:
// whatever the number of threads, the channel gets the same writes, one a
// record, and a fault or a failed write ends the table at the same record
// with the same fault. One thread is the loop that computes each row just
// before writing it; the others are held against it.
#include <gtest/gtest.h>

#include <steam/fault.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fakes.h"
#include "records/records.h"
#include "reports/position.h"
#include "table/csv.h"
#include "table/rows.h"
#include "table/table.h"

namespace {

using vaptab_test::recording_device;
using vaptab_test::throwing_sink;
using vaptab_test::write_failed;

constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t smallest = std::numeric_limits<std::int32_t>::min();

// Thread counts held against the one-thread loop: two (one worker a core on
// a small machine), an odd number, and more workers than chunks in a short
// table.
constexpr int many[] = {2, 3, 8};

TEST(RowLoop, TheCounterStopsAtTheCountEvenAtTheLargest) {
  struct loop_case {
    std::int32_t first, last;
    std::vector<std::int32_t> rows;
  };
  const loop_case cases[] = {
      {1, 0, {}},
      {1, -5, {}},
      {1, 1, {1}},
      {1, 3, {1, 2, 3}},
      {largest, largest, {largest}},
      {largest - 2, largest, {largest - 2, largest - 1, largest}},
      {smallest, smallest + 1, {smallest, smallest + 1}},
  };
  for (const loop_case& c : cases) {
    std::vector<std::int32_t> seen;
    vaptab::for_each_row(c.first, c.last, [&](std::int32_t IROW) {
      seen.push_back(IROW);
      // A counter that stepped past the largest count would wrap and run on.
      if (seen.size() > c.rows.size()) throw std::runtime_error("the loop ran past its count");
    });
    EXPECT_EQ(seen, c.rows) << "rows " << c.first << " to " << c.last;
  }
}

TEST(PitchOfChoice, AChoiceOutsideOneToFourIsRefused) {
  for (const int k : {0, 5, -1, 99, smallest, largest}) {
    EXPECT_THROW((void)vaptab::pitch_of_choice(k), std::out_of_range) << "choice " << k;
  }
  EXPECT_EQ(vaptab::pitch_of_choice(4), 10.0f);
}

TEST(TableThreads, TheSettingForcesTheCountAndNonsenseIsIgnored) {
  const char* before = std::getenv("VAPTAB_THREADS");
  const std::string saved = before != nullptr ? before : "";
  ::unsetenv("VAPTAB_THREADS");
  const int cores = vaptab::table_threads();
  EXPECT_GE(cores, 1);
  struct setting_case {
    const char* value;
    int threads;
  };
  const setting_case cases[] = {{"1", 1}, {"3", 3}, {"0", cores}, {"-2", cores}, {"two", cores}, {"2x", cores}, {"", cores}};
  for (const setting_case& c : cases) {
    ::setenv("VAPTAB_THREADS", c.value, 1);
    EXPECT_EQ(vaptab::table_threads(), c.threads) << "VAPTAB_THREADS=\"" << c.value << "\"";
  }
  if (before != nullptr) {
    ::setenv("VAPTAB_THREADS", saved.c_str(), 1);
  } else {
    ::unsetenv("VAPTAB_THREADS");
  }
}

// A table written to a device that keeps every write apart.
struct table_run {
  std::vector<std::string> writes;
  std::vector<steam::fault> faults;
  bool stopped_by_fault = false;
  std::string failed_channel;
  steam::position failed_at;  // the writing thread's position when the write failed
};

struct fault_stops {};

// Records each fault and then, as the program's own handler does, stops the
// table (stop = true) or, as a library caller may, lets the row go on.
class fault_recorder {
 public:
  fault_recorder(table_run& run, bool stop) : run_(&run), stop_(stop) {}
  void on_fault(const steam::fault& f) {
    run_->faults.push_back(f);
    if (stop_) throw fault_stops{};
  }

 private:
  table_run* run_;
  bool stop_;
};

enum class fault_handling { stop, go_on };

table_run run_table(float PITCH, std::int32_t NROWS, int threads, fault_handling faults = fault_handling::stop,
                    std::size_t fail_from = std::numeric_limits<std::size_t>::max(), bool csv = false) {
  table_run run;
  recording_device device;
  if (fail_from != std::numeric_limits<std::size_t>::max()) {
    device.error = EIO;
    device.fail_from = fail_from;
  }
  throwing_sink sink;
  vaptab::channel out("CON", &device, sink, true);
  fault_recorder recorder(run, faults == fault_handling::stop);
  const steam::scoped_fault_handler guard(recorder);
  vaptab::reset_position();
  try {
    if (csv) {
      vaptab::write_csv(out, PITCH, NROWS, threads);
    } else {
      vaptab::write_table(out, PITCH, NROWS, threads);
    }
  } catch (const fault_stops&) {
    run.stopped_by_fault = true;
  } catch (const write_failed& w) {
    run.failed_channel = w.channel;
    run.failed_at = vaptab::recorded_position();
  }
  run.writes = device.writes;
  return run;
}

std::string describe(const steam::fault& f) {
  return std::to_string(static_cast<int>(f.kind)) + "/" + std::to_string(f.number) + "/" +
         (f.function != nullptr ? f.function : "-") + " at " + (f.where.module != nullptr ? f.where.module : "-") +
         "(" + std::to_string(f.where.statement) + ")";
}

std::string describe(const steam::position& p) {
  return std::string(p.module != nullptr ? p.module : "-") + "(" + std::to_string(p.statement) + ")";
}

void expect_same(const table_run& one, const table_run& got, int threads) {
  SCOPED_TRACE(std::to_string(threads) + " threads");
  ASSERT_EQ(got.writes.size(), one.writes.size());
  for (std::size_t i = 0; i < one.writes.size(); ++i) {
    ASSERT_EQ(got.writes[i], one.writes[i]) << "write " << i;
  }
  EXPECT_EQ(got.stopped_by_fault, one.stopped_by_fault);
  ASSERT_EQ(got.faults.size(), one.faults.size());
  for (std::size_t i = 0; i < one.faults.size(); ++i) {
    EXPECT_EQ(describe(got.faults[i]), describe(one.faults[i])) << "fault " << i;
  }
  EXPECT_EQ(got.failed_channel, one.failed_channel);
  EXPECT_EQ(describe(got.failed_at), describe(one.failed_at));
}

TEST(RowPipeline, EveryWriteIsTheOneThreadLoopsAtChunkAndPageBoundaries) {
  // Lengths around the workers' chunks of 32 rows, the page of 45 and the
  // group of five, and a table several rings long.
  for (const std::int32_t NROWS : {0, 1, 2, 5, 31, 32, 33, 45, 46, 64, 65, 90, 1000, 5000}) {
    SCOPED_TRACE(std::to_string(NROWS) + " rows");
    const table_run one = run_table(0.1f, NROWS, 1);
    EXPECT_TRUE(one.faults.empty());
    for (const int threads : many) expect_same(one, run_table(0.1f, NROWS, threads), threads);
  }
}

// Which thread renders a row is the thread that computed it: the renderer
// counts the rows it renders on the thread that writes them.
std::thread::id writing_thread;
std::atomic<std::int64_t> rows_on_writing_thread{0};
void counting_render(const vaptab::row_values& r, std::string& text) {
  if (std::this_thread::get_id() == writing_thread) ++rows_on_writing_thread;
  vaptab::render_table_row(r, text);
}

TEST(RowPipeline, ACleanTableComputesNoRowOnTheWritingThread) {
  // A chunk the writer found short of rows would have it compute them
  // itself, and the table would still come out right: only the count shows
  // it. One chunk, a chunk and a row, and tables several rings long.
  writing_thread = std::this_thread::get_id();
  for (const std::int32_t NROWS : {2, 33, 1000, 10000}) {
    for (const int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE(std::to_string(NROWS) + " rows, " + std::to_string(threads) + " threads");
      rows_on_writing_thread = 0;
      std::int32_t written = 0;
      vaptab::write_rows(0.1f, NROWS, threads, counting_render, [&](std::int32_t IROW, std::string_view) {
        EXPECT_EQ(IROW, ++written);
      });
      EXPECT_EQ(written, NROWS);
      EXPECT_EQ(rows_on_writing_thread.load(), threads == 1 ? NROWS : 0);
    }
  }
}

TEST(RowPipeline, AFaultingRowIsReportedAfterEveryEarlierRowAsByOneThread) {
  // The vapour volume overflows a single just above 1180.58 deg C. With
  // these pitches the first row to fault is the first of the table, the
  // last of a chunk, the first of the next, the first after a page, and one
  // in the middle of a chunk.
  struct fault_case {
    float PITCH;
    std::int32_t first_fault;
  };
  const fault_case cases[] = {{1200.0f, 1}, {37.5f, 32}, {36.0f, 33}, {26.0f, 46}, {10.0f, 119}};
  for (const fault_case& c : cases) {
    SCOPED_TRACE("pitch " + std::to_string(c.PITCH));
    const table_run one = run_table(c.PITCH, 200, 1);
    ASSERT_TRUE(one.stopped_by_fault);
    ASSERT_EQ(one.faults.size(), 1U);
    EXPECT_EQ(describe(one.faults[0]), "0/4/- at STVL68(41)");
    // The banner's two records and the header's two (its line and the empty
    // record after its record break), then the rows before the fault with
    // their blank records and, after each 45, the new page and the header.
    const std::int32_t rows = c.first_fault - 1;
    EXPECT_EQ(one.writes.size(), static_cast<std::size_t>(4 + rows + rows / 5 + 3 * (rows / 45)));
    for (const int threads : many) expect_same(one, run_table(c.PITCH, 200, threads), threads);
  }
}

TEST(RowPipeline, WithAHandlerThatLetsRowsGoOnEveryFaultAndEveryRowAreTheSame) {
  // Rows 119 on overflow; each is computed on the writing thread once its
  // worker has given it up, and the table goes on to its end.
  const table_run one = run_table(10.0f, 150, 1, fault_handling::go_on);
  ASSERT_GE(one.faults.size(), 32U);
  EXPECT_FALSE(one.stopped_by_fault);
  for (const int threads : many) expect_same(one, run_table(10.0f, 150, threads, fault_handling::go_on), threads);
}

TEST(RowPipeline, AFailedWriteEndsTheTableAtTheSameRecordAndPosition) {
  // The writes of a 1,000-row table: the first row (4), the blank after the
  // first group (9) and the row after it, the 45th row, its blank, the new
  // page and the header after it (58 to 61), a row deep in the table, the
  // last row and the closing new page.
  const table_run whole = run_table(0.1f, 1000, 1);
  const std::size_t last = whole.writes.size() - 1;
  for (const std::size_t fail_from : {std::size_t{4}, std::size_t{9}, std::size_t{10}, std::size_t{58},
                                      std::size_t{59}, std::size_t{60}, std::size_t{61}, std::size_t{700},
                                      last - 1, last}) {
    SCOPED_TRACE("write " + std::to_string(fail_from) + " fails");
    const table_run one = run_table(0.1f, 1000, 1, fault_handling::stop, fail_from);
    ASSERT_EQ(one.failed_channel, "CON");
    ASSERT_EQ(one.writes.size(), fail_from);
    for (const int threads : many) {
      expect_same(one, run_table(0.1f, 1000, threads, fault_handling::stop, fail_from), threads);
    }
  }
}

TEST(RowPipeline, AFailedCsvWriteEndsAtTheSameLineAndPositionAsTheTablesRows) {
  // The header (write 0), the first row, the last row of the first chunk and
  // the first of the next, a row deep in the table and the last: each failed
  // write names its own statement, never one the row's computation left.
  constexpr std::size_t all = std::numeric_limits<std::size_t>::max();
  const std::size_t last = run_table(0.1f, 1000, 1, fault_handling::stop, all, true).writes.size() - 1;
  for (const std::size_t fail_from : {std::size_t{0}, std::size_t{1}, std::size_t{32}, std::size_t{33},
                                      std::size_t{700}, last}) {
    SCOPED_TRACE("write " + std::to_string(fail_from) + " fails");
    const table_run one = run_table(0.1f, 1000, 1, fault_handling::stop, fail_from, true);
    ASSERT_EQ(one.failed_channel, "CON");
    ASSERT_EQ(one.writes.size(), fail_from);
    EXPECT_EQ(describe(one.failed_at), fail_from == 0 ? "VAPTAB(15)" : "VAPTAB(25)");
    for (const int threads : many) {
      expect_same(one, run_table(0.1f, 1000, threads, fault_handling::stop, fail_from, true), threads);
    }
  }
}

TEST(RowPipeline, TheCsvRowsAreTheOneThreadLoopsToTheFault) {
  for (const float PITCH : {10.0f, 1.0f}) {
    SCOPED_TRACE("pitch " + std::to_string(PITCH));
    const table_run one = run_table(PITCH, 2000, 1, fault_handling::stop, std::numeric_limits<std::size_t>::max(), true);
    ASSERT_TRUE(one.stopped_by_fault);
    for (const int threads : many) {
      expect_same(one,
                  run_table(PITCH, 2000, threads, fault_handling::stop, std::numeric_limits<std::size_t>::max(), true),
                  threads);
    }
  }
}

}  // namespace
