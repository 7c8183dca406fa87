// The table's rows in order, computed ahead of their writing.
//
// Computing and rendering a row costs about as much as writing it, and every
// record must reach its device in a write of its own, so the only way to hide
// one behind the other is to overlap them: worker threads compute and render
// rows into a bounded ring of slots, and the thread that owns the channel
// takes them in order and writes them. The channel and its line state never
// leave that thread.
//
// A worker never reports anything. It computes under a fault handler of its
// own that abandons the row and marks it; when the writer reaches a marked
// row it stops the workers and computes that row again itself, under its own
// handler, and goes on alone from there. The routines keep nothing between
// calls, so the row computed again meets the same fault at the same position
// and the report is the one a single thread would make.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "table/table.h"

namespace vaptab {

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
// what it held).
using row_renderer = void (*)(const row_values& r, std::string& text);

// Rows 1..NROWS computed and rendered by worker threads, taken in order.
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
  // valid until the next take. Null when the row did not complete on its
  // worker (it met a fault): the workers are then stopped, and the caller
  // computes that row and the rest itself.
  const std::string* take(std::int32_t IROW);

  // Stops the workers promptly (each finishes at most the row it is
  // computing) and waits for them. Idempotent.
  void stop() noexcept;

 private:
  struct alignas(64) slot {
    std::atomic<std::int64_t> ready{0};  // IROW whose text the slot holds, once complete
    bool failed = false;                 // that row did not complete
    std::string text;
  };

  void work() noexcept;
  bool wait_for_room(std::int64_t row);
  void release(std::int64_t row);
  void mark_failed(std::int64_t row) noexcept;

  const float pitch_;
  const std::int64_t nrows_;
  const row_renderer render_;
  std::unique_ptr<slot[]> slots_;
  std::size_t capacity_ = 0;

  alignas(64) std::atomic<std::int64_t> next_{0};      // the next row to claim, from 0
  alignas(64) std::atomic<std::int64_t> consumed_{0};  // rows the writer is done with
  std::atomic<std::int64_t> failed_row_;                // the lowest row that failed
  std::atomic<bool> stop_{false};

  // Sleeping, for a writer ahead of the workers or workers a full ring ahead
  // of the writer. The flags let the other side skip the lock when nobody
  // sleeps.
  std::mutex sleep_;
  std::condition_variable row_ready_;
  std::condition_variable room_;
  std::atomic<bool> writer_waiting_{false};
  std::atomic<int> room_waiters_{0};

  std::int64_t held_ = -1;  // the row whose slot the writer holds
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
    const std::string* done = rows.take(IROW);
    if (done == nullptr) {
      rows.stop();
      return alone(IROW);
    }
    write(IROW, std::string_view(*done));
    if (IROW == NROWS) return;
  }
}

}  // namespace vaptab
