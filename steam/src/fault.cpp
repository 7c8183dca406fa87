// SPDX-License-Identifier: MIT
// The position record and the fault handler, both per thread.
#include <steam/fault.h>

#include "arith.h"
#include "position.h"

namespace steam {
namespace {

// A raised fault is joined with the last position this thread recorded, counted, then passed to
// the thread's handler if one is set. With no state shared between threads, no locking is needed,
// and a handler serves only the thread that set it.
thread_local position current_position;
thread_local fault_handler current_handler;
thread_local unsigned long faults_so_far = 0;

// The count moves first, so a fault is counted even with no handler set or when the handler
// throws.
void deliver(const fault& f) {
  ++faults_so_far;
  if (current_handler.function != nullptr) current_handler.function(current_handler.context, f);
}

}  // namespace

void record_position(const char* module, int statement) noexcept {
  current_position = position{module, statement};
}

position recorded_position() noexcept { return current_position; }

void reset_position() noexcept { current_position = position{}; }

// The previous handler is returned so that a caller can put it back afterwards.
fault_handler set_fault_handler(fault_handler handler) noexcept {
  const fault_handler previous = current_handler;
  current_handler = handler;
  return previous;
}

namespace detail {

// Never reset: compare two readings, as 3 before and 4 after mean one fault between.
unsigned long faults_met() noexcept { return faults_so_far; }

// An exception from the handler passes through to the arithmetic that faulted.
void raise_floating_point(int number) noexcept(false) {
  deliver(fault{fault_kind::floating_point, number, nullptr, current_position});
}

void raise_math_function(const char* function, int number) noexcept(false) {
  deliver(fault{fault_kind::math_function, number, function, current_position});
}

}  // namespace detail
}  // namespace steam
