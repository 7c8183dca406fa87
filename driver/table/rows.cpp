// SPDX-License-Identifier: MIT
#include "table/rows.h"

#include <pthread.h>
#include <sched.h>
#include <steam/saturation.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "records/records.h"
#include "table/statements.h"
#include "texts/texts.h"

namespace vaptab {
namespace {

void at(int statement) noexcept { at_table_statement(statement); }

// The rows at TEMP with every fault ignored: the index of the first that met
// one, TEMP.size() if none did.
std::size_t rows_ignoring_faults(std::span<const float> TEMP, std::span<steam::table_row> rows) {
  const steam::scoped_fault_handler ignore(steam::fault_handler{});
  return steam::table_rows_at(TEMP, rows);
}

// A row that met a fault, computed again statement by statement under this
// thread's handler, so that its faults come at the table's own positions
// (the volume routines give theirs). The bits are those of the library's row.
row_values row_statement_by_statement(float TEMP) {
  row_values r{};
  r.TEMP = TEMP;
  at(21); steam::SATPRS(r.TEMP, r.PBAR, r.PMPA, r.PKGM2);
  at(22); steam::STVRG1(r.TEMP, r.PMPA, r.V1);
  at(23); steam::STVL68(r.TEMP, r.PMPA, r.V2);
  at(24); r.RHOV = steam::density(r.V2);
  return r;
}

// The record of a row without its carriage-control column, as a line.
void as_text_line(std::string& record) {
  record.erase(0, 1);
  record += '\n';
}

}  // namespace

row_values table_row_values(std::int32_t IROW, float PITCH) {
  at(20);
  const float TEMP = steam::row_temperature(IROW, PITCH);
  steam::table_row r;
  if (rows_ignoring_faults(std::span(&TEMP, 1), std::span(&r, 1)) == 0) return row_statement_by_statement(TEMP);
  at(24);  // where the row's statements end
  return row_values{r, TEMP};
}

std::size_t table_rows_values(std::int32_t FIRST, float PITCH, std::span<row_values> rows) {
  constexpr std::size_t block = 32;
  std::array<float, block> TEMP;
  std::array<steam::table_row, block> r;
  for (std::size_t done = 0; done < rows.size(); done += block) {
    const std::size_t n = std::min(block, rows.size() - done);
    at(20);
    steam::row_temperatures(static_cast<std::int32_t>(static_cast<std::int64_t>(FIRST) + static_cast<std::int64_t>(done)),
                            PITCH, std::span(TEMP).first(n));
    const std::size_t clean = rows_ignoring_faults(std::span(TEMP).first(n), std::span(r).first(n));
    for (std::size_t k = 0; k < clean; ++k) rows[done + k] = row_values{r[k], TEMP[k]};
    if (clean < n) return done + clean;
  }
  return rows.size();
}

void render_table_row(const row_values& r, std::string& record) {
  const std::array<float, 6> row{r.TEMP, r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV};
  format_record(record, texts::table_row, row);
}

void render_text_row(const row_values& r, std::string& line) {
  render_table_row(r, line);
  as_text_line(line);
}

row_values pressure_row_values(float MPA) {
  at(20);
  const std::optional<float> TSAT = steam::saturation_temperature(MPA);
  if (!TSAT) throw std::out_of_range("pressure_row_values: the pressure is not on the saturation line");
  row_values r{steam::table_row_at(*TSAT), *TSAT};
  r.PMPA = MPA;
  return r;
}

void render_pressure_row(const row_values& r, std::string& record) {
  const std::array<float, 6> row{r.PMPA, r.TEMP, r.PKGM2, r.V1, r.V2, r.RHOV};
  format_record(record, texts::pressure_row, row);
}

void render_pressure_text_row(const row_values& r, std::string& line) {
  render_pressure_row(r, line);
  as_text_line(line);
}

namespace {

// More workers than this cannot help: one thread writes every record, and a
// row costs only a few writes' time to compute.
constexpr int most_workers = 64;

// Rows a worker computes at a time: threads meet once a chunk instead of
// once a row.
constexpr std::int64_t chunk_rows = 32;
// The ring holds this many chunks for each worker: a fixed number, so that
// memory does not grow with the table, and enough that workers done with
// later chunks seldom wait for the earliest, which the writer needs first.
constexpr std::size_t slots_per_worker = 4;
constexpr std::size_t least_slots = 16;

int cores_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// A broken rule of the pipeline's own: the rows it would write next cannot
// be trusted, so none is written. Cheap enough to be checked in every build.
[[noreturn]] void pipeline_broken(const char* what) noexcept {
  std::fputs("vaptab: row pipeline: ", stderr);
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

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
      failed_chunk_(std::numeric_limits<std::int64_t>::max()) {
  const std::int64_t chunks = (nrows_ + chunk_rows - 1) / chunk_rows;
  const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(
      std::min<std::int64_t>(workers, chunks), 0, most_workers));
  if (count == 0) return;
  capacity_ = std::max(least_slots, slots_per_worker * count);
  slots_ = std::make_unique<chunk[]>(capacity_);
  for (std::size_t i = 0; i < capacity_; ++i) {
    slots_[i].text.reserve(static_cast<std::size_t>(chunk_rows) * 96);
    slots_[i].ends.reserve(static_cast<std::size_t>(chunk_rows));
  }

  workers_.reserve(count);
  sleepers_.reserve(count);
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
  wake_workers(workers_.size());
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

// Slots not holding a chunk claimed and not yet released.
std::int64_t row_pipeline::free_slots() const noexcept {
  return consumed_.load() + static_cast<std::int64_t>(capacity_) - next_.load();
}

// Waking a thread is a system call and, on a virtual machine, an interrupt to
// another processor: costly enough to matter against a write. So the writer
// wakes one sleeping worker only when half the ring has come free, and each
// worker woken wakes the next while room is left; a worker sleeps only when
// the ring is full, and claims a chunk only when its slot is free.
void row_pipeline::wake_workers(std::size_t most) {
  const std::lock_guard<std::mutex> lock(sleep_);
  for (; most > 0 && !sleepers_.empty(); --most) {
    sleeper* s = sleepers_.back();
    sleepers_.pop_back();
    s->woken = true;
    s->wake.notify_one();
  }
  sleeping_.store(sleepers_.size());
}

// Sleeps until woken, unless there is room after all or the workers stop;
// false at the stop.
bool row_pipeline::sleep_for_room(sleeper& me) {
  std::unique_lock<std::mutex> lock(sleep_);
  me.woken = false;
  sleepers_.push_back(&me);
  sleeping_.store(sleepers_.size());
  // Looked at only once this worker is seen sleeping: a slot freed after this
  // finds it on the list.
  if (stop_.load() || free_slots() >= 1) {
    sleepers_.pop_back();
    sleeping_.store(sleepers_.size());
    return !stop_.load();
  }
  me.wake.wait(lock, [&] { return me.woken; });
  lock.unlock();
  if (stop_.load()) return false;
  if (sleeping_.load() > 0 && free_slots() >= 2) wake_workers(1);
  return true;
}

// The next chunk to compute, once its slot is free; -1 when there is none
// left for the workers (the end of the table, a failed row, or the stop).
std::int64_t row_pipeline::claim() {
  sleeper me;
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) return -1;
    std::int64_t number = next_.load();
    // Chunks past a failed one are never read: the writer computes their
    // rows itself.
    if (number * chunk_rows >= nrows_ || number > failed_chunk_.load()) return -1;
    if (number < consumed_.load() + static_cast<std::int64_t>(capacity_)) {
      if (next_.compare_exchange_weak(number, number + 1)) return number;
      continue;
    }
    if (!sleep_for_room(me)) return -1;
  }
}

void row_pipeline::mark_failed(std::int64_t number) noexcept {
  std::int64_t lowest = failed_chunk_.load();
  while (number < lowest && !failed_chunk_.compare_exchange_weak(lowest, number)) {
  }
}

// The rows chunk `number` holds: chunk_rows, fewer in the last.
std::int64_t row_pipeline::rows_of(std::int64_t number) const noexcept {
  return std::min(chunk_rows, nrows_ - number * chunk_rows);
}

// The chunk's rows until the first that does not complete.
row_pipeline::outcome row_pipeline::compute(std::int64_t number, chunk& c, std::string& row_text) {
  c.text.clear();
  c.ends.clear();
  c.done = 0;
  c.failed = false;
  const std::int64_t first = number * chunk_rows;
  const auto n = static_cast<std::size_t>(rows_of(number));
  std::array<row_values, chunk_rows> values;
  // The chunk's rows side by side: the processor overlaps a pair's chains
  // of extended operations. A row that meets a fault ends the chunk there:
  // the writer computes it again on its own thread, where it is reported.
  const std::size_t clean = table_rows_values(static_cast<std::int32_t>(first + 1), pitch_, std::span(values).first(n));
  for (std::size_t k = 0; k < clean; ++k) {
    if (stop_.load(std::memory_order_relaxed)) return outcome::stopped;  // nobody will read it
    render_(values[k], row_text);
    c.text.append(row_text);
    c.ends.push_back(static_cast<std::uint32_t>(c.text.size()));
    ++c.done;
  }
  if (clean < n) {
    c.failed = true;
    mark_failed(number);
    return outcome::failed;
  }
  return outcome::complete;
}

void row_pipeline::work() noexcept {
  // The writing thread is the one the table waits for: a worker woken for
  // room must not take its processor from it where there are few.
  const sched_param batch{};
  (void)::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
  std::string row_text;
  row_text.reserve(128);
  for (;;) {
    const std::int64_t number = claim();
    if (number < 0) return;
    chunk& c = slots_[static_cast<std::size_t>(number) % capacity_];
    // Once published the slot is the writer's, and then another worker's:
    // nothing of it is read here after that. A chunk left at the stop is not
    // published: the writer has stopped reading.
    const outcome done = compute(number, c, row_text);
    if (done == outcome::stopped) return;
    c.ready.store(number + 1);
    if (writer_waiting_.load()) {
      const std::lock_guard<std::mutex> lock(sleep_);
      chunk_ready_.notify_one();
    }
    if (done == outcome::failed) return;
  }
}

// The writer is done with a chunk: its slot is free for the chunk a ring
// later.
void row_pipeline::release(std::int64_t number) {
  consumed_.store(number + 1);
  if (sleeping_.load() > 0 && free_slots() >= static_cast<std::int64_t>(capacity_ / 2)) wake_workers(1);
}

std::string_view row_pipeline::take(std::int32_t IROW, bool& failed) {
  const std::int64_t row = static_cast<std::int64_t>(IROW) - 1;
  const std::int64_t number = row / chunk_rows;
  chunk& c = slots_[static_cast<std::size_t>(number) % capacity_];
  if (number != held_) {
    if (held_ >= 0) release(held_);
    held_ = number;
    if (c.ready.load() != number + 1) {
      // Workers asleep for room must not sleep on while this thread waits
      // for them.
      if (sleeping_.load() > 0) wake_workers(workers_.size());
      std::unique_lock<std::mutex> lock(sleep_);
      writer_waiting_.store(true);
      chunk_ready_.wait(lock, [&] { return c.ready.load() == number + 1; });
      writer_waiting_.store(false);
    }
    // Published, so computed: every row, or those before the one its worker
    // gave up. A chunk short of rows otherwise would have the writer compute
    // them itself and hide the fault.
    if (!c.failed && c.done != rows_of(number)) {
      pipeline_broken("a chunk is short of rows that its worker did not give up");
    }
  }
  const auto i = static_cast<std::size_t>(row - number * chunk_rows);
  if (i >= static_cast<std::size_t>(c.done)) {
    failed = true;
    stop();
    return {};
  }
  const std::size_t begin = i == 0 ? 0 : c.ends[i - 1];
  return std::string_view(c.text).substr(begin, c.ends[i] - begin);
}

}  // namespace vaptab
