// SPDX-License-Identifier: MIT
// The software extended arithmetic against the x87 unit, operation by
// operation: the same result bits and the same faults for every case, over
// millions of operands chosen where roundings go wrong: ties, cancellations,
// results at the edges of the subnormal and overflow ranges of the 80-bit
// format and of the single and double stores, and every pair of special
// values. A NaN is compared as a NaN: its sign and payload are not part of
// the program's results (a NaN is always reported as a fault first). The
// logarithm and the exponential are correctly rounded on both paths, so they
// too must agree bit for bit.
#include <steam/fault.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "primitive_ops.h"

namespace {

using primitive::operation;
using primitive::outcome;

static_assert(std::numeric_limits<long double>::digits == 64, "these tests run where long double is x87");

// ---- 80-bit values by their parts --------------------------------------

constexpr unsigned max_biased = 32766;  // largest biased exponent of a finite value
constexpr int bias = 16383;

// biased 0 is a subnormal or zero (integer bit clear), 1..32766 a normal
// value (integer bit set), 32767 an infinity or a NaN.
long double make(bool negative, unsigned biased, std::uint64_t significand) {
  constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
  significand = biased == 0 ? significand & ~integer_bit : significand | integer_bit;
  const auto sign_exponent = static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | biased);
  std::array<unsigned char, sizeof(long double)> bytes{};
  std::memcpy(bytes.data(), &significand, 8);
  std::memcpy(bytes.data() + 8, &sign_exponent, 2);
  long double x;
  std::memcpy(&x, bytes.data(), sizeof x);
  return x;
}

std::uint64_t significand_of(long double x) {
  std::uint64_t s;
  std::memcpy(&s, &x, 8);
  return s;
}
unsigned sign_exponent_of(long double x) {
  std::uint16_t e;
  std::memcpy(&e, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return e;
}

bool same(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return significand_of(a) == significand_of(b) && sign_exponent_of(a) == sign_exponent_of(b);
}
bool same(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool same(bool a, bool b) { return a == b; }

std::string show(long double x) {
  char text[96];
  std::snprintf(text, sizeof text, "%La [%04x:%016" PRIx64 "]", x, sign_exponent_of(x), significand_of(x));
  return text;
}
std::string show(float x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a [%08" PRIx32 "]", static_cast<double>(x), std::bit_cast<std::uint32_t>(x));
  return text;
}
std::string show(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a [%016" PRIx64 "]", x, std::bit_cast<std::uint64_t>(x));
  return text;
}
std::string show(bool x) { return x ? "true" : "false"; }

__extension__ typedef unsigned __int128 uint128;

// ---- Faults as the handler sees them -------------------------------------

struct seen_fault {
  steam::fault_kind kind;
  int number;
  std::string function;
  bool operator==(const seen_fault&) const = default;
};
std::vector<seen_fault> faults_seen;

void record_fault(const steam::fault& f) {
  faults_seen.push_back({f.kind, f.number, f.function != nullptr ? f.function : ""});
}

std::string show(const std::vector<seen_fault>& faults) {
  if (faults.empty()) return "no fault";
  std::string text;
  for (const seen_fault& f : faults) {
    text += f.kind == steam::fault_kind::floating_point ? "floating-point " : "math ";
    text += f.function + (f.function.empty() ? "" : " ") + std::to_string(f.number) + "; ";
  }
  return text;
}

struct run_result {
  outcome value;
  std::vector<seen_fault> faults;
};

template <class Run>
run_result run_on(Run run, operation op, long double a, long double b) {
  faults_seen.clear();
  const outcome value = run(op, a, b);
  return {value, faults_seen};
}

// ---- Operands ------------------------------------------------------------

class random_source {
 public:
  explicit random_source(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t bits() { return engine_(); }
  // Uniform in [0, n), n small: the modulo bias is far below what matters here.
  unsigned below(unsigned n) { return static_cast<unsigned>(engine_() % n); }
  int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<unsigned>(hi - lo + 1))); }
  bool one_in(unsigned n) { return below(n) == 0; }
  bool coin() { return (engine_() & 1U) != 0; }

  // Significands in the shapes that make roundings hard: uniform, short
  // (trailing zeros, as widened singles and doubles have), sparse, runs of
  // ones, trailing ones.
  std::uint64_t significand() {
    switch (below(6)) {
      case 0:
      case 1: return bits();
      case 2: return bits() & ~((std::uint64_t{1} << below(64)) - 1U);
      case 3: {
        std::uint64_t s = std::uint64_t{1} << 63;
        for (unsigned n = below(4); n > 0; --n) s |= std::uint64_t{1} << below(64);
        return s;
      }
      case 4: return coin() ? ~std::uint64_t{0} >> below(64) : ~std::uint64_t{0} << below(64);
      default: return bits() | ((std::uint64_t{1} << below(64)) - 1U);
    }
  }

  // An odd integer of exactly n bits (1 <= n <= 64).
  std::uint64_t odd_of_bits(unsigned n) {
    const std::uint64_t top = std::uint64_t{1} << (n - 1);
    const std::uint64_t low = n == 64 ? bits() : bits() & (top - 1U);
    return top | low | 1U;
  }

 private:
  std::mt19937_64 engine_;
};

// value = m * 2^e for an integer m > 0, as an 80-bit value (the exponent kept
// inside the normal range by the callers; ldexp is exact there).
long double scaled(std::uint64_t m, int e) { return std::ldexp(static_cast<long double>(m), e); }

// A normal value with unbiased exponent e (its leading bit is 2^e).
long double normal_at(random_source& r, int e) {
  return make(r.coin(), static_cast<unsigned>(e + bias), r.significand());
}

long double special(random_source& r);

// Any finite or special value over the whole exponent range.
long double wide(random_source& r) {
  if (r.one_in(64)) return special(r);
  return make(r.coin(), r.below(max_biased + 1), r.significand());
}

// Values of the size the routines meet: exponents within a few dozen of zero.
long double ordinary(random_source& r) { return normal_at(r, r.between(-80, 80)); }

const std::vector<long double>& specials() {
  static const std::vector<long double> values = [] {
    constexpr long double inf = std::numeric_limits<long double>::infinity();
    const std::vector<long double> magnitudes{
        0.0L,
        inf,
        std::numeric_limits<long double>::denorm_min(),
        make(false, 0, ~std::uint64_t{0}),  // largest subnormal
        std::numeric_limits<long double>::min(),
        std::numeric_limits<long double>::max(),
        1.0L,
        0x1.8p0L,
        static_cast<long double>(std::numeric_limits<float>::max()),
        static_cast<long double>(std::numeric_limits<float>::denorm_min()),
        static_cast<long double>(std::numeric_limits<float>::min()),
        static_cast<long double>(std::numeric_limits<double>::max()),
        static_cast<long double>(std::numeric_limits<double>::denorm_min()),
        0x1p16383L,
        0x1p-16382L * 3,
    };
    std::vector<long double> all;
    for (const long double m : magnitudes) {
      all.push_back(m);
      all.push_back(-m);
    }
    all.push_back(std::numeric_limits<long double>::quiet_NaN());
    return all;
  }();
  return values;
}
long double special(random_source& r) { return specials()[r.below(static_cast<unsigned>(specials().size()))]; }

// Single and double values, the operands the routines store and widen.
long double stored_width(random_source& r) {
  if (r.coin()) return static_cast<long double>(std::bit_cast<float>(static_cast<std::uint32_t>(r.bits())));
  return static_cast<long double>(std::bit_cast<double>(r.bits()));
}

struct operands {
  long double a;
  long double b;
};
using pair_source = operands (*)(random_source&, operation);

operands any_pair(random_source& r, operation) { return {wide(r), wide(r)}; }
operands ordinary_pair(random_source& r, operation) { return {ordinary(r), ordinary(r)}; }
operands stored_pair(random_source& r, operation) { return {stored_width(r), stored_width(r)}; }

// Exact halfway cases: for a sum, b is an odd multiple of half a unit in the
// last place of a; for a product, two odd integers whose product has exactly
// 65 bits. Quotients and square roots cannot fall halfway in the normal range.
operands tie_pair(random_source& r, operation op) {
  if (op == operation::multiply || op == operation::divide) {
    for (;;) {
      const unsigned n = r.below(62) + 2;
      const std::uint64_t m1 = r.odd_of_bits(n);
      const std::uint64_t m2 = r.odd_of_bits(66 - n - r.below(2));
      const uint128 p = static_cast<uint128>(m1) * m2;
      if ((p >> 64) != 1) continue;  // not 65 bits
      const int e1 = r.between(-200, 200);
      const int e2 = r.between(-200, 200);
      const long double a = scaled(m1, e1) * (r.coin() ? -1 : 1);
      const long double b = scaled(m2, e2);
      if (op == operation::multiply) return {a, b};
      // a quotient whose divisor is the product rounded either way
      const long double product = a * b;
      return {product, r.coin() ? a : b};
    }
  }
  const int e = r.between(-100, 100);
  const long double a = normal_at(r, e);
  const std::uint64_t odd = (r.bits() >> (r.below(63) + 1)) | 1U;
  long double b = scaled(odd, e - 64);  // odd halves of a's unit in the last place
  if (r.coin()) b = -b;
  return r.coin() ? operands{a, b} : operands{b, a};
}

// Results at the bottom of the range: products and quotients whose exponent
// falls on the subnormal boundary or below, with odd short significands that
// often fall halfway once shortened; exact products and quotients m * 2^-16446
// with an odd m, halfway between two subnormal values; sums of subnormal and
// smallest normal values.
operands subnormal_pair(random_source& r, operation op) {
  const int target = r.between(-16382 - 70, -16382 + 2);
  if ((op == operation::multiply || op == operation::divide) && r.one_in(3)) {
    const unsigned n = r.below(40) + 1;
    const std::uint64_t m1 = r.odd_of_bits(n);
    const std::uint64_t m2 = r.odd_of_bits(r.below(64 - n) + 1);
    const int shift = r.one_in(4) ? r.between(-3, 3) : 0;  // 0: halfway
    const int eb = r.between(-16000, 16000);
    const int ea = -16446 + shift - (op == operation::multiply ? eb : -eb);
    const long double b = scaled(m2, eb);
    const long double a = op == operation::multiply ? scaled(m1, ea) : scaled(m1 * m2, ea);
    if (!std::isnormal(a) || !std::isnormal(b)) return subnormal_pair(r, op);
    return {r.coin() ? a : -a, b};
  }
  if (op == operation::multiply || op == operation::divide) {
    const int ea = r.between(-16382, 16383);
    const int eb = op == operation::multiply ? target - ea : ea - target;
    if (eb < -16382 || eb > 16383) return subnormal_pair(r, op);
    if (r.coin()) {
      const std::uint64_t m1 = r.odd_of_bits(r.below(32) + 1);
      const std::uint64_t m2 = r.odd_of_bits(r.below(32) + 1);
      const long double a = make(r.coin(), static_cast<unsigned>(ea + bias), m1 << std::countl_zero(m1));
      const long double b = make(r.coin(), static_cast<unsigned>(eb + bias), m2 << std::countl_zero(m2));
      return {a, b};
    }
    return {normal_at(r, ea), normal_at(r, eb)};
  }
  const auto tiny = [&] { return make(r.coin(), r.below(3), r.significand()); };
  return {tiny(), tiny()};
}

// Results at the top of the range: products and quotients whose exponent
// falls on the overflow boundary, sums of the largest values, and the largest
// value plus half its unit in the last place (a tie that rounds to overflow).
operands overflow_pair(random_source& r, operation op) {
  if (op == operation::multiply || op == operation::divide) {
    const int target = r.between(16381, 16385);
    const int ea = r.between(-16382, 16383);
    const int eb = op == operation::multiply ? target - ea : ea - target;
    if (eb < -16382 || eb > 16383) return overflow_pair(r, op);
    return {normal_at(r, ea), normal_at(r, eb)};
  }
  if (r.one_in(4)) {
    const long double max = std::numeric_limits<long double>::max();
    const long double half_unit = 0x1p16319L;  // half of max's unit in the last place
    const long double nudge = r.coin() ? half_unit : half_unit * (1 - 0x1p-60L * r.between(-2, 2));
    return {max, op == operation::add ? nudge : -nudge};
  }
  const auto huge = [&] { return make(r.coin(), max_biased - r.below(3), r.significand()); };
  return {huge(), huge()};
}

operands special_pair(random_source& r, operation) { return {special(r), special(r)}; }

// ---- Binary operations ---------------------------------------------------

struct binary_case {
  const char* name;
  operation op;
  const char* family;
  pair_source source;
  std::uint64_t seed;
  int count;
};

std::ostream& operator<<(std::ostream& out, const binary_case& c) { return out << c.name << "/" << c.family; }

constexpr std::array binary_ops{
    std::pair{"add", operation::add},
    std::pair{"subtract", operation::subtract},
    std::pair{"multiply", operation::multiply},
    std::pair{"divide", operation::divide},
};
constexpr std::array families{
    std::pair{"any", &any_pair},         std::pair{"ordinary", &ordinary_pair},
    std::pair{"stored", &stored_pair},   std::pair{"ties", &tie_pair},
    std::pair{"subnormal", &subnormal_pair}, std::pair{"overflow", &overflow_pair},
    std::pair{"special", &special_pair},
};
constexpr int cases_per_family = 1 << 16;

std::vector<binary_case> binary_cases() {
  std::vector<binary_case> all;
  for (const auto& [name, op] : binary_ops) {
    for (const auto& [family, source] : families) {
      all.push_back({name, op, family, source, 0x5eca4d9f00010000ULL + all.size(), cases_per_family});
    }
  }
  return all;
}

class SoftExtended : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = steam::set_fault_handler(steam::plain_fault_handler<record_fault>()); }
  void TearDown() override { steam::set_fault_handler(previous_); }

 private:
  steam::fault_handler previous_;
};

// Reports one disagreement; keeps the report to the first few.
class disagreements {
 public:
  explicit disagreements(std::string what) : what_(std::move(what)) {}
  ~disagreements() { EXPECT_EQ(count_, 0) << what_ << ": " << count_ << " of " << checked_ << " cases differ"; }
  void checked() { ++checked_; }
  template <class Describe>
  void differ(Describe describe) {
    if (++count_ <= 8) ADD_FAILURE() << what_ << ": " << describe();
  }

 private:
  std::string what_;
  long checked_ = 0;
  long count_ = 0;
};

template <class T>
void compare(disagreements& d, const char* op, long double a, long double b, T native, T soft,
             const std::vector<seen_fault>& native_faults, const std::vector<seen_fault>& soft_faults,
             bool held_exactly = true) {
  d.checked();
  if (same(native, soft) && native_faults == soft_faults && held_exactly) return;
  d.differ([&] {
    return std::string(op) + "(" + show(a) + ", " + show(b) + "): x87 " + show(native) + " (" +
           show(native_faults) + "), soft " + show(soft) + (held_exactly ? "" : " held with more bits") + " (" +
           show(soft_faults) + ")";
  });
}
void compare(disagreements& d, const char* op, long double a, long double b, const run_result& native,
             const run_result& soft) {
  compare(d, op, a, b, native.value.extended, soft.value.extended, native.faults, soft.faults,
          soft.value.held_exactly);
}

class SoftExtendedBinary : public SoftExtended, public ::testing::WithParamInterface<binary_case> {};

TEST_P(SoftExtendedBinary, SameBitsAndFaultsAsX87) {
  const binary_case& c = GetParam();
  random_source r(c.seed);
  disagreements d(std::string(c.name) + "/" + c.family);
  for (int i = 0; i < c.count; ++i) {
    const operands in = c.source(r, c.op);
    const run_result n = run_on(primitive::native::run, c.op, in.a, in.b);
    const run_result s = run_on(primitive::soft::run, c.op, in.a, in.b);
    compare(d, c.name, in.a, in.b, n, s);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftExtendedBinary, ::testing::ValuesIn(binary_cases()),
                         [](const ::testing::TestParamInfo<binary_case>& p) {
                           return std::string(p.param.name) + "_" + p.param.family;
                         });

// Every pair of special values, every binary operation and comparison.
TEST_F(SoftExtended, SpecialValuesInEveryOperation) {
  disagreements d("special pairs");
  constexpr std::array value_ops{operation::add, operation::subtract, operation::multiply, operation::divide};
  constexpr std::array truth_ops{operation::less, operation::greater, operation::less_equal,
                                 operation::greater_equal, operation::equal};
  for (const long double a : specials()) {
    for (const long double b : specials()) {
      for (const operation op : value_ops) {
        const run_result n = run_on(primitive::native::run, op, a, b);
        const run_result s = run_on(primitive::soft::run, op, a, b);
        compare(d, "arithmetic", a, b, n, s);
      }
      for (const operation op : truth_ops) {
        const run_result n = run_on(primitive::native::run, op, a, b);
        const run_result s = run_on(primitive::soft::run, op, a, b);
        compare(d, "comparison", a, b, n.value.truth, s.value.truth, n.faults, s.faults);
      }
    }
  }
}

// ---- The stores ----------------------------------------------------------

// A value whose rounding to a format with `digits` significant bits and
// smallest subnormal exponent `tiny` falls exactly halfway, just beside
// halfway, or anywhere, at an exponent around the format's range.
long double store_operand(random_source& r, int digits, int tiny, int largest) {
  if (r.one_in(16)) return wide(r);
  if (r.one_in(16)) return special(r);
  int e;  // the value's leading bit is 2^e
  switch (r.below(3)) {
    case 0: e = r.between(tiny - 3, tiny + digits + 2); break;  // subnormal range and its edges
    case 1: e = r.between(largest - 2, largest + 1); break;      // the overflow edge
    default: e = r.between(tiny, largest); break;
  }
  const int unit = std::max(e - (digits - 1), tiny);  // exponent of the unit in the last place
  const int half = 63 - (e - (unit - 1));              // bit of the significand worth half a unit
  std::uint64_t s = r.significand();
  if (half >= 0 && half <= 63 && !r.one_in(4)) {
    const std::uint64_t h = std::uint64_t{1} << half;
    s &= ~(h | (h - 1U));
    switch (r.below(4)) {
      case 0: s |= h; break;                      // exactly halfway
      case 1: s |= h | 1U; break;                 // just above halfway
      case 2: s |= h - 1U; break;                 // just below halfway
      default: s |= r.bits() & (h | (h - 1U));    // anywhere
    }
  }
  return make(r.coin(), static_cast<unsigned>(std::clamp(e + bias, 1, static_cast<int>(max_biased))), s);
}

TEST_F(SoftExtended, StoresToSingleAndDoubleRoundOnceAsX87) {
  random_source r(0x5eca4d9f00000100ULL);
  disagreements singles("store_single");
  disagreements doubles("store_double");
  for (int i = 0; i < 1 << 19; ++i) {
    const long double s = store_operand(r, 24, -149, 127);
    const run_result ns = run_on(primitive::native::run, operation::store_single, s, 0);
    const run_result ss = run_on(primitive::soft::run, operation::store_single, s, 0);
    compare(singles, "store_single", s, 0, ns.value.single, ss.value.single, ns.faults, ss.faults);

    const long double d = store_operand(r, 53, -1074, 1023);
    const run_result nd = run_on(primitive::native::run, operation::store_double, d, 0);
    const run_result sd = run_on(primitive::soft::run, operation::store_double, d, 0);
    compare(doubles, "store_double", d, 0, nd.value.dbl, sd.value.dbl, nd.faults, sd.faults);
  }
}

// ---- Square root, negation, comparisons, integers, widenings -------------

long double sqrt_operand(random_source& r) {
  switch (r.below(5)) {
    case 0: return std::fabs(wide(r));
    case 1: {  // exact squares, and their neighbours one unit either side
      const std::uint64_t m = r.bits() >> 32 | 1U;
      const long double square = scaled(m, r.between(-4000, 4000)) * scaled(m, r.between(-4000, 4000) & ~1);
      switch (r.below(3)) {
        case 0: return square;
        case 1: return std::nextafter(square, 0.0L);
        default: return std::nextafter(square, std::numeric_limits<long double>::infinity());
      }
    }
    case 2: return make(false, r.below(3), r.significand());  // subnormal and smallest normal
    case 3: return std::fabs(ordinary(r));
    default: return r.coin() ? special(r) : -std::fabs(ordinary(r));  // specials and the domain error
  }
}

TEST_F(SoftExtended, SquareRootNegationComparisonsAsX87) {
  random_source r(0x5eca4d9f00000200ULL);
  disagreements roots("sqrt");
  disagreements negations("negate");
  disagreements comparisons("comparison");
  constexpr std::array truth_ops{operation::less, operation::greater, operation::less_equal,
                                 operation::greater_equal, operation::equal};
  for (int i = 0; i < 1 << 18; ++i) {
    const long double x = sqrt_operand(r);
    const run_result n = run_on(primitive::native::run, operation::sqrt, x, 0);
    const run_result s = run_on(primitive::soft::run, operation::sqrt, x, 0);
    compare(roots, "sqrt", x, 0, n, s);

    const long double y = wide(r);
    const run_result nn = run_on(primitive::native::run, operation::negate, y, 0);
    const run_result sn = run_on(primitive::soft::run, operation::negate, y, 0);
    compare(negations, "negate", y, 0, nn, sn);

    // Pairs that are often equal, or equal but for the sign of a zero, or one unit apart.
    const long double a = r.coin() ? wide(r) : ordinary(r);
    long double b;
    switch (r.below(4)) {
      case 0: b = a; break;
      case 1: b = std::nextafter(a, r.coin() ? 0.0L : std::numeric_limits<long double>::infinity()); break;
      case 2: b = -a; break;
      default: b = r.coin() ? wide(r) : ordinary(r); break;
    }
    const operation op = truth_ops[r.below(truth_ops.size())];
    const run_result nc = run_on(primitive::native::run, op, a, b);
    const run_result sc = run_on(primitive::soft::run, op, a, b);
    compare(comparisons, "comparison", a, b, nc.value.truth, sc.value.truth, nc.faults, sc.faults);
  }
}

TEST_F(SoftExtended, WideningsAndIntegersAsX87) {
  random_source r(0x5eca4d9f00000300ULL);
  disagreements widenings("widening");
  disagreements integers("integer");
  disagreements round_trips("round trip");
  for (int i = 0; i < 1 << 18; ++i) {
    const long double f = static_cast<long double>(std::bit_cast<float>(static_cast<std::uint32_t>(r.bits())));
    const long double g = static_cast<long double>(std::bit_cast<double>(r.bits()));
    for (const auto& [op, x] : {std::pair{operation::widen_single, f}, std::pair{operation::widen_double, g}}) {
      const run_result n = run_on(primitive::native::run, op, x, 0);
      const run_result s = run_on(primitive::soft::run, op, x, 0);
      compare(widenings, "widen", x, 0, n, s);
    }

    const auto k = static_cast<std::int32_t>(r.one_in(8) ? (r.coin() ? INT32_MIN : INT32_MAX)
                                                          : static_cast<std::int32_t>(r.bits()) >> r.below(32));
    const run_result nk = run_on(primitive::native::run, operation::widen_integer, k, 0);
    const run_result sk = run_on(primitive::soft::run, operation::widen_integer, k, 0);
    compare(widenings, "widen_integer", k, 0, nk, sk);

    // Truncations across the 64-bit range and just beyond it.
    const long double t = r.coin() ? wide(r) : normal_at(r, r.between(-3, 66));
    const run_result nt = run_on(primitive::native::run, operation::truncate_integer, t, 0);
    const run_result st = run_on(primitive::soft::run, operation::truncate_integer, t, 0);
    integers.checked();
    if (nt.value.integer != st.value.integer) {
      integers.differ([&] {
        return "truncate_integer(" + show(t) + "): x87 " + std::to_string(nt.value.integer) + ", soft " +
               std::to_string(st.value.integer);
      });
    }

    // The soft value holds every 80-bit value exactly, or none of the above could be trusted.
    const long double w = wide(r);
    const run_result sw = run_on(primitive::soft::run, operation::round_trip, w, 0);
    compare(round_trips, "round trip", w, 0, w, sw.value.extended, {}, sw.faults, sw.value.held_exactly);
  }
}

// ---- Logarithm and exponential -------------------------------------------

long double ln_operand(random_source& r) {
  switch (r.below(5)) {
    case 0: return std::fabs(wide(r));
    case 1: return 1 + std::ldexp(static_cast<long double>(r.bits() >> 1) - 0x1p62L, -r.between(60, 130));
    case 2: return make(false, r.below(3), r.significand());
    case 3: return std::fabs(ordinary(r));
    default: return r.coin() ? special(r) : -std::fabs(ordinary(r));  // specials, the domain error
  }
}
long double exp_operand(random_source& r) {
  switch (r.below(5)) {
    case 0: return std::ldexp(static_cast<long double>(r.bits()), -63) * 11400 * (r.coin() ? 1 : -1);
    case 1: return r.between(11350, 11360) + std::ldexp(static_cast<long double>(r.bits()), -64);  // overflow
    case 2: return -(r.between(11350, 11450) + std::ldexp(static_cast<long double>(r.bits()), -64));  // subnormal
    case 3: return ordinary(r) * 0x1p-70L;
    default: return r.coin() ? special(r) : ordinary(r);
  }
}

TEST_F(SoftExtended, LogarithmAndExponentialAsX87) {
  random_source r(0x5eca4d9f00000400ULL);
  struct function_case {
    const char* name;
    operation op;
    long double (*source)(random_source&);
  };
  for (const function_case& c : {function_case{"ln", operation::ln, &ln_operand},
                                 function_case{"exp", operation::exp, &exp_operand}}) {
    disagreements d(c.name);
    for (int i = 0; i < 1 << 17; ++i) {
      const long double x = c.source(r);
      const run_result n = run_on(primitive::native::run, c.op, x, 0);
      const run_result s = run_on(primitive::soft::run, c.op, x, 0);
      compare(d, c.name, x, 0, n, s);
    }
  }
}

}  // namespace
