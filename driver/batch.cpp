/*
 * Writes the table asked for on the command line and ends the program without returning. The step
 * and the maximum temperature give the row count. CSV rows are computed one by one and written raw
 * to the screen channel, while the paged table goes through one channel, the screen's or the
 * printer's. Both channels share one program_end, whose finish() ends either path.
 */
#include "driver/batch.h"

#include <charconv>
#include <memory>
#include <string>

#include "driver/records.h"
#include "driver/reports.h"
#include "driver/vaptab.h"

namespace vaptab {

const std::string_view csv_header =
    "temperature (C),pressure (MPa),pressure (kgf/m2 absolute),"
    "liquid volume v1 (m3/kg),vapour volume v2 (m3/kg),vapour density (kg/m3)\r\n";

std::string csv_row(float TEMP, float PMPA, float PKGM2, float V1, float V2, float RHOV) {
  std::string line;
  char number[32];
  for (const float v : {TEMP, PMPA, PKGM2, V1, V2, RHOV}) {
    if (!line.empty()) line += ',';
    // to_chars ignores the locale, so no decimal comma can split a field, and it writes no
    // terminating null: r.ptr marks the end. 0.1f becomes 0.100000001.
    const auto r = std::to_chars(number, number + sizeof number, v, std::chars_format::general, 9);
    line.append(number, r.ptr);
  }
  line += "\r\n";
  return line;
}

void write_table_from_options(platform& p, const options& o) {
  program_end end(p);
  channel con("CON", &p.screen(), end, true);
  channel prn("PRN", nullptr, end);
  end.watch(&con, &prn);
  end.report_arithmetic_faults();
  const std::int32_t NROWS = row_count(o.tmax, o.pitch);

  if (o.csv) {
    con.write_raw(csv_header);
    // A row is written only once all its values are computed: a fault never
    // leaves half a row behind.
    for (std::int32_t IROW = 1; IROW <= NROWS; ++IROW) {
      const row_values r = table_row_values(IROW, o.pitch);
      con.write_raw(csv_row(r.TEMP, r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV));
    }
    end.finish();
  }

  std::unique_ptr<output_device> printer;
  channel* out = &con;
  if (o.printer) {
    printer = p.open_printer();
    prn.connect(printer.get());
    out = &prn;
  }
  write_table(*out, o.pitch, NROWS);
  out->close();
  if (printer != nullptr) {
    // A device may report a failed write only on closing, so this comes before finish().
    if (const int e = printer->close(); e != 0) end.device_write_failed(prn.name(), e);
  }
  end.finish();
}

}  // namespace vaptab
