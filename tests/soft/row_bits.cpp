// SPDX-License-Identifier: MIT
// Every row of the saturation table for the four temperature steps, as the
// bits of its six stored results, on the arithmetic path this program is built
// for. The builds for the two paths must print the same text.
//
// For each step the rows run from 1 to the row count of a maximum of 2000 C,
// or to the first arithmetic fault, whichever comes first. Each row is formed
// as the table forms it: TEMP = IROW * PITCH rounded once to single, then the
// library's table row at TEMP.
//
// Output, one line per row, the six results as single-precision bit patterns:
//   <step> <row> <TEMP> <PMPA> <PKGM2> <V1> <V2> <RHOV>
// and after the rows of each step one of
//   <step> end <rows> no fault
//   <step> end <rows> fault <kind> <number> <function> <module> <statement>
#include <steam/fault.h>
#include <steam/steam.h>

#include <array>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "arith.h"

namespace {

struct row_fault {
  steam::fault what;
};
void throw_fault(const steam::fault& f) { throw row_fault{f}; }

constexpr const char* module = "VAPTAB";

}  // namespace

int main() {
  using steam::real4;
  const steam::scoped_fault_handler faults(steam::plain_fault_handler<throw_fault>());
  constexpr std::array<float, 4> steps{0.01f, 0.1f, 1.0f, 10.0f};
  constexpr real4 tmax{2000.0f};
  constexpr real4 one{1.0f};

  for (std::size_t step = 1; step <= steps.size(); ++step) {
    const real4 pitch{steps[step - 1]};
    const std::int64_t nrows = steam::truncate_integer((tmax - pitch) / pitch + one);
    std::int32_t irow = 1;
    try {
      for (; irow <= nrows; ++irow) {
        steam::record_position(module, 20);
        const float TEMP = steam::store_single(steam::widen_integer(irow) * pitch).value;
        const steam::table_row r = steam::table_row_at(TEMP);
        std::printf("%zu %" PRId32 " %08" PRIx32 " %08" PRIx32 " %08" PRIx32 " %08" PRIx32 " %08" PRIx32
                    " %08" PRIx32 "\n",
                    step, irow, std::bit_cast<std::uint32_t>(TEMP), std::bit_cast<std::uint32_t>(r.PMPA),
                    std::bit_cast<std::uint32_t>(r.PKGM2), std::bit_cast<std::uint32_t>(r.V1),
                    std::bit_cast<std::uint32_t>(r.V2), std::bit_cast<std::uint32_t>(r.RHOV));
      }
      std::printf("%zu end %" PRId32 " no fault\n", step, irow - 1);
    } catch (const row_fault& e) {
      const steam::fault& f = e.what;
      std::printf("%zu end %" PRId32 " fault %d %d %s %s %d\n", step, irow - 1,
                  f.kind == steam::fault_kind::floating_point ? 0 : 1, f.number,
                  f.function != nullptr ? f.function : "-", f.where.module != nullptr ? f.where.module : "-",
                  f.where.statement);
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
