// SPDX-License-Identifier: MIT
#include "table/csv.h"

#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "records/fixed_field.h"
#include "table/statements.h"
#include "texts/texts.h"

namespace vaptab {

const std::string_view csv_header =
    "temperature (C),pressure (MPa),pressure (kgf/m2 absolute),"
    "liquid volume v1 (m3/kg),vapour volume v2 (m3/kg),vapour density (kg/m3)\r\n";

const std::string_view csv_pressure_header =
    "pressure (MPa),saturation temperature (C),pressure (kgf/m2 absolute),"
    "liquid volume v1 (m3/kg),vapour volume v2 (m3/kg),vapour density (kg/m3)\r\n";

namespace {

// The fewest significant digits that read back as the same single, so that a
// filter or a query that looks for 0.01 or 99.9 finds it and nothing is lost.
// They are laid out in plain decimals from 1e-7 up to 1e21 (a spreadsheet's
// and a script's usual form), with an exponent outside. The shortest text
// std::to_chars would choose is no help here: above 2^24 it spells out the
// single's exact integer, digits that were never significant.
void append_shortest(std::string& line, float v) {
  char number[32];
  const auto r = std::to_chars(number, number + sizeof number, v, std::chars_format::scientific);
  const std::string_view text(number, static_cast<std::size_t>(r.ptr - number));
  const std::size_t e_at = text.find('e');
  if (e_at == std::string_view::npos) {  // inf or nan: no digits to lay out
    line.append(text);
    return;
  }
  const int exponent = std::atoi(std::string(text.substr(e_at + 1)).c_str());
  if (exponent < -7 || exponent >= 21) {
    line.append(text);
    return;
  }
  std::string_view mantissa = text.substr(0, e_at);
  if (mantissa.front() == '-') {
    line += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits += c;
  }
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    line += "0.";
    line.append(static_cast<std::size_t>(-exponent - 1), '0');
    line += digits;
  } else if (exponent >= count - 1) {
    line += digits;
    line.append(static_cast<std::size_t>(exponent - (count - 1)), '0');
  } else {
    const auto point = static_cast<std::size_t>(exponent + 1);
    line.append(digits, 0, point);
    line += '.';
    line.append(digits, point);
  }
}

// The temperature as the table prints it, as a plain decimal without
// trailing zeros: the table's own fixed field at its decimals, rounded as the
// table rounds, so that a row the table prints as .050 reads 0.05 here, not
// 0.049999997, and a filter on the printed value finds it. The field is
// wider than the table's, so that no temperature fills it.
void append_printed_temperature(std::string& line, float TEMP) {
  static const int decimals = texts::table_row.front().decimals;
  char field[48];  // the largest single has 39 integer digits
  render_fixed(TEMP, decimals, field);
  std::string_view text(field, sizeof field);
  text.remove_prefix(text.find_first_not_of(' '));
  if (text.front() == '*') {  // an infinity or a NaN, which no row can have
    append_shortest(line, TEMP);
    return;
  }
  if (text.front() == '-') {
    line += '-';
    text.remove_prefix(1);
  }
  if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
    text = text.substr(0, text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  if (text.empty() || text.front() == '.') line += '0';
  line.append(text);
}

// The values after a row's first column, and the line end.
void append_row_values(std::string& line, std::initializer_list<float> values) {
  for (const float v : values) {
    line += ',';
    append_shortest(line, v);
  }
  line += "\r\n";
}

}  // namespace

void csv_row(const row_values& r, std::string& line) {
  line.clear();
  append_printed_temperature(line, r.TEMP);
  append_row_values(line, {r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV});
}

// Each write records its statement: the report of a failed write then names
// the same one whatever thread computed the row (a worker's positions stay on
// the worker).
void write_csv(channel& out, float PITCH, std::int32_t NROWS, int threads) {
  at_table_statement(15);
  out.write_raw(csv_header);
  write_rows(PITCH, NROWS, threads, csv_row, [&](std::int32_t, std::string_view line) {
    at_table_statement(25);
    out.write_raw(line);
  });
}

// The pressure is the user's decimal, not a computed value: written as given,
// ahead of the values that the row renders.
void write_pressure_csv(channel& out, std::span<const given_pressure> pressures) {
  out.write_raw(csv_pressure_header);
  const row_renderer values = [](const row_values& r, std::string& text) {
    text.clear();
    append_row_values(text, {r.TEMP, r.PKGM2, r.V1, r.V2, r.RHOV});
  };
  std::string line;
  write_pressure_rows(pressures, values, [&](const given_pressure& p, std::string_view text) {
    line = p.text;
    line.append(text);
    out.write_raw(line);
  });
}

}  // namespace vaptab
