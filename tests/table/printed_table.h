// SPDX-License-Identifier: MIT
// Reading a printed table back: its rows split into their six fields, the
// CSV's values, and a hex view of two byte streams where they part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vaptab_test {

// The six printed columns of a row, left to right, with the width and
// decimals of each fixed field.
struct column {
  const char* name;
  int width;
  int decimals;
};
inline constexpr column columns[6] = {
    {"TEMP", 9, 3}, {"PMPA", 12, 8}, {"PKGM2", 14, 5}, {"V1", 12, 8}, {"V2", 11, 7}, {"RHOV", 10, 6},
};
// Two blanks stand between neighbouring fields.
inline constexpr std::size_t field_gap = 2;
// A row record is 78 bytes; the device shows all but its first, which is the
// carriage control (the temperature field's leading blank).
inline constexpr std::size_t row_record_bytes = 78;

// The lines of a table's channel from its first column header on, sorted:
// the rows in order, and every line that is neither a row nor one of the
// lines a table holds besides its rows (empty lines, the header, the page
// break, the stop), so that nothing the test does not understand is skipped.
struct table_lines {
  bool header_found = false;
  std::vector<std::string> rows;        // as shown: the record without its first byte
  std::vector<std::string> unexpected;  // "line N: <escaped bytes>"
};
// Lines end with CR LF on a channel of records, with LF in the table as text.
table_lines read_table(std::string_view stream, std::string_view shown_header, std::string_view line_end = "\r\n");

// The CSV's rows after its header line, each split at its commas.
struct csv_lines {
  std::string header;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> unexpected;  // a line without its line end, or after an empty one
};
csv_lines read_csv(std::string_view text);

// Where two byte streams part: the offset and both sides around it, 16 bytes
// a line, in hex and as characters. Empty when they are equal.
std::string hex_difference(std::string_view expected, std::string_view actual);

}  // namespace vaptab_test
