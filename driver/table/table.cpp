// SPDX-License-Identifier: MIT
#include "table/table.h"

#include <steam/steam.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "table/statements.h"
#include "texts/texts.h"

namespace vaptab {

float pitch_of_choice(int kpitch) {
  constexpr std::array<float, 4> steps{0.01f, 0.1f, 1.0f, 10.0f};
  if (kpitch < 1 || kpitch > 4) throw std::out_of_range("pitch_of_choice: the choice must be 1 to 4");
  return steps[static_cast<std::size_t>(kpitch - 1)];
}

// (TMAX - PITCH)/PITCH + 1 in extended precision, truncated: the single 0.1
// lies above one tenth, so 100 with that pitch gives 999 rows, not 1000.
// A count beyond the 32-bit range is held at its largest value: the table
// then runs until the formulation overflows, as any very high maximum does.
int row_count(float tmax, float pitch) {
  const std::int64_t n = steam::row_count(tmax, pitch);
  if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<int>(n);
}

namespace {

void at(int statement) noexcept { at_table_statement(statement); }

// Any table on its channel: the banner and `header`, then the rows that
// rows(write_row) hands to write_row one by one, grouped by five, a new page
// with the header again after every 45, and the closing new page.
template <class Rows>
void write_paged(channel& out, std::span<const layout_element> header, Rows&& rows) {
  at(15);
  write_formatted(out, texts::banner);
  write_formatted(out, header);

  std::int32_t NGROUP = 0;
  std::int32_t NPAGE = 0;
  rows([&](std::string_view record) {
    at(25);
    out.write_record(record);
    at(26);
    if (++NGROUP == 5) {
      out.write_free_form({});
      NGROUP = 0;
    }
    at(27);
    if (++NPAGE % 45 == 0) {
      write_formatted(out, texts::new_page);
      write_formatted(out, header);
      NPAGE = 0;
    }
  });

  at(28);
  write_formatted(out, texts::new_page);
}

}  // namespace

void write_table(channel& out, float PITCH, std::int32_t NROWS, int threads) {
  write_paged(out, texts::column_header, [&](auto&& write_row) {
    write_rows(PITCH, NROWS, threads, render_table_row, [&](std::int32_t, std::string_view record) { write_row(record); });
  });
}

void write_pressure_table(channel& out, std::span<const given_pressure> pressures) {
  write_paged(out, texts::pressure_header, [&](auto&& write_row) {
    write_pressure_rows(pressures, render_pressure_row,
                        [&](const given_pressure&, std::string_view record) { write_row(record); });
  });
}

}  // namespace vaptab
