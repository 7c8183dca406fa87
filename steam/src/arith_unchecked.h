// SPDX-License-Identifier: MIT
// The x87 extended arithmetic with no fault tests: the arithmetic of
// arith_native.h in its form without them, the same operations and single
// roundings bit for bit, but nothing looks at a result. A fault still raises
// its IEEE status flag (invalid, divide by zero or overflow) in the x87
// unit, and the caller reads the flags once at the end; the position is not
// recorded, since nothing is reported from here.
#pragma once

#include "arith.h"

namespace steam {
namespace unchecked {

using real4 = x87::real4<fault_tests::none>;
using real8 = x87::real8<fault_tests::none>;
using real10 = x87::real10<fault_tests::none>;
using steam::exp;
using steam::ln;
using steam::sqrt;
using steam::store_double;
using steam::store_single;

}  // namespace unchecked

struct unchecked_arithmetic {
  using real4 = unchecked::real4;
  using real8 = unchecked::real8;
  using real10 = unchecked::real10;
  static void record_position(const char*, int) noexcept {}
};

}  // namespace steam
