// SPDX-License-Identifier: MIT
// The table's rows as CSV (RFC 4180, CR LF line ends).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/records.h"
#include "table/rows.h"

namespace vaptab {

// The header line, naming every column and its unit.
extern const std::string_view csv_header;

// One CSV data row, CR LF ended, into `line` (replacing what it held): the
// temperature as the table prints it, without trailing zeros (0.05, 319.23,
// 100); then PMPA, PKGM2, V1, V2 and RHOV, each in the fewest digits that
// read back as the same single value (0.01, not 0.00999999978).
void csv_row(const row_values& r, std::string& line);

// The header and rows 1..NROWS on a channel, as bytes that are not records.
// A row is written only once all its values are computed, so a fault never
// leaves half a row behind; with more than one thread, rows are computed
// ahead of the writing as the table's are.
void write_csv(channel& out, float PITCH, std::int32_t NROWS, int threads = table_threads());

// The table by pressure: its header, and its rows on a channel, each the
// pressure as given, then the saturation temperature and the other four
// values in the fewest digits that read back as their singles.
extern const std::string_view csv_pressure_header;
void write_pressure_csv(channel& out, std::span<const given_pressure> pressures);

}  // namespace vaptab
