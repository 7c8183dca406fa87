// SPDX-License-Identifier: MIT
// A table's rows: each computed as the table loop computes it and rendered as
// the text written for it, and the rows of a table in order, computed ahead of
// their writing.
//
// Computing and rendering a row costs about as much as writing it, and every
// record must reach its device in a write of its own, so the only way to hide
// one behind the other is to overlap them: worker threads compute and render
// rows into a bounded ring of slots, and the thread that owns the channel
// takes them in order and writes them. The channel and its line state never
// leave that thread.
//
// A worker never reports anything. Its rows are computed with faults
// ignored, and a chunk ends at the first row that met one, which the worker
// marks; when the writer reaches the marked row it stops the workers and
// computes that row again itself, under its own handler and positions, and
// goes on alone from there. The routines keep nothing between calls, so the
// row computed again meets the same fault at the same statement and the
// report is the one a single thread would make.
//
// The program can end in the middle of a table only from the writer's
// thread: a failed write's report ends the process there (std::_Exit), and
// the workers end with it. They hold nothing that the end needs: no
// descriptor, no buffered output, no lock that the report takes. Where a
// failure throws instead (a caller's handler), it unwinds through the
// pipeline, which stops its workers and waits for them.
//
// Signals ask nothing of the workers: the program ignores the two that a
// write can raise (SIGPIPE, SIGXFSZ), so the write fails instead, on the
// writer's thread; every other signal keeps its default, which acts on the
// whole process whichever thread it reaches.
#pragma once

#include <steam/steam.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vaptab {

// One row's values: the library's row (PBAR to RHOV) at its temperature TEMP
// (deg C), as the table computes and prints it.
struct row_values : steam::table_row {
  float TEMP;
};

// Row IROW of the table with step PITCH, computed as the table loop computes
// it. A row that meets a fault is computed again statement by statement, so
// that the thread's fault handler gets its faults at the table's positions.
row_values table_row_values(std::int32_t IROW, float PITCH);
// Rows FIRST, FIRST + 1, ... at once, as many as `rows` holds, each the same
// as table_row_values gives it, up to the first that meets a fault: returns
// how many come before it (rows.size() if none does). Reports nothing; the
// row that faulted is table_row_values' to report.
std::size_t table_rows_values(std::int32_t FIRST, float PITCH, std::span<row_values> rows);

// A row as the table prints it: the record, its first column the carriage
// control.
void render_table_row(const row_values& r, std::string& record);
// The same row as a line of text: the record without its carriage-control
// column, LF-ended.
void render_text_row(const row_values& r, std::string& line);

// A pressure of the table by pressure, as the user gave it.
struct given_pressure {
  std::string text;  // its exact decimal, plain, no zeros that carry nothing: 0.1, 22, 0.101325
  float MPA;         // MPa: the single nearest to it, ties to even
};

// The row of the table by pressure at MPA (MPa, a pressure on the saturation
// line): the table's row at the saturation temperature, the smallest
// temperature whose saturation pressure reaches MPA, with TEMP that
// temperature and PMPA the pressure MPA itself, as the row shows it
// (std::out_of_range for a pressure off the line: the options check it
// first).
row_values pressure_row_values(float MPA);

// A row of the table by pressure as it prints it: the pressure, the
// saturation temperature, then the other four values in the temperature
// table's fields; and the same as a line of text.
void render_pressure_row(const row_values& r, std::string& record);
void render_pressure_text_row(const row_values& r, std::string& line);

// How many threads compute the rows of a table (VAPTAB_THREADS, or the cores
// the process may use); 1 is the writing thread alone.
int table_threads();

// Calls body(IROW) for IROW = FIRST, FIRST + 1, ..., NROWS, and not at all
// when NROWS < FIRST. The counter stops at NROWS instead of stepping past it,
// so a count of INT32_MAX ends like any other.
template <class Body>
void for_each_row(std::int32_t FIRST, std::int32_t NROWS, Body&& body) {
  if (NROWS < FIRST) return;
  for (std::int32_t IROW = FIRST;; ++IROW) {
    body(IROW);
    if (IROW == NROWS) return;
  }
}

// A computed row as the text that is written for it, into `text` (replacing
// what it held). It runs on the workers: it writes nothing and keeps
// nothing from one row to the next.
using row_renderer = void (*)(const row_values& r, std::string& text);

// Rows 1..NROWS computed and rendered by worker threads, taken in order.
//
// Workers claim runs of rows (a chunk), compute them one after the other and
// publish the run as a whole: threads meet once a chunk, not once a row.
class row_pipeline {
 public:
  // Starts up to `workers` threads (fewer when the table is shorter, or when
  // the system gives no more); running() says whether any started.
  row_pipeline(float PITCH, std::int32_t NROWS, int workers, row_renderer render);
  // Stops the workers and waits for them.
  ~row_pipeline();
  row_pipeline(const row_pipeline&) = delete;
  row_pipeline& operator=(const row_pipeline&) = delete;

  bool running() const noexcept { return !workers_.empty(); }

  // The text of row IROW, rows taken one after the other from 1 up; it stays
  // valid until the next take. Empty, with `failed` set, when its worker
  // gave the row up (it met a fault): the workers are then stopped, and the
  // caller computes that row and the rest itself. A chunk published with
  // fewer rows than it holds and not marked failed is a fault of the
  // pipeline itself, never hidden: the program aborts.
  std::string_view take(std::int32_t IROW, bool& failed);

  // Stops the workers promptly (each finishes at most the row it is
  // computing) and waits for them. Idempotent.
  void stop() noexcept;

 private:
  struct alignas(64) chunk {
    std::atomic<std::int64_t> ready{0};  // 1 + the number of the chunk the slot holds, once published
    std::int32_t done = 0;               // rows that completed, from the first on
    bool failed = false;                 // the row after them was given up; else they are all the chunk's
    std::string text;                    // their texts one after the other
    std::vector<std::uint32_t> ends;     // where each row's text ends in it
  };

  struct sleeper {
    bool woken = false;
    std::condition_variable wake;
  };

  void work() noexcept;
  std::int64_t claim();
  std::int64_t free_slots() const noexcept;
  void wake_workers(std::size_t most);
  bool sleep_for_room(sleeper& me);
  enum class outcome { complete, failed, stopped };
  outcome compute(std::int64_t number, chunk& c, std::string& row_text);
  std::int64_t rows_of(std::int64_t number) const noexcept;
  void release(std::int64_t number);
  void mark_failed(std::int64_t number) noexcept;

  const float pitch_;
  const std::int64_t nrows_;
  const row_renderer render_;
  std::unique_ptr<chunk[]> slots_;
  std::size_t capacity_ = 0;  // slots

  alignas(64) std::atomic<std::int64_t> next_{0};      // the next chunk to claim, from 0
  alignas(64) std::atomic<std::int64_t> consumed_{0};  // chunks the writer is done with
  std::atomic<std::int64_t> failed_chunk_;              // the first chunk with a row that failed
  std::atomic<bool> stop_{false};

  // Sleeping, for a writer ahead of the workers or workers a full ring
  // ahead of the writer. Each sleeping worker is on the list until it is
  // woken, so that a worker is woken once, and exactly the one; the counts let
  // the other side skip the lock when nobody sleeps.
  std::mutex sleep_;
  std::condition_variable chunk_ready_;
  std::atomic<bool> writer_waiting_{false};
  std::vector<sleeper*> sleepers_;
  std::atomic<std::size_t> sleeping_{0};

  std::int64_t held_ = -1;  // the chunk the writer reads from
  std::vector<std::thread> workers_;
};

// Rows 1..NROWS in order, each computed, rendered and handed to
// write(IROW, text); with more than one thread, workers compute ahead of the
// writing. A fault ends the workers' part and the rows from the faulting one
// on are computed on this thread, under its own fault handler, as the
// one-thread loop does. write() runs on this thread alone.
template <class Write>
void write_rows(float PITCH, std::int32_t NROWS, int threads, row_renderer render, Write&& write) {
  std::string text;
  auto alone = [&](std::int32_t FIRST) {
    for_each_row(FIRST, NROWS, [&](std::int32_t IROW) {
      render(table_row_values(IROW, PITCH), text);
      write(IROW, std::string_view(text));
    });
  };
  if (threads <= 1 || NROWS < 2) return alone(1);
  row_pipeline rows(PITCH, NROWS, threads, render);
  if (!rows.running()) return alone(1);
  for (std::int32_t IROW = 1;; ++IROW) {
    bool failed = false;
    const std::string_view done = rows.take(IROW, failed);
    if (failed) {
      rows.stop();
      return alone(IROW);
    }
    write(IROW, done);
    if (IROW == NROWS) return;
  }
}

// The rows of the table by pressure, one for each of `pressures` in their
// order, each computed, rendered and handed to write(pressure, text). A row
// is a search of some thirty saturation pressures and a table row: short
// lists, computed on this thread as they are written.
template <class Write>
void write_pressure_rows(std::span<const given_pressure> pressures, row_renderer render, Write&& write) {
  std::string text;
  for (const given_pressure& p : pressures) {
    render(pressure_row_values(p.MPA), text);
    write(p, std::string_view(text));
  }
}

}  // namespace vaptab
