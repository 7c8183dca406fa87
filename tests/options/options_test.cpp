// SPDX-License-Identifier: MIT
// The command line: tables without the dialogue, CSV, encodings, bad options.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch.h"
#include "platform/encoding.h"
#include "cli/options.h"
#include "table/csv.h"
#include "table/table.h"
#include "expected.h"
#include "program.h"

namespace {

using vaptab_test::crlf_lines;

struct run_result {
  std::string out, err, printer;
  int status = -1;  // -1 when it did not exit in time
};

using environment = std::vector<std::pair<std::string, std::string>>;

// Words separated by blanks; blanks inside single quotes belong to the word,
// as in a shell ('1 0' is one word of three characters).
std::vector<std::string> words(const std::string& args) {
  std::vector<std::string> result;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (const char c : args) {
    if (c == '\'') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) result.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) result.push_back(word);
  return result;
}

// Runs the program with the given arguments (see words), input and
// environment, and with a file of its own as its printer, whose bytes are
// returned; every run is bounded in time. The input is a file, as from a
// shell's redirection.
run_result run(const std::string& args, const std::string& input = "", environment env = {{"LC_ALL", "C"}},
               std::vector<std::string> unset = {}) {
  vaptab_test::program_run p;
  p.arguments = words(args);
  p.input = input;
  p.input_file = true;
  p.environment = std::move(env);
  p.unset_environment = std::move(unset);
  p.timeout = std::chrono::seconds(60);
  const auto [got, printer] = vaptab_test::vaptab_printing(p);
  run_result r;
  r.status = got.exited ? got.status : -1;
  r.out = got.out;
  r.err = got.err;
  r.printer = printer;
  return r;
}

std::string to_cp932(const std::string& utf8);
int columns(const std::string& utf8);

TEST(TableFromOptions, RawIsThePrintersStreamOfTheSameAnswers) {
  // The printer keeps Shift-JIS in every locale.
  const run_result dialogue = run("", "4\n100\n1\n\n", {{"LC_ALL", "C.UTF-8"}});
  ASSERT_EQ(dialogue.status, 0);
  ASSERT_FALSE(dialogue.printer.empty());
  const run_result printed = run("--max 100 --printer --step 10", "", {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.out, "");
  EXPECT_EQ(printed.printer, dialogue.printer);

  // --raw on standard output: the printer's bytes, Shift-JIS in every locale
  // unless --encoding says otherwise.
  struct row {
    const char* args;
    environment env;
    bool utf8;
  };
  const row table[] = {
      {"--step 10 --max 100 --raw", {{"LC_ALL", "C"}}, false},
      {"--step 10 --max 100 --raw", {{"LC_ALL", "C.UTF-8"}}, false},
      {"--raw --step 10 --max 100 --encoding sjis", {{"LC_ALL", "C.UTF-8"}}, false},
      {"--step 10 --max 100 --raw --encoding utf-8", {{"LC_ALL", "C"}}, true},
  };
  for (const row& r : table) {
    SCOPED_TRACE(std::string(r.args) + " in " + r.env.front().second);
    const run_result got = run(r.args, "", r.env);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    if (r.utf8) {
      EXPECT_NE(got.out, dialogue.printer);
      EXPECT_GE(columns(got.out), 0) << "not valid UTF-8";
      EXPECT_EQ(to_cp932(got.out), dialogue.printer);
    } else {
      EXPECT_EQ(got.out, dialogue.printer);
    }
  }
}

// The table as text, byte for byte: LF line ends, the header once, the
// groups of five apart, nothing of the printer's carriage control.
constexpr std::string_view text_table_to_60 =
    " ｢水蒸気の比容積・比重量｣の計算 (Ver.1.00) (94-12-18)\n"
    " Saturated water and steam by the IFC-67 formula\n"
    "\n"
    " 温度(deg)     (MPa)         (KG/m2 A)     v1(m3/Kg)   v2(m3/Kg) (1/v2)(KG/m3)\n"
    "\n"
    "  10.000     .00122699       125.11780     .00100025  106.4298000     .009396\n"
    "  20.000     .00233656       238.26290     .00100172   57.8383300     .017290\n"
    "  30.000     .00424149       432.51160     .00100431   32.9289000     .030368\n"
    "  40.000     .00737501       752.04160     .00100781   19.5461100     .051161\n"
    "  50.000     .01233527      1257.84700     .00101211   12.0457000     .083017\n"
    "\n"
    "  60.000     .01992019      2031.29400     .00101714    7.6785370     .130233\n";

TEST(TableFromOptions, OnStandardOutputIsTextInTheConsolesCharacterSet) {
  struct row {
    const char* args;
    environment env;
    bool utf8;
  };
  const row table[] = {
      {"--step 10 --max 60", {{"LC_ALL", "C.UTF-8"}}, true},
      {"--step 10 --max 60", {{"LC_ALL", "C"}}, false},
      {"--step 10 --max 60 --encoding utf-8", {{"LC_ALL", "C"}}, true},
      {"--step 10 --max 60 --encoding sjis", {{"LC_ALL", "C.UTF-8"}}, false},
  };
  for (const row& r : table) {
    SCOPED_TRACE(std::string(r.args) + " in " + r.env.front().second);
    const run_result got = run(r.args, "", r.env);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    const std::string want = r.utf8 ? std::string(text_table_to_60) : to_cp932(std::string(text_table_to_60));
    EXPECT_EQ(vaptab_test::escaped(got.out), vaptab_test::escaped(want));
  }
  // No rows: the banner and the header.
  const run_result none = run("--step 10 --max 5 --encoding utf-8");
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, text_table_to_60.substr(0, text_table_to_60.find("  10.000")));
}

TEST(TableFromOptions, ALongTableAsTextHasTheRawTablesRowsAndNoCarriageControl) {
  const run_result text = run("--step 1 --max 370");
  const run_result raw = run("--step 1 --max 370 --raw");
  ASSERT_EQ(text.status, 0);
  ASSERT_EQ(raw.status, 0);
  EXPECT_EQ(text.out.find_first_of("\r\f\b"), std::string::npos);
  ASSERT_FALSE(text.out.empty());
  EXPECT_EQ(text.out.back(), '\n');
  // The lines: banner, notice, empty, header, empty, then groups of five rows
  // with an empty line between two groups, and nothing after the last row.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.out.size();) {
    const std::size_t end = text.out.find('\n', at);
    lines.push_back(text.out.substr(at, end - at));
    at = end + 1;
  }
  const std::string header = to_cp932(" 温度(deg)     (MPa)         (KG/m2 A)     v1(m3/Kg)   v2(m3/Kg) (1/v2)(KG/m3)");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), header), 1);
  ASSERT_EQ(lines.size(), 5u + 370u + 73u);
  EXPECT_EQ(lines[3], header);
  // The rows are the printer's, in order, without the carriage-control column.
  std::vector<std::string> raw_rows;
  for (const std::string& l : crlf_lines(raw.out)) {
    if (l.size() == 77 && l.find_first_not_of(" ") < 8) raw_rows.push_back(l);
  }
  ASSERT_EQ(raw_rows.size(), 370u);
  std::size_t next = 0;
  for (std::size_t i = 5; i < lines.size(); ++i) {
    const std::size_t k = i - 5;  // six lines a group: five rows and the empty line
    if (k % 6 == 5) {
      EXPECT_EQ(lines[i], "") << "line " << i + 1;
    } else {
      ASSERT_LT(next, raw_rows.size());
      EXPECT_EQ(lines[i], raw_rows[next++]) << "line " << i + 1;
    }
  }
  EXPECT_EQ(next, 370u);
}

TEST(TableFromOptions, MaximumIsReadAsTheDialogueReadsIt) {
  // The field's own forms: 3.75D1 is 37.5, 1+2 is 100. (A comma, which ends
  // a typed answer early, leaves part of an option unread: a bad command line.)
  EXPECT_EQ(run("--step 1 --max 3.75D1 --raw").out, run("", "3\n37.5\n1\n\n").printer);
  EXPECT_EQ(run("--step 10 --max 1+2").out, run("--step 10 --max 100").out);
  EXPECT_EQ(run("--step 0.10 --max 5").out, run("--step 0.1 --max 5").out);
}

// Row IROW's temperature for a step of 10^-places degrees as a decimal
// worked out in integers: IROW with the point moved, trailing zeros dropped.
std::string decimal_temperature(std::int32_t irow, int places) {
  std::string digits = std::to_string(irow);
  if (digits.size() <= static_cast<std::size_t>(places)) {
    digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
  }
  digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return digits;
}

TEST(Csv, RowsReadBackAsTheTablesSinglesAndTheTemperatureAsPrinted) {
  const run_result r = run("--step 0.01 --max 374 --csv");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = crlf_lines(r.out);
  ASSERT_EQ(lines.size(), 37401u);
  EXPECT_EQ(lines[0] + "\r\n", vaptab::csv_header);
  int temperatures_not_their_single = 0;
  for (std::int32_t irow = 1; irow <= 37400; ++irow) {
    const vaptab::row_values want = vaptab::table_row_values(irow, 0.01f);
    const float fields[] = {want.TEMP, want.PMPA, want.PKGM2, want.V1, want.V2, want.RHOV};
    std::istringstream line(lines[static_cast<std::size_t>(irow)]);
    std::string cell;
    ASSERT_TRUE(std::getline(line, cell, ',')) << "row " << irow;
    // The temperature the table prints (step 0.01: IROW hundredths), not
    // the digits of its single, which may lie a little off it.
    ASSERT_EQ(cell, decimal_temperature(irow, 2)) << "row " << irow;
    temperatures_not_their_single += std::strtof(cell.c_str(), nullptr) != want.TEMP;
    for (int c = 1; c < 6; ++c) {
      ASSERT_TRUE(std::getline(line, cell, ',')) << "row " << irow;
      const float got = std::strtof(cell.c_str(), nullptr);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(fields[c]))
          << "row " << irow << " column " << c << ": " << cell;
    }
    EXPECT_FALSE(std::getline(line, cell, ','));
  }
  // The rows whose temperature the single's own shortest digits would have
  // written otherwise (0.049999997 for 0.05).
  EXPECT_EQ(temperatures_not_their_single, 9932);
}

// The cells of one CSV line.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) result.push_back(cell);
  return result;
}

// The significant digits of a number's text: without sign, point, exponent,
// and the zeros before the first and after the last other digit.
int significant_digits(const std::string& text) {
  std::string digits;
  for (const char ch : text.substr(0, text.find_first_of("eE"))) {
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

TEST(Csv, TemperaturesAreTheDecimalsTheUserAskedFor) {
  struct row {
    const char* args;
    std::size_t line;  // 1 is the first row
    const char* temperature;
    bool last = false;
  };
  const row table[] = {
      {"--step 0.01 --max 0.05 --csv", 1, "0.01"},
      {"--step 0.01 --max 0.05 --csv", 3, "0.03"},
      {"--step 0.1 --max 100 --csv", 999, "99.9", true},  // 100 is not reached
      {"--step 10 --max 100 --csv", 10, "100", true},
      // The table prints .050, .900 and 319.230, whose singles lie a little
      // off: 0.049999997, 0.90000004, 319.22998.
      {"--step 0.01 --max 0.05 --csv", 5, "0.05", true},
      {"--step 0.01 --max 1 --csv", 90, "0.9"},
      {"--step 0.1 --max 1 --csv", 9, "0.9"},
      {"--step 0.01 --max 374 --csv", 31923, "319.23"},
      {"--step 0.01 --max 374 --csv", 37400, "374", true},
      {"--step 1 --max 1000 --csv", 1000, "1000", true},
  };
  for (const row& r : table) {
    const run_result got = run(r.args);
    ASSERT_EQ(got.status, 0) << r.args << ": " << got.err;
    const std::vector<std::string> lines = crlf_lines(got.out);
    ASSERT_LT(r.line, lines.size()) << r.args;
    EXPECT_EQ(cells(lines[r.line]).at(0), r.temperature) << r.args << " line " << r.line;
    if (r.last) EXPECT_EQ(lines.size(), r.line + 1) << r.args << ": not the last row";
  }
}

TEST(Csv, EveryValueHasNoMoreDigitsThanItsSingleNeeds) {
  const run_result r = run("--step 0.1 --max 1000 --csv");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = crlf_lines(r.out);
  ASSERT_GT(lines.size(), 9000u);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    for (const std::string& cell : cells(lines[l])) {
      const float value = std::strtof(cell.c_str(), nullptr);
      // The fewest significant digits in which printf's own rounding reads
      // back as the same single.
      int fewest = 1;
      for (char text[64]; fewest < 9; ++fewest) {
        std::snprintf(text, sizeof text, "%.*g", fewest, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
      }
      ASSERT_EQ(significant_digits(cell), fewest) << "line " << l << ": " << cell;
    }
  }
}

TEST(FaultsFromOptions, EndTheTableAfterTheCompletedRows) {
  const run_result table = run("--step 10 --max 2000");
  EXPECT_EQ(table.status, 132);
  EXPECT_NE(table.err.find("STVL68("), std::string::npos) << table.err;
  EXPECT_NE(table.err.find("run-time error M6104: MATH\r\n- floating-point error: overflow\r\n"), std::string::npos);

  const run_result csv = run("--step 10 --max 2000 --csv");
  EXPECT_EQ(csv.status, 132);
  ASSERT_GE(csv.out.size(), 2u);
  EXPECT_EQ(csv.out.substr(csv.out.size() - 2), "\r\n") << "a row was left half written";
  const std::vector<std::string> lines = crlf_lines(csv.out);
  // The same rows as the table: its last row is the last CSV row. (Above
  // 1000 the temperature fills its field, and its blank served as carriage
  // control.)
  const std::string last_temp = lines.back().substr(0, lines.back().find(','));
  EXPECT_NE(table.out.find("\n" + last_temp + ".000"), std::string::npos) << last_temp;
  EXPECT_EQ(table.out.find("\n" + std::to_string(std::stoi(last_temp) + 10) + ".000"), std::string::npos);
  ASSERT_GE(table.out.size(), 2u);
  EXPECT_EQ(table.out.substr(table.out.size() - 2), "0\n") << "the text ends with its last row's line end";

  const run_result raw = run("--step 10 --max 2000 --raw");
  EXPECT_EQ(raw.status, 132);
  EXPECT_EQ(raw.err, table.err);
  EXPECT_NE(raw.out.find("\n" + last_temp + ".000"), std::string::npos) << last_temp;
  EXPECT_EQ(raw.out.substr(raw.out.size() - 2), "\r\n") << "the open line gets its line end";
}

TEST(BadOptions, NameTheProblemAndExitTwo) {
  struct bad {
    const char* args;
    const char* message;
  };
  const bad cases[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"-x", "unknown option"},
      {"--step", "option '--step' needs a value"},
      {"--step 1 --max", "option '--max' needs a value"},
      {"--step 5 --max 100", "--step must be 0.01, 0.1, 1 or 10, not '5'"},
      {"--step abc --max 100", "--step must be 0.01, 0.1, 1 or 10"},
      {"--step 1 --max x", "--max must be a temperature above 0, not 'x'"},
      {"--step 1 --max 0", "--max must be a temperature above 0"},
      {"--step 1 --max -5", "--max must be a temperature above 0"},
      {"--step 1 --max 1E39", "--max must be a temperature above 0"},
      {"--step 1", "--step needs --max"},
      {"--max 100", "--max needs --step"},
      {"--printer", "--printer needs --step and --max"},
      {"--csv", "--csv needs --step and --max"},
      {"--raw", "--raw needs --step and --max"},
      {"--step 1 --max 10 --raw --printer", "only one of --printer, --raw, --csv, --pdf and --chart can be given"},
      {"--step 1 --max 10 --csv --raw", "only one of --printer, --raw, --csv, --pdf and --chart can be given"},
      {"--step 1 --max 10 --csv --printer", "cannot be combined"},
      {"--encoding latin1", "--encoding must be sjis or utf-8"},
      {"table", "unexpected argument 'table'"},
      {"-hx", "unknown option '-x'"},
      // Option values are read whole: what a typed answer may leave unread
      // (after a comma, a line end, the tenth column) or drop (blanks) is
      // wrong in an option.
      {"--step 1 --max 1,5", "--max must be a temperature above 0, not '1,5'"},
      {"--step 1 --max 37,5", "--max must be a temperature above 0, not '37,5'"},
      {"--step 1 --max '1 0'", "--max must be a temperature above 0, not '1 0'"},
      {"--step 1 --max ' 10'", "--max must be a temperature above 0, not ' 10'"},
      {"--step 1 --max '10 '", "--max must be a temperature above 0, not '10 '"},
      {"--step 1 --max '1\t0'", "--max must be a temperature above 0, not '1\\t0'"},
      {"--step 1 --max '10\n5'", "--max must be a temperature above 0, not '10\\n5'"},
      {"--step 1 --max '10\r'", "--max must be a temperature above 0, not '10\\r'"},
      {"--step 1 --max '10\x1a'", "--max must be a temperature above 0, not '10\\x1a'"},
      {"--step 1 --max 10abc", "--max must be a temperature above 0, not '10abc'"},
      // Longer than the field: the length is the problem, whatever the text.
      {"--step 1 --max 100.0000000", "--max takes at most 10 characters, and '100.0000000' has 11"},
      {"--step 1 --max 99999999999", "--max takes at most 10 characters, and '99999999999' has 11"},
      {"--step 1 --max 'x 1 2 3 4 5'", "--max takes at most 10 characters, and 'x 1 2 3 4 5' has 11"},
      {"--step 1,0 --max 10", "--step must be 0.01, 0.1, 1 or 10, not '1,0'"},
      {"--step '1 0' --max 10", "--step must be 0.01, 0.1, 1 or 10, not '1 0'"},
      {"--step 10x --max 10", "--step must be 0.01, 0.1, 1 or 10, not '10x'"},
      // An option that takes no value, given one.
      {"--step 1 --max 10 --csv=x", "option '--csv' takes no value, not '--csv=x'"},
      {"--help=1", "option '--help' takes no value, not '--help=1'"},
      {"--version=", "option '--version' takes no value, not '--version='"},
      {"--step 1 --max 10 --printer=lp", "option '--printer' takes no value, not '--printer=lp'"},
      // Long names are written in full: a beginning that getopt would take
      // for the option is refused, before anything else about it.
      {"--s 10 --max 100", "option '--s' must be written in full, as '--step'"},
      {"--step 10 --ma 100", "option '--ma' must be written in full, as '--max'"},
      {"--step 10 --max 100 --cs", "option '--cs' must be written in full, as '--csv'"},
      {"--step 10 --max 100 --cs=1", "option '--cs' must be written in full, as '--csv'"},
      {"--step 10 --max 100 --ch x.svg", "option '--ch' must be written in full, as '--chart'"},
      {"--enc sjis", "option '--enc' must be written in full, as '--encoding'"},
      {"--he", "option '--he' must be written in full, as '--help'"},
      {"--vers", "option '--vers' must be written in full, as '--version'"},
      {"--st", "option '--st' must be written in full, as '--step'"},
      {"--p", "unknown option '--p'"},  // ambiguous: --printer, --pdf, --paper
      // Paper belongs to printed pages: a table that makes none refuses it.
      {"--step 10 --max 100 --paper a4", "--paper needs --printer or --pdf: only printed pages have paper"},
      {"--step 10 --max 100 --csv --paper letter", "--paper needs --printer or --pdf: only printed pages have paper"},
      {"--step 10 --max 100 --chart c.svg --paper a4", "--paper needs --printer or --pdf: only printed pages have paper"},
      {"--paper a4", "--paper needs --step and --max"},
      // The relations, each broken alone, and the first in the table's order
      // where several are.
      {"--pdf t.pdf", "--pdf needs --step and --max"},
      {"--chart c.svg", "--chart needs --step and --max"},
      {"--printer --csv", "--printer needs --step and --max"},
      {"--csv --max 10", "--max needs --step"},
      {"--step 1 --max 10 --csv --pdf t.pdf", "only one of --printer, --raw, --csv, --pdf and --chart can be given"},
      {"--step 1 --max 10 --printer --chart c.svg", "only one of --printer, --raw, --csv, --pdf and --chart can be given"},
      {"--step 1 --max 10 --pdf t.pdf --chart c.svg", "only one of --printer, --raw, --csv, --pdf and --chart can be given"},
      {"--step 1 --max 10 --csv --printer --pdf t.pdf", "--printer and --csv cannot be combined"},
  };
  for (const bad& c : cases) {
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err.rfind("vaptab: ", 0), 0u) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find("\nTry 'vaptab --help' for more information.\n"), std::string::npos) << c.args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.args << ": one line and the hint";
  }
}

TEST(GoodOptions, RelationsThatHold) {
  // Full names with their values after '=', and paper where there are pages.
  const std::string hundred = run("--step 10 --max 100").out;
  ASSERT_FALSE(hundred.empty());
  EXPECT_EQ(run("--step=10 --max=100").out, hundred);
  EXPECT_EQ(run("--encoding=sjis --step 10 --max=100").out, hundred);
  const run_result printed = run("--step 10 --max 100 --printer --paper letter");
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.printer, run("--step 10 --max 100 --printer").printer);
}

TEST(GoodOptions, ValuesThatTheFieldUsesWhole) {
  // Exactly ten columns, the field's width, and the field's number forms.
  const std::string hundred = run("--step 10 --max 100").out;
  ASSERT_FALSE(hundred.empty());
  for (const char* max : {"100.000000", "1E2", "1d2", "1+2", "+100", "100."}) {
    const run_result r = run(std::string("--step 10 --max ") + max);
    EXPECT_EQ(r.status, 0) << max << ": " << r.err;
    EXPECT_EQ(r.out, hundred) << max;
  }
}

TEST(HelpAndVersion, GoToStandardOutput) {
  const run_result help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, vaptab::usage_text);
  const run_result version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("vaptab 1.0.0", 0), 0u);
  for (const char* args : {"-h", "--step 1 -h"}) {
    const run_result short_help = run(args);
    EXPECT_EQ(short_help.status, 0) << args;
    EXPECT_EQ(short_help.out, help.out) << args;
  }
  const run_result short_version = run("-V");
  EXPECT_EQ(short_version.status, 0);
  EXPECT_EQ(short_version.out, version.out);
}

// What --help, the README and the manual page say of the range, held
// against the table's own CSV, so that the words cannot drift from the rows.
TEST(HelpAndVersion, TheRangeTheyStateIsTheTables) {
  const run_result r = run("--step 0.01 --max 374.15 --csv");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : crlf_lines(r.out)) rows.push_back(cells(line));
  rows.erase(rows.begin());  // the header
  ASSERT_EQ(rows.size(), 37415u);
  const auto v = [&](std::size_t row, std::size_t column) { return std::strtod(rows[row][column].c_str(), nullptr); };
  // Up to 374 deg C: 37,400 rows.
  std::size_t peak = 0;
  int rises = 0;
  std::size_t first_rise = 0;
  double largest_rise = 0;
  for (std::size_t k = 1; k < 37400; ++k) {
    if (v(k, 3) > v(peak, 3)) peak = k;
    if (v(k, 4) > v(k - 1, 4)) {
      if (rises++ == 0) first_rise = k;
      largest_rise = std::max(largest_rise, v(k, 4) / v(k - 1, 4) - 1);
    }
  }
  bool v1_falls_after_its_peak = true;
  for (std::size_t k = peak + 1; k < 37400; ++k) v1_falls_after_its_peak &= v(k, 3) <= v(k - 1, 3);
  EXPECT_TRUE(v1_falls_after_its_peak);
  EXPECT_EQ(rows[peak][0], "364.64");
  EXPECT_EQ(rises, 2077);
  EXPECT_EQ(rows[first_rise][0], "317.94");
  EXPECT_GT(largest_rise, 0.0295);
  EXPECT_LT(largest_rise, 0.03);
  // At 374.15 deg C, the last row, the two volumes are far apart.
  EXPECT_EQ(rows.back()[0], "374.15");
  EXPECT_GT(v(37414, 4) / v(37414, 3), 2.0);

  const auto file = [](const std::string& name) { return vaptab_test::file_bytes(std::string(VAPTAB_SOURCE_DIR) + "/" + name); };
  struct said {
    std::string where, text;
    std::vector<std::string> phrases;
  };
  const std::string rise_count = "2,077 of the 37,400 steps";
  const std::vector<said> texts = {
      {"--help", std::string(vaptab::usage_text),
       {"v1 peaks at " + rows[peak][0] + " deg C", rise_count, "from " + rows[first_rise][0] + " deg C",
        "up to 3 % per 0.01 deg C", "at 374.15 deg C v1 and v2 do not\nmeet", "up to 350 deg C"}},
      {"README.md", file("README.md"),
       {"v1 peaks at " + rows[peak][0] + " °C", rise_count, "from " + rows[first_rise][0] + " °C",
        "up to 3 % per 0.01 °C", "At 374.15 °C v1 (" + rows.back()[3] + ") and v2 (" + rows.back()[4] + ") do not meet",
        "up to 350 °C",
        // Beside the maximum's forms, what 1+2 means; in the exit statuses, the chart of no rows.
        "`1+2`; `1+2` is 1×10², an exponent with its letter left out", "| 0 | the table was written and the program "
        "stopped; also a table, CSV or chart of no rows"}},
      {"docs/vaptab.1", file("docs/vaptab.1"),
       {"v1 peaks at " + rows[peak][0] + "\\(de C", rise_count, "from " + rows[first_rise][0] + "\\(de C",
        "up to 3 % per 0.01\\(de C", "at 374.15\\(de C v1 (" + rows.back()[3] + " m\\(S3/kg) and v2 (" +
        rows.back()[4] + " m\\(S3/kg) do\nnot meet", "up to 350\\(de C", "1+2; 1+2 is\n1\\(mu10\\(S2",
        ".B 0\nthe table was written; also a table, CSV or chart of no rows"}},
  };
  for (const said& s : texts) {
    ASSERT_FALSE(s.text.empty()) << s.where;
    for (const std::string& phrase : s.phrases) {
      EXPECT_NE(s.text.find(phrase), std::string::npos) << s.where << " does not say \"" << phrase << "\"";
    }
  }
}

TEST(HelpAndVersion, AFailedWriteIsReportedAndEndsWithStatusOne) {
  struct row {
    const char* args;
    bool closed_reader;  // standard output a pipe nobody reads, else /dev/full
    int status;
    const char* err;
  };
  const row table[] = {
      {"--help", false, 1, "vaptab: standard output: No space left on device\n"},
      {"-V", false, 1, "vaptab: standard output: No space left on device\n"},
      // A reader that has gone: quiet, as a filter killed by SIGPIPE.
      {"--version", true, 141, ""},
  };
  for (const row& r : table) {
    vaptab_test::program_run p;
    p.arguments = words(r.args);
    if (r.closed_reader) {
      p.output_unread = true;
    } else {
      p.output_path = "/dev/full";
    }
    const vaptab_test::run_result got = vaptab_test::vaptab(p);
    ASSERT_TRUE(got.exited) << r.args << ": " << vaptab_test::describe_end(got);
    EXPECT_EQ(got.status, r.status) << r.args;
    EXPECT_EQ(got.err, r.err) << r.args;
  }
}

// The converter of the driver's tests, so that every test spells the texts' bytes the same way.
std::string to_cp932(const std::string& utf8) { return vaptab_test::sjis(utf8); }

// Display columns of a UTF-8 line in a terminal.
int columns(const std::string& utf8) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::mbstate_t st{};
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  int cols = 0;
  while (p < end) {
    wchar_t wc;
    const std::size_t n = std::mbrtowc(&wc, p, static_cast<std::size_t>(end - p), &st);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) return -1;
    cols += ::wcwidth(wc);
    p += n;
  }
  std::setlocale(LC_CTYPE, "C");
  return cols;
}

TEST(Encoding, FollowsTheLocaleOnTheConsole) {
  const std::string answers = "4\n20\n2\n";
  const run_result utf8 = run("", answers, {{"LC_ALL", "C.UTF-8"}});
  const run_result c = run("", answers, {{"LC_ALL", "C"}});
  const run_result sjis = run("--encoding sjis", answers, {{"LC_ALL", "C.UTF-8"}});
  const run_result forced = run("--encoding utf-8", answers, {{"LC_ALL", "C"}});
  ASSERT_EQ(utf8.status, 0);
  EXPECT_EQ(sjis.out, c.out);
  EXPECT_EQ(forced.out, utf8.out);
  EXPECT_NE(c.out.find(to_cp932("計算ピッチを選択: ")), std::string::npos);
  EXPECT_NE(utf8.out.find("計算ピッチを選択: "), std::string::npos);
  EXPECT_NE(utf8.out.find("｢水蒸気の比容積・比重量｣の計算 (Ver.1.00) (94-12-18)"), std::string::npos);
  EXPECT_NE(utf8.out.find("（1 ･･ 印字する 2 ･･ 印字しない）:"), std::string::npos);
  EXPECT_EQ(vaptab::shift_jis_to_utf8(c.out), utf8.out);
  EXPECT_GE(columns(utf8.out), 0) << "not valid UTF-8";
  // LANG alone decides when nothing overrides it.
  EXPECT_EQ(run("", answers, {{"LANG", "C.UTF-8"}}, {"LC_ALL", "LC_CTYPE"}).out, utf8.out);
}

TEST(Encoding, ColumnsLineUpInAUtf8TerminalAsInShiftJis) {
  for (const bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "--raw" : "text");
    const std::string args = std::string("--step 10 --max 20") + (raw ? " --raw" : "");
    const run_result r = run(args + " --encoding utf-8");
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int checked = 0;
    for (std::string line : lines) {
      // Carriage control (CR, FF BS SP CR) has no width of its own.
      std::erase_if(line, [](char ch) { return ch == '\f' || ch == '\b' || ch == '\r'; });
      const std::string sjis = to_cp932(line);
      EXPECT_EQ(columns(line), static_cast<int>(sjis.size())) << line;
      checked += sjis.size() != line.size();
    }
    EXPECT_GE(checked, 2);  // the banner title and the column header have Japanese text
    const run_result s = run(args);
    EXPECT_EQ(vaptab::shift_jis_to_utf8(s.out), r.out);
  }
}

TEST(Encoding, InvalidShiftJisBecomesTheReplacementSign) {
  EXPECT_EQ(vaptab::shift_jis_to_utf8("a\x81"), "a\xEF\xBF\xBD");
  EXPECT_EQ(vaptab::shift_jis_to_utf8("\xA2\xA3\xA5"), "｢｣･");
  EXPECT_EQ(vaptab::shift_jis_to_utf8("\x1b[2J\r\n\f\b"), "\x1b[2J\r\n\f\b");
}

}  // namespace
