// SPDX-License-Identifier: MIT
// Where the program is, for its run-time error reports: a module name and a
// statement number, recorded before each numbered statement. The calling
// thread's own (the table's workers record theirs apart and report nothing).
#pragma once

#include <steam/fault.h>

namespace vaptab {

void record_position(const char* module, int statement) noexcept;
steam::position recorded_position() noexcept;
// Back to "nothing recorded", as at the start of a thread.
void reset_position() noexcept;

// Where a fault is reported: at its statement inside a routine that numbers
// its statements (STVRG1, STVL68); elsewhere (SATPRS, the density, the row
// count) at the program's own statement that called for it.
steam::position position_of(const steam::fault& f) noexcept;

}  // namespace vaptab
