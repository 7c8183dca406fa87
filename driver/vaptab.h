// VAPTAB: the table of saturated water and steam, from its dialogue to the
// stop.
#pragma once

#include "driver/platform.h"

namespace vaptab {

[[noreturn]] void VAPTAB(platform& p);

// The pitch table: the single values nearest to the decimal steps.
float pitch_of_choice(int kpitch) noexcept;

// The number of table rows for a maximum temperature and a pitch.
int row_count(float tmax, float pitch);

}  // namespace vaptab
