// The position record and the fault handler.
#include <steam/fault.h>

#include <atomic>

#include "arith.h"

namespace steam {
namespace {

void ignore_fault(const fault&) {}

// The record is per thread so that callers on several threads each see their
// own positions; the program itself has one thread.
thread_local position current_position;
// One handler for the process, which a caller may install from any thread.
std::atomic<fault_handler> current_handler{ignore_fault};

}  // namespace

void record_position(const char* module, int statement) noexcept {
  current_position = position{module, statement};
}

position recorded_position() noexcept { return current_position; }

fault_handler set_fault_handler(fault_handler handler) noexcept {
  return current_handler.exchange(handler != nullptr ? handler : ignore_fault);
}

namespace detail {

void raise_floating_point(int number) noexcept(false) {
  current_handler.load()(fault{fault_kind::floating_point, number, nullptr, current_position});
}

void raise_math_function(const char* function, int number) noexcept(false) {
  current_handler.load()(fault{fault_kind::math_function, number, function, current_position});
}

}  // namespace detail
}  // namespace steam
