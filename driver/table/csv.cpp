#include "table/csv.h"

#include <charconv>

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

}  // namespace vaptab
