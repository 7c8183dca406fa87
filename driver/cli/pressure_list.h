// SPDX-License-Identifier: MIT
// The pressures of a table by pressure, as the command line gives them:
// values separated by commas (0.1,0.101325,1,5) or a range START:STEP:END
// (0.1:0.1:22) whose steps are taken in decimal, so that 0.1:0.1:1 is the ten
// values 0.1 ... 1 exactly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "table/rows.h"

namespace vaptab {

// A list gives at most this many pressures; a range that would give more is
// refused before any of them is made.
inline constexpr std::size_t most_pressures = 100000;

// A value has at most this many digits once the zeros before the first and
// after the last figure of the fraction are dropped (0.000611 has 3): with
// them, a range's values are exact in 128-bit integers.
inline constexpr int most_pressure_digits = 18;

// The pressures of LIST in its order. A value is digits with at most one
// point (22, 0.5, .5, 5.): no sign, no exponent, no blanks. False, with
// `error` naming the value and what is wrong with it (after "--pressures"),
// when LIST cannot be read: an empty value, a value of another form or of
// too many digits, a range that is not START:STEP:END, has a step of 0, runs
// downward or gives more than most_pressures values. Whether each pressure
// lies on the saturation line is not asked here.
bool read_pressure_list(std::string_view list, std::vector<given_pressure>& pressures, std::string& error);

}  // namespace vaptab
