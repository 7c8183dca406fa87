// SPDX-License-Identifier: MIT
// The built program with its rows computed ahead of the writing, against the
// same program with one thread (VAPTAB_THREADS=1: each row computed just
// before it is written, no worker at all): standard output, standard error,
// the printer's bytes and the exit status are the same byte for byte, on the
// screen, on the printer, from the command line and as CSV, for tables that
// end at their overflow fault and for a screen whose reader leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "program.h"

namespace {

using vaptab_test::file_bytes;
using vaptab_test::program_run;
using vaptab_test::run_result;
using vaptab_test::scratch_dir;

// "" leaves VAPTAB_THREADS unset: as many threads as the cores the test may
// use. 2 and 5 force workers even on a machine of one core.
const std::vector<std::string> thread_settings = {"", "2", "5"};

// Up to 2000 deg C every step ends in the vapour volume's overflow, near
// 1,180 deg C: 118 to 118,059 rows, then the report.
struct step_case {
  const char* answer;  // the dialogue's pitch choice
  const char* step;    // the same for --step
};
const step_case steps[] = {{"4", "10"}, {"3", "1"}, {"2", "0.1"}, {"1", "0.01"}};

struct outcome {
  std::string out, err, printer;
  int status = -1;
};

outcome run_with(program_run run, const std::string& threads, const std::string& printer = "") {
  if (threads.empty()) {
    run.unset_environment.push_back("VAPTAB_THREADS");
  } else {
    run.environment.emplace_back("VAPTAB_THREADS", threads);
  }
  // The largest table under a sanitizer takes a while.
  run.timeout = std::chrono::minutes(3);
  const run_result r = vaptab_test::vaptab(run);
  EXPECT_TRUE(r.exited) << vaptab_test::describe_end(r);
  outcome o{r.out, r.err, printer.empty() ? "" : file_bytes(printer), r.status};
  if (!printer.empty()) std::remove(printer.c_str());
  return o;
}

// Where two byte strings first differ, for a failure message that does not
// print megabytes.
std::string first_difference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
         std::to_string(i);
}

void expect_same(const outcome& one, const outcome& got, const std::string& threads) {
  SCOPED_TRACE("VAPTAB_THREADS=" + (threads.empty() ? std::string("(unset)") : threads));
  EXPECT_EQ(got.status, one.status);
  EXPECT_TRUE(got.out == one.out) << "standard output: " << first_difference(one.out, got.out);
  EXPECT_TRUE(got.err == one.err) << "standard error: " << first_difference(one.err, got.err);
  EXPECT_TRUE(got.printer == one.printer) << "printer: " << first_difference(one.printer, got.printer);
}

// The overflow report every table up to 2000 deg C ends with.
void expect_overflow_end(const outcome& one) {
  EXPECT_EQ(one.status, 132);
  EXPECT_EQ(one.err, "\r\nSTVL68(41) : run-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
}

void expect_every_setting_alike(const program_run& run, const std::string& printer = "") {
  const outcome one = run_with(run, "1", printer);
  expect_overflow_end(one);
  for (const std::string& threads : thread_settings) expect_same(one, run_with(run, threads, printer), threads);
}

TEST(ThreadedTable, OnTheScreenEveryStepTo2000IsTheOneThreadTable) {
  for (const step_case& s : steps) {
    SCOPED_TRACE(std::string("pitch choice ") + s.answer);
    program_run run;
    run.input = std::string(s.answer) + "\n2000\n2\n";
    expect_every_setting_alike(run);
  }
}

TEST(ThreadedTable, OnThePrinterEveryStepTo2000IsTheOneThreadTable) {
  const scratch_dir dir;
  const std::string printer = dir.file("printer");
  for (const step_case& s : steps) {
    SCOPED_TRACE(std::string("pitch choice ") + s.answer);
    program_run run;
    run.input = std::string(s.answer) + "\n2000\n1\n\n";
    run.environment = {{"VAPTAB_PRINTER", printer}};
    expect_every_setting_alike(run, printer);
  }
}

TEST(ThreadedTable, FromTheCommandLineEveryStepTo2000IsTheOneThreadTable) {
  for (const bool csv : {false, true}) {
    for (const step_case& s : steps) {
      SCOPED_TRACE(std::string("--step ") + s.step + (csv ? " --csv" : ""));
      program_run run;
      run.arguments = {"--step", s.step, "--max", "2000"};
      if (csv) run.arguments.emplace_back("--csv");
      expect_every_setting_alike(run);
    }
  }
}

// The 100,000-row table on the screen: from the dialogue or from the
// command line.
program_run hundred_thousand_rows(bool dialogue) {
  program_run run;
  if (dialogue) {
    run.input = "1\n1000\n2\n";
  } else {
    run.arguments = {"--step", "0.01", "--max", "1000"};
  }
  return run;
}

TEST(ThreadedTable, AScreenWhoseReaderLeavesEndsAsWithOneThread) {
  // The reader takes 300,000 bytes of a table of eight million and leaves:
  // the program ends quietly, as a filter whose reader has gone, whatever
  // the number of threads.
  for (const bool dialogue : {true, false}) {
    SCOPED_TRACE(dialogue ? "dialogue" : "--step");
    program_run run = hundred_thousand_rows(dialogue);
    run.output_reader_takes = 300000;
    const outcome one = run_with(run, "1");
    EXPECT_EQ(one.status, 141);
    EXPECT_EQ(one.out.size(), run.output_reader_takes);
    EXPECT_EQ(one.err, "");
    for (const std::string& threads : thread_settings) expect_same(one, run_with(run, threads), threads);
  }
}

TEST(ThreadedTable, AScreenThatFillsItsFileSizeLimitEndsAsWithOneThread) {
  // The write that crosses the limit fails, at the same record (or CSV line)
  // and with the same report, with one thread as with many.
  struct limit_case {
    const char* name;
    bool dialogue, csv;
  };
  const limit_case cases[] = {{"dialogue", true, false}, {"--step", false, false}, {"--step --csv", false, true}};
  scratch_dir dir;
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.name);
    program_run run = hundred_thousand_rows(c.dialogue);
    if (c.csv) run.arguments.emplace_back("--csv");
    run.output_path = dir.file("screen");
    run.file_size_limit = 300000;
    std::ofstream{run.output_path, std::ios::trunc};
    const outcome one = run_with(run, "1");
    const std::string one_screen = file_bytes(run.output_path);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one_screen.size(), 300000u);
    EXPECT_TRUE(std::regex_match(one.err, std::regex("\r\nVAPTAB\\(25\\) : run-time error F6422: WRITE\\(CON\\)\r\n\r\n"
                                                     "vaptab: standard output: File too large\n")))
        << one.err;
    for (const std::string& threads : thread_settings) {
      SCOPED_TRACE("VAPTAB_THREADS=" + threads);
      std::ofstream{run.output_path, std::ios::trunc};
      const outcome got = run_with(run, threads);
      EXPECT_EQ(got.status, one.status);
      EXPECT_EQ(got.err, one.err);
      const std::string screen = file_bytes(run.output_path);
      EXPECT_TRUE(screen == one_screen) << first_difference(one_screen, screen);
    }
  }
}

}  // namespace
