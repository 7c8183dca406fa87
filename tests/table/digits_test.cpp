// SPDX-License-Identifier: MIT
// Every printed row of whole tables, field by field, against values worked
// out here: the plain transcription of the three routines (model.h), the row
// temperature, the density and the row count in long double, each rounded
// once to single, and the fields rendered by the fixed-field renderer (which
// its own tests hold against literal cases). The program is run as a user
// runs it: the dialogue to the screen and to the printer, the command line to
// standard output and to the printer, and the CSV, whose values are read back
// and compared by their bits.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "expected.h"
#include "model.h"
#include "printed_table.h"
#include "program.h"
#include "records/fixed_field.h"

namespace {

using namespace vaptab_test;

// ------------------------------------------------------------ the model --

struct model_row {
  float value[6];  // TEMP, PMPA, PKGM2, V1, V2, RHOV
};

struct model_table {
  std::vector<model_row> rows;  // the rows the program prints
  int row_count = 0;            // the rows the table would have without a fault
  int fault_flags = 0;          // the exceptions of the first row that faults, 0 if none
};

// (TMAX - PITCH)/PITCH + 1 in extended precision, each step rounded to it,
// truncated toward zero.
int row_count(float TMAX, float PITCH) {
  const long double t = TMAX;
  const long double p = PITCH;
  const long double q = t - p;
  const long double r = q / p;
  const long double s = r + 1.0L;
  return static_cast<int>(s);
}

// A row's values, and the floating-point exceptions that computing it raised
// which end the program (invalid, division by zero, overflow; underflow and
// inexact results pass).
model_row compute_row(int IROW, float PITCH, int& flags) {
  std::feclearexcept(FE_ALL_EXCEPT);
  model_row r{};
  // The product of a 32-bit integer and a single is exact in 64 bits.
  const float TEMP = static_cast<float>(static_cast<long double>(IROW) * static_cast<long double>(PITCH));
  const model::Saturation s = model::satprs(TEMP);
  const float V1 = model::stvrg1(TEMP, s.PMPA).V1;
  const float V2 = model::stvl68(TEMP, s.PMPA).V2;
  const float RHOV = static_cast<float>(1.0L / static_cast<long double>(V2));
  flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  r = model_row{{TEMP, s.PMPA, s.PKGM2, V1, V2, RHOV}};
  return r;
}

const model_table& model_of(float PITCH, float TMAX) {
  static std::map<std::pair<float, float>, model_table> tables;
  auto [at, fresh] = tables.try_emplace({PITCH, TMAX});
  model_table& t = at->second;
  if (fresh) {
    t.row_count = row_count(TMAX, PITCH);
    for (int IROW = 1; IROW <= t.row_count; ++IROW) {
      int flags = 0;
      const model_row r = compute_row(IROW, PITCH, flags);
      if (flags != 0) {
        t.fault_flags = flags;
        break;
      }
      t.rows.push_back(r);
    }
  }
  return t;
}

std::string hex_of(float x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a (%.9g)", static_cast<double>(x), static_cast<double>(x));
  return buf;
}

std::string rendered(float value, const column& c) {
  std::string s(static_cast<std::size_t>(c.width), '?');
  vaptab::render_fixed(value, c.decimals, s);
  return s;
}

// ------------------------------------------------------- the comparison --

constexpr int mismatches_shown = 12;

::testing::AssertionResult rows_match(const table_lines& printed, const model_table& model) {
  std::string problems;
  int count = 0;
  auto note = [&](const std::string& s) {
    if (++count <= mismatches_shown) problems += "\n  " + s;
  };
  if (!printed.header_found) note("no column header: no table found");
  for (const std::string& u : printed.unexpected) note("not a row, a blank line, the header or a page break: " + u);
  if (printed.rows.size() != model.rows.size()) {
    note("printed " + std::to_string(printed.rows.size()) + " rows, expected " + std::to_string(model.rows.size()));
  }
  const std::size_t n = std::min(printed.rows.size(), model.rows.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& line = printed.rows[i];
    // The record's first byte is the carriage control that the device does
    // not show: the temperature field's leading blank.
    std::size_t at = 0;
    for (int f = 0; f < 6; ++f) {
      const column& c = columns[f];
      std::string want = rendered(model.rows[i].value[f], c);
      std::size_t width = want.size();
      if (f == 0) {
        if (want.front() != ' ') note("row " + std::to_string(i + 1) + ": TEMP field without its leading blank");
        want.erase(0, 1);
        --width;
      } else {
        if (line.compare(at, field_gap, std::string(field_gap, ' ')) != 0) {
          note("row " + std::to_string(i + 1) + ": no two blanks before " + c.name + ": \"" + line + "\"");
        }
        at += field_gap;
      }
      const std::string got = line.substr(at, width);
      if (got != want) {
        note("row " + std::to_string(i + 1) + " (TEMP " + hex_of(model.rows[i].value[0]) + "), " + c.name +
             ": expected \"" + want + "\", printed \"" + got + "\"; model " + c.name + " = " +
             hex_of(model.rows[i].value[f]));
      }
      at += width;
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  if (count > mismatches_shown) problems += "\n  ... " + std::to_string(count - mismatches_shown) + " more";
  return ::testing::AssertionFailure() << count << " mismatches:" << problems;
}

::testing::AssertionResult csv_matches(const csv_lines& csv, const model_table& model) {
  std::string problems;
  int count = 0;
  auto note = [&](const std::string& s) {
    if (++count <= mismatches_shown) problems += "\n  " + s;
  };
  if (csv.header !=
      "temperature (C),pressure (MPa),pressure (kgf/m2 absolute),"
      "liquid volume v1 (m3/kg),vapour volume v2 (m3/kg),vapour density (kg/m3)") {
    note("header \"" + csv.header + "\"");
  }
  for (const std::string& u : csv.unexpected) note(u);
  if (csv.rows.size() != model.rows.size()) {
    note("wrote " + std::to_string(csv.rows.size()) + " rows, expected " + std::to_string(model.rows.size()));
  }
  const std::size_t n = std::min(csv.rows.size(), model.rows.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<std::string>& fields = csv.rows[i];
    if (fields.size() != 6) {
      note("row " + std::to_string(i + 1) + " has " + std::to_string(fields.size()) + " fields");
      continue;
    }
    // The temperature as the table prints it, without its blanks and the
    // zeros after its last other decimal.
    std::string printed = rendered(model.rows[i].value[0], columns[0]);
    printed.erase(0, printed.find_first_not_of(' '));
    printed.erase(printed.find_last_not_of('0') + 1);
    if (printed.back() == '.') printed.pop_back();
    if (printed.front() == '.') printed.insert(0, "0");
    if (fields[0] != printed) {
      note("row " + std::to_string(i + 1) + ", TEMP: \"" + fields[0] + "\", printed \"" + printed + "\"");
    }
    for (int f = 1; f < 6; ++f) {
      const std::string& text = fields[static_cast<std::size_t>(f)];
      char* end = nullptr;
      const float got = std::strtof(text.c_str(), &end);
      const float want = model.rows[i].value[f];
      if (text.empty() || *end != '\0' ||
          std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(want)) {
        note("row " + std::to_string(i + 1) + ", " + columns[f].name + ": \"" + text + "\" reads as " + hex_of(got) +
             ", model " + hex_of(want));
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  if (count > mismatches_shown) problems += "\n  ... " + std::to_string(count - mismatches_shown) + " more";
  return ::testing::AssertionFailure() << count << " mismatches:" << problems;
}

// ------------------------------------------------------------ the tables --

struct table_case {
  const char* name;
  const char* kpitch;  // the dialogue's answer for the step
  const char* step;    // the same step on the command line
  float PITCH;
  const char* max;     // typed and on the command line
  float TMAX;
  int rows_printed;    // a cross-check of the model's count, by hand
  bool overflow;       // the formulation overflows before the last row
};

// Test names and messages show a table by its name.
void PrintTo(const table_case& c, std::ostream* os) { *os << c.name; }

const table_case tables[] = {
    {"Step10To2000", "4", "10", 10.0f, "2000", 2000.0f, 118, true},
    {"Step1To2000", "3", "1", 1.0f, "2000", 2000.0f, 1180, true},
    {"Step0_1To400", "2", "0.1", 0.1f, "400", 400.0f, 3999, false},
    {"Step0_01To100", "1", "0.01", 0.01f, "100", 100.0f, 10000, false},
};

// The report of the overflow in the vapour volume that ends the tables above
// 1180 deg C.
constexpr std::string_view overflow_report =
    "\r\nSTVL68(41) : run-time error M6104: MATH\r\n- floating-point error: overflow\r\n";

class WholeTable : public ::testing::TestWithParam<table_case> {
 protected:
  const model_table& model() const { return model_of(GetParam().PITCH, GetParam().TMAX); }

  // A run long enough for ten thousand rows under the sanitizers.
  static program_run run_of(std::vector<std::string> arguments, std::string input = {}) {
    program_run r;
    r.arguments = std::move(arguments);
    r.input = std::move(input);
    r.timeout = std::chrono::milliseconds(120000);
    return r;
  }

  // The end of a run: the stop, or the overflow's report.
  void expect_end(const run_result& got) const {
    ASSERT_TRUE(got.exited) << describe_end(got);
    if (GetParam().overflow) {
      EXPECT_EQ(got.status, 128 + 4);
      EXPECT_EQ(escaped(got.err), escaped(overflow_report));
    } else {
      EXPECT_EQ(got.status, 0);
      EXPECT_EQ(escaped(got.err), "");
    }
  }

  static std::string shown_header() { return text().header.substr(1); }
};

TEST_P(WholeTable, TheModelsRowCountAndFault) {
  const table_case& c = GetParam();
  const model_table& m = model();
  EXPECT_EQ(static_cast<int>(m.rows.size()), c.rows_printed);
  if (c.overflow) {
    EXPECT_EQ(m.fault_flags, FE_OVERFLOW) << "the model's row after the last printed one overflows, and only that";
    EXPECT_GT(m.row_count, c.rows_printed);
  } else {
    EXPECT_EQ(m.fault_flags, 0);
    EXPECT_EQ(m.row_count, c.rows_printed);
  }
}

TEST_P(WholeTable, OnTheScreen) {
  const table_case& c = GetParam();
  const run_result got = vaptab_test::vaptab(run_of({}, std::string(c.kpitch) + "\n" + c.max + "\n2\n"));
  expect_end(got);
  EXPECT_TRUE(rows_match(read_table(got.out, shown_header()), model()));
}

TEST_P(WholeTable, OnThePrinter) {
  const table_case& c = GetParam();
  const auto [got, printer] = vaptab_test::vaptab_printing(run_of({}, std::string(c.kpitch) + "\n" + c.max + "\n1\n\n"));
  expect_end(got);
  EXPECT_EQ(got.out.find(shown_header()), std::string::npos) << "a row on the screen";
  EXPECT_TRUE(rows_match(read_table(printer, shown_header()), model()));
}

TEST_P(WholeTable, OnStandardOutputFromTheCommandLine) {
  const table_case& c = GetParam();
  const run_result got = vaptab_test::vaptab(run_of({"--step", c.step, "--max", c.max}));
  expect_end(got);
  EXPECT_TRUE(rows_match(read_table(got.out, shown_header(), "\n"), model()));
  const run_result raw = vaptab_test::vaptab(run_of({"--step", c.step, "--max", c.max, "--raw"}));
  expect_end(raw);
  EXPECT_TRUE(rows_match(read_table(raw.out, shown_header()), model()));
}

TEST_P(WholeTable, OnThePrinterFromTheCommandLine) {
  const table_case& c = GetParam();
  const auto [got, printer] = vaptab_test::vaptab_printing(run_of({"--step", c.step, "--max", c.max, "--printer"}));
  expect_end(got);
  EXPECT_TRUE(rows_match(read_table(printer, shown_header()), model()));
}

TEST_P(WholeTable, AsCsv) {
  const table_case& c = GetParam();
  const run_result got = vaptab_test::vaptab(run_of({"--step", c.step, "--max", c.max, "--csv"}));
  expect_end(got);
  EXPECT_TRUE(csv_matches(read_csv(got.out), model()));
}

INSTANTIATE_TEST_SUITE_P(Tables, WholeTable, ::testing::ValuesIn(tables),
                         [](const ::testing::TestParamInfo<table_case>& p) { return p.param.name; });

// The comparison itself: a row with one digit changed, a row missing, a line
// that is not a row, each found.
TEST(RowComparison, SeesAChangedDigitAMissingRowAndAStrayLine) {
  const model_table& m = model_of(10.0f, 50.0f);
  ASSERT_EQ(m.rows.size(), 5u);
  std::string table = "\r\n\r\n" + text().header.substr(1) + "\r\n";
  for (const model_row& r : m.rows) {
    std::string record;
    for (int f = 0; f < 6; ++f) record += (f > 0 ? "  " : "") + rendered(r.value[f], columns[f]);
    table += "\r\n" + record.substr(1);
  }
  table += "\r\n\r\n\f\b \r\r\n";
  EXPECT_TRUE(rows_match(read_table(table, text().header.substr(1)), m));

  std::string changed = table;
  const std::size_t v1 = changed.find(".00100431");  // V1 at 30 deg C
  ASSERT_NE(v1, std::string::npos);
  changed[v1 + 8] = '2';
  const auto one = rows_match(read_table(changed, text().header.substr(1)), m);
  EXPECT_FALSE(one);
  EXPECT_NE(std::string(one.message()).find("row 3 (TEMP 0x1.ep+4 (30)), V1: expected \"   .00100431\", printed "
                                            "\"   .00100432\""),
            std::string::npos)
      << one.message();

  std::string stray = table;
  stray.insert(stray.find("\r\n\r\n\f"), "\r\nsomething else");
  EXPECT_FALSE(rows_match(read_table(stray, text().header.substr(1)), m));

  model_table longer = m;
  longer.rows.push_back(m.rows.back());
  EXPECT_FALSE(rows_match(read_table(table, text().header.substr(1)), longer));
}

}  // namespace
