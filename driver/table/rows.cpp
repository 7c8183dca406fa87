#include "table/rows.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <system_error>

#include <steam/fault.h>

namespace vaptab {
namespace {

// More workers than this cannot help: one thread writes every record, and a
// row costs only a few writes' time to compute.
constexpr int most_workers = 64;

// The ring: enough rows ahead to ride out a slow write or a slow row, and a
// fixed size, so that memory does not grow with the table.
constexpr std::size_t least_slots = 256;
// Workers waiting for room are woken when this many slots have come free
// (or when the writer is about to wait), not at every row: a wake-up costs
// the writer a system call.
constexpr std::int64_t wake_batch = 64;

// What a worker's handler throws: the row is abandoned, never reported.
struct row_abandoned {};

void abandon_row(void*, const steam::fault&) { throw row_abandoned{}; }

int cores_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// Workers take no asynchronous signals: those that end the program end it
// whichever thread they reach, and any handler runs on the writing thread.
class workers_signal_mask {
 public:
  workers_signal_mask() {
    sigset_t all;
    ::sigfillset(&all);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) ::sigdelset(&all, s);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~workers_signal_mask() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  workers_signal_mask(const workers_signal_mask&) = delete;
  workers_signal_mask& operator=(const workers_signal_mask&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

int table_threads() {
  if (const char* setting = std::getenv("VAPTAB_THREADS"); setting != nullptr) {
    const std::string_view s(setting);
    int n = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    if (r.ec == std::errc{} && r.ptr == s.data() + s.size() && n >= 1) return std::min(n, most_workers);
  }
  return std::min(cores_available(), most_workers);
}

row_pipeline::row_pipeline(float PITCH, std::int32_t NROWS, int workers, row_renderer render)
    : pitch_(PITCH),
      nrows_(NROWS),
      render_(render),
      failed_row_(std::numeric_limits<std::int64_t>::max()) {
  const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(
      std::min<std::int64_t>(workers, nrows_), 0, most_workers));
  if (count == 0) return;
  // At least one slot per worker, so that no two workers ever wait for the
  // same slot.
  capacity_ = std::max(least_slots, 2 * count);
  slots_ = std::make_unique<slot[]>(capacity_);
  for (std::size_t i = 0; i < capacity_; ++i) slots_[i].text.reserve(128);

  const workers_signal_mask mask;
  workers_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: the ones started will do
    }
  }
}

row_pipeline::~row_pipeline() { stop(); }

void row_pipeline::stop() noexcept {
  if (workers_.empty()) return;
  stop_.store(true);
  {
    const std::lock_guard<std::mutex> lock(sleep_);
  }
  room_.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

bool row_pipeline::wait_for_room(std::int64_t row) {
  const auto room = [&] { return row < consumed_.load() + static_cast<std::int64_t>(capacity_); };
  if (room()) return !stop_.load();
  std::unique_lock<std::mutex> lock(sleep_);
  room_waiters_.fetch_add(1);
  room_.wait(lock, [&] { return stop_.load() || room(); });
  room_waiters_.fetch_sub(1);
  return !stop_.load();
}

void row_pipeline::mark_failed(std::int64_t row) noexcept {
  std::int64_t lowest = failed_row_.load();
  while (row < lowest && !failed_row_.compare_exchange_weak(lowest, row)) {
  }
}

void row_pipeline::work() noexcept {
  const steam::scoped_fault_handler faults(steam::fault_handler{abandon_row, nullptr});
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) return;
    const std::int64_t row = next_.fetch_add(1, std::memory_order_relaxed);
    // Rows past a failed one are never written: the writer computes them
    // itself.
    if (row >= nrows_ || row > failed_row_.load()) return;
    if (!wait_for_room(row)) return;

    slot& s = slots_[static_cast<std::size_t>(row) % capacity_];
    const auto IROW = static_cast<std::int32_t>(row + 1);
    s.failed = false;
    try {
      render_(table_row_values(IROW, pitch_), s.text);
    } catch (...) {
      // Whatever stopped the row here stops it again on the writer's thread,
      // where it is dealt with.
      s.failed = true;
      mark_failed(row);
    }
    s.ready.store(IROW);
    if (writer_waiting_.load()) {
      const std::lock_guard<std::mutex> lock(sleep_);
      row_ready_.notify_one();
    }
    if (s.failed) return;
  }
}

void row_pipeline::release(std::int64_t row) {
  consumed_.store(row + 1);
  if (room_waiters_.load() > 0 && (row + 1) % wake_batch == 0) {
    const std::lock_guard<std::mutex> lock(sleep_);
    room_.notify_all();
  }
}

const std::string* row_pipeline::take(std::int32_t IROW) {
  if (held_ >= 0) release(held_);
  held_ = -1;
  const std::int64_t row = static_cast<std::int64_t>(IROW) - 1;
  slot& s = slots_[static_cast<std::size_t>(row) % capacity_];
  if (s.ready.load() != IROW) {
    // Workers that wait for room must not wait for this thread while it
    // waits for them.
    if (room_waiters_.load() > 0) {
      const std::lock_guard<std::mutex> lock(sleep_);
      room_.notify_all();
    }
    std::unique_lock<std::mutex> lock(sleep_);
    writer_waiting_.store(true);
    row_ready_.wait(lock, [&] { return s.ready.load() == IROW; });
    writer_waiting_.store(false);
  }
  if (s.failed) {
    stop();
    return nullptr;
  }
  held_ = row;
  return &s.text;
}

}  // namespace vaptab
