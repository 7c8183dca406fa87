// SPDX-License-Identifier: MIT
// The position record that a fault report reads: the calling thread's own.
// The numbered routines record theirs before each statement; each public
// entry starts with no position, and a row clears it again where its own
// statements begin (SATPRS, the density).
#pragma once

#include <steam/fault.h>

namespace steam {

void record_position(const char* module, int statement) noexcept;
position recorded_position() noexcept;
// Back to "no position", as at the start of a thread.
void reset_position() noexcept;

namespace detail {
// How many faults this thread has met, reported or not: a row faulted when
// the count moved while it was computed.
unsigned long faults_met() noexcept;
}  // namespace detail

}  // namespace steam
