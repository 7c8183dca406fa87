// SPDX-License-Identifier: MIT
// The primitive operations of the extended arithmetic, each behind plain long
// double inputs and results, so that one test can run both paths side by
// side. primitive_ops.cpp is compiled once for each path, into namespace
// primitive::native and primitive::soft.
#pragma once

#include <cstdint>

namespace primitive {

enum class operation {
  add,
  subtract,
  multiply,
  divide,
  negate,
  sqrt,
  ln,
  exp,
  store_single,
  store_double,
  less,
  greater,
  less_equal,
  greater_equal,
  equal,
  widen_single,      // a holds a single value
  widen_double,      // a holds a double value
  widen_integer,     // a holds a 32-bit integer
  truncate_integer,
  round_trip,        // a into the layer's extended value and back out
};

struct outcome {
  long double extended = 0.0L;  // arithmetic, functions, widenings, round trip
  float single = 0.0f;          // store_single
  double dbl = 0.0;             // store_double
  bool truth = false;           // comparisons
  std::int64_t integer = 0;     // truncate_integer
  // The extended result is an 80-bit value as it is held, not only once it
  // is converted to long double (which would round it again).
  bool held_exactly = true;
};

namespace native {
outcome run(operation op, long double a, long double b);
}
namespace soft {
outcome run(operation op, long double a, long double b);
}

}  // namespace primitive
