// SPDX-License-Identifier: MIT
// The table on its channel: its step and row count, then its banner, header
// and rows grouped by five and paged by 45. Shared by the dialogue and the
// command line; the rows themselves, computed and rendered, are rows.h's.
// Its statements are numbered as statements.h gives them.
#pragma once

#include <cstdint>
#include <span>

#include "records/records.h"
#include "table/rows.h"

namespace vaptab {

// The pitch table: the single values nearest to the decimal steps. The
// choice must be 1 to 4 (std::out_of_range otherwise): the dialogue and the
// options check it first.
float pitch_of_choice(int kpitch);

// The number of table rows for a maximum temperature and a pitch.
int row_count(float tmax, float pitch);

// The table as it goes to its channel: banner, header, rows grouped by five
// and paged by 45, and the closing new page. With more than one thread the
// rows are computed ahead of the writing; the bytes written, the reports and
// the exit status are the same.
void write_table(channel& out, float PITCH, std::int32_t NROWS, int threads = table_threads());

// The table by pressure, laid out as the table by temperature is: the same
// banner, a header of its own, one row for each of the pressures (on the
// saturation line) in their order, grouped and paged alike.
void write_pressure_table(channel& out, std::span<const given_pressure> pressures);

}  // namespace vaptab
