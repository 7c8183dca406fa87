// SPDX-License-Identifier: MIT
// Fixed real fields of the table rows: a single value right-aligned in w
// columns with d decimals, at most seven significant digits shown.
#pragma once

#include <span>

namespace vaptab {

// Writes exactly out.size() bytes (the field width w) into out: the value
// rounded as the table prints it, blanks on the left, or w asterisks when the
// text does not fit.
void render_fixed(float value, int decimals, std::span<char> out) noexcept;

}  // namespace vaptab
