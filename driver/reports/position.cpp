// SPDX-License-Identifier: MIT
#include "reports/position.h"

namespace vaptab {
namespace {

// Keeps each thread's last recorded position, the fallback for a fault that carries none.
thread_local steam::position current;

}  // namespace

void record_position(const char* module, int statement) noexcept { current = steam::position{module, statement}; }

steam::position recorded_position() noexcept { return current; }

void reset_position() noexcept { current = steam::position{}; }

steam::position position_of(const steam::fault& f) noexcept {
  // Only the module decides: a statement number without one is dropped for the recorded position.
  return f.where.module != nullptr ? f.where : current;
}

}  // namespace vaptab
