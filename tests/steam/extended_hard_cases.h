// SPDX-License-Identifier: MIT
// Hard cases of the extended exp and ln: arguments whose exact results lie
// closest to a midpoint between two extended values, with their correctly
// rounded results (MPFR). Found by bench/extended_hard_cases (see
// bench/README.md): Taylor structure next to 1, and a search along runs of
// consecutive arguments in samples of every binade.
#pragma once

namespace steam_test {

struct hard_case {
  bool is_exp;
  long double x, result;
  // distance from the midpoint, in units in the last place of the result
  double distance;
};

inline constexpr hard_case hard_cases[] = {
#include "extended_hard_cases.inc"
};

}  // namespace steam_test
