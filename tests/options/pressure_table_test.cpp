// SPDX-License-Identifier: MIT
// The table by pressure from the command line: its rows (the table's row at
// the smallest temperature whose saturation pressure reaches the pressure),
// its bytes on the printer, standard output, CSV, pages and chart, and the
// pressures it refuses.
#include <gtest/gtest.h>

#include <steam/saturation.h>
#include <steam/steam.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "expected.h"
#include "program.h"
#include "cli/options.h"
#include "table/csv.h"

namespace {

using vaptab_test::crlf_lines;

using vaptab_test::same_bytes;
using vaptab_test::sjis;

struct run_result {
  std::string out, err, printer;
  int status = -1;
};

run_result run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {{"LC_ALL", "C"}}) {
  vaptab_test::program_run p;
  p.arguments = std::move(args);
  p.input_file = true;
  p.environment = std::move(env);
  p.timeout = std::chrono::seconds(60);
  const auto [got, printer] = vaptab_test::vaptab_printing(p);
  return {got.out, got.err, printer, got.exited ? got.status : -1};
}

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) result.push_back(cell);
  return result;
}

float single_of(const std::string& text) {
  float v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The shortest decimal of a single: the pressure a user would type to mean
// exactly that single.
std::string decimal_of(float v) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
  return std::string(text, r.ptr);
}

float pmpa(float t) { return steam::table_row_at(t).PMPA; }

// The pressure header as the printer receives it, carriage control removed.
const std::string header = sjis(" 圧力(MPa)  飽和温度(deg)    (KG/m2 A)     v1(m3/Kg)   v2(m3/Kg) (1/v2)(KG/m3)");

TEST(PressureTable, OnThePrinterByteForByte) {
  // At 21.004 MPa the table's own pressure at the saturation temperature
  // prints as 21.00401: the row shows the pressure given.
  const run_result r = run({"--pressures", "0.1,0.101325,22,21.004", "--printer"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const auto& t = vaptab_test::text();
  const std::string expected = "\r\n " + t.title + t.date + "\r\n " + t.notice + "\r\n\r\n" + header + "\r\n" +
                               // p             t_sat        kgf/m2 A            v1             v2              1/v2
                               "\r\n  .10000000" "     99.632" "     10197.16000" "     .00104342" "    1.6937310" "     .590413"
                               "\r\n  .10132500" "    100.000" "     10332.27000" "     .00104371" "    1.6730010" "     .597728"
                               "\r\n22.00000000" "    373.692" "   2243376.00000" "     .00195226" "     .0050175" "  199.301700"
                               "\r\n21.00400000" "    369.800" "   2141813.00000" "     .00196268" "     .0055672" "  179.624300" +
                               std::string(vaptab_test::new_page) + "\r\n";
  EXPECT_TRUE(same_bytes(r.printer, expected));
  EXPECT_EQ(header.size(), 78u);  // the temperature table's 79 bytes less the carriage control
}

TEST(PressureTable, PagesAndGroupsAsTheTemperatureTable) {
  // 46 pressures: nine groups of five, a new page with the header again, and
  // one row on the second page; the same shape as 46 rows by temperature.
  const run_result by_p = run({"--pressures", "0.1:0.1:4.6", "--printer"});
  const run_result by_t = run({"--step", "1", "--max", "46", "--printer"});
  ASSERT_EQ(by_p.status, 0) << by_p.err;
  ASSERT_EQ(by_t.status, 0) << by_t.err;
  const std::vector<std::string> p_lines = crlf_lines(by_p.printer), t_lines = crlf_lines(by_t.printer);
  ASSERT_EQ(p_lines.size(), t_lines.size());
  const std::string t_header = vaptab_test::text().header.substr(1);
  int headers = 0;
  for (std::size_t k = 0; k < p_lines.size(); ++k) {
    if (t_lines[k] == t_header) {
      EXPECT_EQ(p_lines[k], header) << "line " << k;
      ++headers;
    } else if (t_lines[k].size() == 77) {  // a row
      EXPECT_EQ(p_lines[k].size(), 77u) << "line " << k << ": " << p_lines[k];
    } else {
      EXPECT_EQ(p_lines[k], t_lines[k]) << "line " << k;
    }
  }
  EXPECT_EQ(headers, 2);
  EXPECT_NE(by_p.printer.find("\r\n 4.60000000    258.754"), std::string::npos);
}

// Each row is the table's row at the smallest single temperature whose
// saturation pressure reaches the pressure's single: the one just below falls
// short. Pressures at the rows' own PMPA are the hard cases: at low
// temperatures many singles share one PMPA, and only the first of them is
// the row.
TEST(PressureTable, EachRowIsTheTablesRowAtTheFirstTemperatureThatReachesThePressure) {
  const steam::saturation_pressure_range line = steam::saturation_temperature_domain();
  std::vector<std::string> given = {"0.1", "0.101325", "1", "5", "22", decimal_of(line.lowest), decimal_of(line.highest)};
  for (const float t : {0.02f, 0.5f, 1.0f, 2.0f, 3.98f, 4.0f, 10.0f, 25.0f, 100.0f, 200.0f, 300.0f, 374.0f}) {
    given.push_back(decimal_of(pmpa(t)));
    given.push_back(decimal_of(std::nextafter(pmpa(t), 1.0f)));
  }
  std::string list;
  for (const std::string& g : given) list += (list.empty() ? "" : ",") + g;
  const run_result r = run({"--pressures", list, "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = crlf_lines(r.out);
  ASSERT_EQ(lines.size(), given.size() + 1);
  EXPECT_EQ(lines[0] + "\r\n", vaptab::csv_pressure_header);
  bool shared = false;
  for (std::size_t k = 0; k < given.size(); ++k) {
    const std::vector<std::string> c = cells(lines[k + 1]);
    ASSERT_EQ(c.size(), 6u) << lines[k + 1];
    EXPECT_EQ(c[0], given[k]) << "the pressure as given";
    const float p = single_of(given[k]);
    const float t = single_of(c[1]);
    SCOPED_TRACE(given[k] + " MPa: t_sat " + c[1]);
    EXPECT_GE(pmpa(t), p);
    if (t != 0.01f) EXPECT_LT(pmpa(std::nextafter(t, 0.0f)), p) << "a smaller temperature reaches it";
    EXPECT_GE(t, 0.01f);
    EXPECT_LE(t, 374.15f);
    shared = shared || pmpa(std::nextafter(t, 400.0f)) == pmpa(t);
    const steam::table_row row = steam::table_row_at(t);
    const float want[] = {row.PKGM2, row.V1, row.V2, row.RHOV};
    for (int col = 0; col < 4; ++col) {
      EXPECT_EQ(bits(single_of(c[static_cast<std::size_t>(col + 2)])), bits(want[col])) << "column " << col + 2;
    }
  }
  EXPECT_TRUE(shared) << "no pressure where the next single shares the PMPA: the test would not tell first from last";
  // The ends of the line: its lowest pressure is the row at 0.01 deg C.
  EXPECT_EQ(cells(lines[6])[1], "0.01");
}

TEST(PressureTable, CsvWritesThePressureAsGivenAndTheTemperatureInItsShortestDigits) {
  const run_result r = run({"--pressures", "0.10,5.0,.5,0.101325", "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = crlf_lines(r.out);
  ASSERT_EQ(lines.size(), 5u);
  const char* pressures[] = {"0.1", "5", "0.5", "0.101325"};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::vector<std::string> c = cells(lines[k + 1]);
    EXPECT_EQ(c.at(0), pressures[k]);
    const float t = single_of(c.at(1));
    // Fewest digits: one fewer does not read back as the single.
    char shorter[64];
    for (int digits = 1;; ++digits) {
      std::snprintf(shorter, sizeof shorter, "%.*g", digits, static_cast<double>(t));
      if (single_of(shorter) == t) {
        EXPECT_EQ(c.at(1).size() - (c.at(1).find('.') != std::string::npos ? 1 : 0), static_cast<std::size_t>(digits))
            << c.at(1);
        break;
      }
    }
  }
  // 0.101325 MPa boils at 100 deg C: the table's pressure at the single
  // 100 lies a little above it, so the first temperature to reach it lies a
  // little below, and prints as 100.000.
  EXPECT_EQ(cells(lines[4]).at(1), "99.99993");
}

TEST(PressureTable, StandardOutputShowsTheTableInTheConsolesCharacterSet) {
  const run_result utf8 = run({"--pressures", "0.101325"}, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_NE(utf8.out.find("圧力(MPa)  飽和温度(deg)    (KG/m2 A)"), std::string::npos) << utf8.out;
  EXPECT_NE(utf8.out.find(" .10132500    100.000     10332.27000"), std::string::npos) << utf8.out;
  const run_result c = run({"--pressures", "0.101325"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find(header.substr(1)), std::string::npos);
  EXPECT_EQ(vaptab_test::utf8_of_sjis(c.out), utf8.out);
}

TEST(PressureTable, PressuresOffTheSaturationLineAreRefused) {
  const steam::saturation_pressure_range line = steam::saturation_temperature_domain();
  const std::string range = "--pressures must lie on the saturation line, from " + decimal_of(line.lowest) + " to " +
                            decimal_of(line.highest) + " MPa (0.01 to 374.15 deg C), not ";
  EXPECT_EQ(decimal_of(line.lowest), "0.00061124447");
  EXPECT_EQ(decimal_of(line.highest), "22.12");
  struct bad {
    const char* list;
    std::string message;
  };
  const bad cases[] = {
      {"30", range + "'30'"},
      {"0", range + "'0'"},
      {"0.0001", range + "'0.0001'"},
      {"1,2,23", range + "'23'"},
      {"0.1:0.1:30", range + "'22.2'"},  // the first of the range beyond the line
      {"22.12001", range + "'22.12001'"},  // its single lies above 22.12's
      {"0.0006112", range + "'0.0006112'"},   // and this one below the lowest
      {"0.000611", range + "'0.000611'"},
      {"1e-3", "--pressures must give pressures in MPa as plain decimals (such as 0.101325), not '1e-3'"},
      {"0.1,,1", "--pressures has an empty value in '0.1,,1'"},
      {"0.1:0:1", "--pressures range has a step of 0: '0.1:0:1'"},
      {"1:0.1:0.1", "--pressures range runs downward, START above END: '1:0.1:0.1'"},
  };
  for (const bad& c : cases) {
    const run_result r = run({"--pressures", c.list});
    EXPECT_EQ(r.status, 2) << c.list;
    EXPECT_EQ(r.out, "") << c.list;
    EXPECT_EQ(r.err, "vaptab: " + c.message + "\nTry 'vaptab --help' for more information.\n") << c.list;
  }
  // The help gives the same range.
  EXPECT_NE(vaptab::usage_text.find("saturation line: " + decimal_of(line.lowest) + " to " + decimal_of(line.highest) + " MPa"),
            std::string::npos);
  // The line's own ends are on it.
  const run_result ends = run({"--pressures", decimal_of(line.lowest) + "," + decimal_of(line.highest), "--csv"});
  ASSERT_EQ(ends.status, 0) << ends.err;
  const std::vector<std::string> lines = crlf_lines(ends.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(cells(lines[1]).at(1), "0.01");
  EXPECT_LE(single_of(cells(lines[2]).at(1)), 374.15f);
}

TEST(PressureTable, GoesWithTheOptionsATableGoesWith) {
  struct bad {
    std::vector<std::string> args;
    const char* message;
  };
  const bad cases[] = {
      {{"--pressures", "1", "--step", "1"}, "--pressures makes a table of its own: it cannot be combined with --step and --max"},
      {{"--max", "10", "--pressures", "1"}, "--pressures makes a table of its own: it cannot be combined with --step and --max"},
      {{"--pressures"}, "option '--pressures' needs a value"},
      {{"--pressures", ""}, "--pressures needs pressures in MPa: P,P,... or START:STEP:END"},
      {{"--pres", "1"}, "option '--pres' must be written in full, as '--pressures'"},
      {{"--pressures", "1", "--csv", "--printer"}, "--printer and --csv cannot be combined: CSV goes to standard output"},
      {{"--pressures", "1", "--pdf", "t.pdf", "--chart", "c.svg"}, "only one of --printer, --raw, --csv, --pdf and --chart can be given"},
      {{"--pressures", "1", "--paper", "a4"}, "--paper needs --printer or --pdf: only printed pages have paper"},
      {{"--printer"}, "--printer needs --step and --max, or --pressures"},
      {{"--csv"}, "--csv needs --step and --max, or --pressures"},
  };
  for (const bad& c : cases) {
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args.front();
    EXPECT_EQ(r.err, "vaptab: " + std::string(c.message) + "\nTry 'vaptab --help' for more information.\n")
        << c.args.front();
  }
}

}  // namespace
