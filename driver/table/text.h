// SPDX-License-Identifier: MIT
// The table as a text file: what the printed table shows, one line after the
// other, for a pager, a file or a script.
#pragma once

#include <cstdint>
#include <span>

#include "records/records.h"
#include "table/rows.h"

namespace vaptab {

// The banner, the column header once, and the rows grouped by five with an
// empty line between the groups, every line ended by LF. No carriage control
// reaches the device (no CR, form feed or backspace) and no page repeats the
// header; a record's first byte, which the printer does not show, is left
// out here too. The table's statement numbers are those of write_table, so a
// run-time error report names the same places.
void write_text_table(channel& out, float PITCH, std::int32_t NROWS, int threads = table_threads());

// The table by pressure as text, in the same form.
void write_pressure_text_table(channel& out, std::span<const given_pressure> pressures);

}  // namespace vaptab
