#include "table/csv.h"

#include <charconv>

#include "table/rows.h"

namespace vaptab {

const std::string_view csv_header =
    "temperature (C),pressure (MPa),pressure (kgf/m2 absolute),"
    "liquid volume v1 (m3/kg),vapour volume v2 (m3/kg),vapour density (kg/m3)\r\n";

std::string csv_row(float TEMP, float PMPA, float PKGM2, float V1, float V2, float RHOV) {
  std::string line;
  char number[32];
  for (const float v : {TEMP, PMPA, PKGM2, V1, V2, RHOV}) {
    if (!line.empty()) line += ',';
    const auto r = std::to_chars(number, number + sizeof number, v, std::chars_format::general, 9);
    line.append(number, r.ptr);
  }
  line += "\r\n";
  return line;
}

void write_csv(channel& out, float PITCH, std::int32_t NROWS, int threads) {
  out.write_raw(csv_header);
  const row_renderer render = [](const row_values& r, std::string& text) {
    text = csv_row(r.TEMP, r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV);
  };
  write_rows(PITCH, NROWS, threads, render, [&](std::int32_t, std::string_view line) { out.write_raw(line); });
}

}  // namespace vaptab
