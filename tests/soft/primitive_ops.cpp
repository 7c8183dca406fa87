// SPDX-License-Identifier: MIT
// The primitive operations on the path this file is compiled for
// (PRIMITIVE_PATH is native or soft; arith.h follows VAPTAB_SOFT_EXTENDED).
#include "primitive_ops.h"

#include "arith.h"

namespace primitive::PRIMITIVE_PATH {
namespace {

using steam::real10;

// The result as long double, and whether converting it back gives the value
// that is held: a result that kept bits the 80-bit format has no room for
// would show only in the operations that follow.
long double held(real10 r, outcome& o) {
  const long double v = r.value();
  o.held_exactly = v != v || real10(v) == r;
  return v;
}

}  // namespace

outcome run(operation op, long double a, long double b) {
  const real10 x(a);
  const real10 y(b);
  outcome o;
  switch (op) {
    case operation::add: o.extended = held(x + y, o); break;
    case operation::subtract: o.extended = held(x - y, o); break;
    case operation::multiply: o.extended = held(x * y, o); break;
    case operation::divide: o.extended = held(x / y, o); break;
    case operation::negate: o.extended = held(-x, o); break;
    case operation::sqrt: o.extended = held(steam::sqrt(x), o); break;
    case operation::ln: o.extended = held(steam::ln(x), o); break;
    case operation::exp: o.extended = held(steam::exp(x), o); break;
    case operation::store_single: o.single = steam::store_single(x).value; break;
    case operation::store_double: o.dbl = steam::store_double(x).value; break;
    case operation::less: o.truth = x < y; break;
    case operation::greater: o.truth = x > y; break;
    case operation::less_equal: o.truth = x <= y; break;
    case operation::greater_equal: o.truth = x >= y; break;
    case operation::equal: o.truth = x == y; break;
    case operation::widen_single: o.extended = held(real10(steam::real4{static_cast<float>(a)}), o); break;
    case operation::widen_double: o.extended = held(real10(steam::real8{static_cast<double>(a)}), o); break;
    case operation::widen_integer: o.extended = held(steam::widen_integer(static_cast<std::int32_t>(a)), o); break;
    case operation::truncate_integer: o.integer = steam::truncate_integer(x); break;
    case operation::round_trip: o.extended = held(x, o); break;
  }
  return o;
}

}  // namespace primitive::PRIMITIVE_PATH
