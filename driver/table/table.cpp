#include "table/table.h"

#include <steam/saturation.h>
#include <steam/steam.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "reports/position.h"
#include "table/rows.h"
#include "texts/texts.h"

namespace vaptab {
namespace {

constexpr const char* module = "VAPTAB";
void at(int statement) noexcept { record_position(module, statement); }

// The rows at TEMP with every fault ignored: the index of the first that met
// one, TEMP.size() if none did.
std::size_t rows_ignoring_faults(std::span<const float> TEMP, std::span<steam::table_row> rows) {
  const steam::scoped_fault_handler ignore(steam::fault_handler{});
  return steam::table_rows_at(TEMP, rows);
}

// A row that met a fault, computed again statement by statement under this
// thread's handler, so that its faults come at the table's own positions
// (the volume routines give theirs). The bits are those of the library's row.
row_values row_statement_by_statement(float TEMP) {
  float PBAR = 0.0f, PMPA = 0.0f, PKGM2 = 0.0f, V1 = 0.0f, V2 = 0.0f;
  at(21); steam::SATPRS(TEMP, PBAR, PMPA, PKGM2);
  at(22); steam::STVRG1(TEMP, PMPA, V1);
  at(23); steam::STVL68(TEMP, PMPA, V2);
  at(24); const float RHOV = steam::density(V2);
  return row_values{TEMP, PMPA, PKGM2, V1, V2, RHOV};
}

row_values values_of(float TEMP, const steam::table_row& r) {
  return row_values{TEMP, r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV};
}

}  // namespace

void at_table_statement(int statement) noexcept { at(statement); }

row_values table_row_values(std::int32_t IROW, float PITCH) {
  at(20);
  const float TEMP = steam::row_temperature(IROW, PITCH);
  steam::table_row r;
  if (rows_ignoring_faults(std::span(&TEMP, 1), std::span(&r, 1)) == 0) return row_statement_by_statement(TEMP);
  at(24);  // where the row's statements end
  return values_of(TEMP, r);
}

std::size_t table_rows_values(std::int32_t FIRST, float PITCH, std::span<row_values> rows) {
  constexpr std::size_t block = 32;
  std::array<float, block> TEMP;
  std::array<steam::table_row, block> r;
  for (std::size_t done = 0; done < rows.size(); done += block) {
    const std::size_t n = std::min(block, rows.size() - done);
    at(20);
    steam::row_temperatures(static_cast<std::int32_t>(static_cast<std::int64_t>(FIRST) + static_cast<std::int64_t>(done)),
                            PITCH, std::span(TEMP).first(n));
    const std::size_t clean = rows_ignoring_faults(std::span(TEMP).first(n), std::span(r).first(n));
    for (std::size_t k = 0; k < clean; ++k) rows[done + k] = values_of(TEMP[k], r[k]);
    if (clean < n) return done + clean;
  }
  return rows.size();
}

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

void render_table_row(const row_values& r, std::string& record) {
  const std::array<float, 6> row{r.TEMP, r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV};
  format_record(record, texts::table_row, row);
}

row_values pressure_row_values(float MPA) {
  at(20);
  const std::optional<float> TSAT = steam::saturation_temperature(MPA);
  if (!TSAT) throw std::out_of_range("pressure_row_values: the pressure is not on the saturation line");
  const steam::table_row r = steam::table_row_at(*TSAT);
  return row_values{*TSAT, MPA, r.PKGM2, r.V1, r.V2, r.RHOV};
}

void render_pressure_row(const row_values& r, std::string& record) {
  const std::array<float, 6> row{r.PMPA, r.TEMP, r.PKGM2, r.V1, r.V2, r.RHOV};
  format_record(record, texts::pressure_row, row);
}

namespace {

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

// A row is a search of some thirty saturation pressures and a table row:
// short lists, computed on this thread as they are written.
void write_pressure_table(channel& out, std::span<const given_pressure> pressures) {
  write_paged(out, texts::pressure_header, [&](auto&& write_row) {
    std::string record;
    for (const given_pressure& p : pressures) {
      render_pressure_row(pressure_row_values(p.MPA), record);
      write_row(std::string_view(record));
    }
  });
}

std::unique_ptr<output_device> open_printer(platform& p, channel& prn) {
  std::unique_ptr<output_device> device = p.open_printer();
  prn.connect(device.get());
  return device;
}

void close_table_channel(channel& out, output_device* printer, program_end& end) {
  at(29);
  out.close();
  if (printer != nullptr) {
    if (const int e = printer->close(); e != 0) end.device_write_failed(out.name(), e, *printer);
  }
}

}  // namespace vaptab
