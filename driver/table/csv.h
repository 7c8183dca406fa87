// The table's rows as CSV (RFC 4180, CR LF line ends).
#pragma once

#include <string>
#include <string_view>

namespace vaptab {

// The header line, naming every column and its unit.
extern const std::string_view csv_header;

// One CSV data row, CR LF ended: each value in the fewest digits that read
// back as the same single value (0.01, not 0.00999999978).
std::string csv_row(float TEMP, float PMPA, float PKGM2, float V1, float V2, float RHOV);

}  // namespace vaptab
