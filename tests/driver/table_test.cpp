// SPDX-License-Identifier: MIT
// The table on the screen and on the printer: grouping, paging, the closing
// new page, the close and the stop; the row counts; and the end of a table
// that the formulation cannot follow.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "expected.h"
#include "program.h"

namespace {

using namespace vaptab_test;

// The screen up to the print prompt of a run whose first two answers were
// read cleanly (redirected: the answers' records continue the prompts' lines).
std::string screen_to_print_prompt() {
  const texts& t = text();
  return opening() + on_new_line(t.pitch_prompt) + " " + on_new_line(t.tmax_prompt) + " \r\n" + t.print_question +
         on_new_line(t.print_prompt);
}

TEST(Table, OnThePrinterWithPitch10) {
  for (const int rows : {0, 1, 10, 45, 46}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    program_run r;
    r.input = "4\n" + std::to_string(rows * 10 + (rows == 0 ? 5 : 0)) + "\n1\n\n";
    const auto [got, printer] = vaptab_printing(r);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(escaped(got.err), "");
    // Nothing of the table on the screen; the stop ends the pause's line.
    EXPECT_TRUE(same_bytes(got.out, screen_to_print_prompt() + " " + text().paper_message + "\r\n" +
                                        std::string(pause_text) + "\r\n" + std::string(stop_text) + "\r\n"));
    EXPECT_TRUE(same_bytes(mask_rows(printer), table_stream(temperatures(rows, 10000), false) + "\r\n"));
    EXPECT_TRUE(printer.starts_with("\r\n " + text().title));
    EXPECT_TRUE(printer.ends_with("\r\n\f\b \r\r\n"));
  }
}

TEST(Table, OnTheScreenWithPitch10) {
  for (const int rows : {0, 1, 10, 45, 46}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    program_run r;
    r.input = "4\n" + std::to_string(rows * 10 + (rows == 0 ? 5 : 0)) + "\n2\n";
    const run_result got = vaptab(r);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(escaped(got.err), "");
    // The screen clear on the print prompt's line, the table, the close's
    // line end, and the stop with no line end of its own.
    EXPECT_TRUE(same_bytes(mask_rows(got.out), screen_to_print_prompt() + " \x1b[2J" +
                                                   table_stream(temperatures(rows, 10000), true) + "\r\n" +
                                                   std::string(stop_text)));
  }
}

TEST(Table, ThePagesOfALongTableOnThePrinter) {
  program_run r;
  r.input = "3\n200\n1\n\n";  // 200 rows: four full pages and one of 20
  const auto [got, printer] = vaptab_printing(r);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  EXPECT_TRUE(same_bytes(mask_rows(printer), table_stream(temperatures(200, 1000), false) + "\r\n"));
  std::size_t pages = 0;
  for (std::size_t at = printer.find('\f'); at != std::string::npos; at = printer.find('\f', at + 1)) ++pages;
  EXPECT_EQ(pages, 5u) << "four page ends after 45 rows each and the closing one";
}

TEST(Table, RowCounts) {
  struct row {
    const char* input;
    long step;  // thousandths of a degree
    int rows;
    const char* first;
    const char* last;
  };
  const row table[] = {
      {"4\n100\n2\n", 10000, 10, "10.000", "100.000"},
      {"3\n100\n2\n", 1000, 100, "1.000", "100.000"},
      {"2\n100\n2\n", 100, 999, ".100", "99.900"},  // the single 0.1 lies above one tenth
      {"1\n100\n2\n", 10, 10000, ".010", "100.000"},
      {"4\n19.9\n2\n", 10000, 1, "10.000", "10.000"},
      {"4\n10\n2\n", 10000, 1, "10.000", "10.000"},
      {"4\n5\n2\n", 10000, 0, "", ""},
      {"1\n374.15\n2\n", 10, 37415, ".010", "374.150"},
      {"2\n374.15\n2\n", 100, 3741, ".100", "374.100"},
  };
  for (const row& c : table) {
    SCOPED_TRACE(escaped(c.input));
    program_run r;
    r.input = c.input;
    r.timeout = std::chrono::seconds(30);  // tens of thousands of rows, also in an instrumented build
    const run_result got = vaptab(r);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    const row_summary s = summarize_rows(got.out);
    EXPECT_EQ(s.rows, c.rows);
    EXPECT_EQ(s.first, c.first);
    EXPECT_EQ(s.last, c.last);
    EXPECT_TRUE(same_bytes(mask_rows(got.out), screen_to_print_prompt() + " \x1b[2J" +
                                                   table_stream(temperatures(c.rows, c.step), true) + "\r\n" +
                                                   std::string(stop_text)));
  }
}

// The vapour volume overflows the single it is stored in a little above
// 1,180 degrees: the table stops after the last row that could be computed.
TEST(Table, AnOverflowInTheVapourVolumeEndsTheTableWithItsReport) {
  program_run r;
  r.input = "4\n2000\n2\n";
  const run_result got = vaptab(r);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 128 + 4);
  std::smatch m;
  EXPECT_TRUE(std::regex_match(got.err, m,
                               std::regex("\r\nSTVL68\\(([0-9]+)\\) : run-time error M6104: MATH\r\n"
                                          "- floating-point error: overflow\r\n")))
      << escaped(got.err);

  const row_summary s = summarize_rows(got.out);
  ASSERT_GT(s.rows, 0);
  const double last = std::stod(s.last);
  EXPECT_GE(last, 1100.0);
  EXPECT_LE(last, 1250.0);
  // Every row up to there, each complete, then the line end of the end of
  // the program, and no stop.
  EXPECT_TRUE(same_bytes(mask_rows(got.out), screen_to_print_prompt() + " \x1b[2J" +
                                                 table_stream(temperatures(s.rows, 10000), true, false) + "\r\n"));
}

TEST(Table, AnOverflowWhilePrintingEndsThePrintersLineAndTheScreens) {
  program_run r;
  r.input = "4\n2000\n1\n\n";
  const auto [got, printer] = vaptab_printing(r);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 128 + 4);
  EXPECT_TRUE(std::regex_match(got.err, std::regex("\r\nSTVL68\\([0-9]+\\) : run-time error M6104: MATH\r\n"
                                                   "- floating-point error: overflow\r\n")))
      << escaped(got.err);
  EXPECT_TRUE(same_bytes(got.out, screen_to_print_prompt() + " " + text().paper_message + "\r\n" +
                                      std::string(pause_text) + "\r\n"));
  const row_summary s = summarize_rows(printer);
  ASSERT_GT(s.rows, 0);
  EXPECT_TRUE(same_bytes(mask_rows(printer), table_stream(temperatures(s.rows, 10000), false, false) + "\r\n"));
}

}  // namespace
