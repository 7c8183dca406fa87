// VAPTAB: the table of saturated water and steam, from its dialogue to the
// stop.
#pragma once

#include <cstdint>

#include "driver/platform.h"
#include "driver/records.h"

namespace vaptab {

[[noreturn]] void VAPTAB(platform& p);

// One row's printed values, computed as the table loop computes them.
struct row_values {
  float TEMP, PMPA, PKGM2, V1, V2, RHOV;
};
row_values table_row_values(std::int32_t IROW, float PITCH);

// The table as it goes to its channel: banner, header, rows grouped by five
// and paged by 45, and the closing new page.
void write_table(channel& out, float PITCH, std::int32_t NROWS);

// The pitch table: the single values nearest to the decimal steps.
float pitch_of_choice(int kpitch) noexcept;

// The number of table rows for a maximum temperature and a pitch.
int row_count(float tmax, float pitch);

}  // namespace vaptab
