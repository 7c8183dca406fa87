// SPDX-License-Identifier: MIT
// How the program ends when its input runs out or is nothing but noise, or a
// device refuses its bytes: never by hanging, never with a success status,
// and with the bytes that did reach a device exactly the start of what a good
// run writes there: no record is lost or reordered before the failure.
//
// Every run has a deadline (run_program.h); a run that reaches it fails the
// test as a hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <random>
#include <regex>
#include <string>

#include "expected.h"
#include "program.h"

namespace {

using namespace vaptab_test;

// Standard input as a pipe, or as a regular file (a shell's redirection),
// which the program reads ahead in and can seek back in.
struct input_kind {
  const char* name;
  bool file;
};
constexpr input_kind input_kinds[] = {{"input from a pipe", false}, {"input from a file", true}};

// Standard input that has ended cannot answer the question again: after the
// input-error message the program ends, at once.
TEST(EndOfInput, AtEachQuestionEndsTheProgramAfterTheInputErrorMessage) {
  const texts& t = text();
  struct row {
    const char* name;
    std::string input;
    std::string screen;  // up to the prompt whose read found the end
  };
  const std::string pitch = opening() + on_new_line(t.pitch_prompt);
  const std::string tmax = pitch + " " + on_new_line(t.tmax_prompt);
  const std::string print = tmax + " \r\n" + t.print_question + on_new_line(t.print_prompt);
  const row table[] = {
      {"no input at all", "", pitch},
      {"after a rejected pitch", "0\n", pitch + t.pitch_prompt},
      {"at the maximum", "3\n", tmax},
      {"at the maximum after an input error", "3\nx\n", tmax + " " + t.input_error + "\r\n" + on_new_line(t.tmax_prompt)},
      {"at the print question", "3\n100\n", print},
  };
  for (const input_kind& kind : input_kinds) {
    for (const row& r : table) {
      SCOPED_TRACE(std::string(r.name) + ", " + kind.name);
      program_run run;
      run.input = r.input;
      run.input_file = kind.file;
      run.timeout = std::chrono::milliseconds(1000);  // it must not wait for an answer that cannot come
      const run_result got = vaptab(run);
      ASSERT_TRUE(got.exited) << describe_end(got);
      EXPECT_EQ(got.status, 1);
      // The message on the prompt's held line, then the end's line end.
      EXPECT_TRUE(same_bytes(got.out, r.screen + " " + t.input_error + "\r\n"));
      // One line on standard error that says the input ended.
      EXPECT_TRUE(std::regex_match(got.err, std::regex("[^\r\n]*standard input ended[^\r\n]*\n"))) << escaped(got.err);
    }
  }
}

TEST(EndOfInput, ALastLineWithoutItsLineEndIsStillAnAnswer) {
  program_run run;
  run.input = "4\n10\n2";
  const run_result got = vaptab(run);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  EXPECT_TRUE(got.out.ends_with("\r\n\f\b \r\r\n" + std::string(stop_text))) << escaped(got.out.substr(got.out.size() - 40));
}

// Noise: no answer is likely to be accepted, and whatever is, the printer is
// a file here and the pause's command interpreter does nothing. The run must
// end by itself, well before the deadline (which only catches a hang), with
// one of the program's own exit statuses and never by a signal.
TEST(InputNoise, TenMegabytesOfRandomBytesEndTheRunWithoutACrashOrAHang) {
  std::mt19937 bits(20261220);
  std::string noise(10u << 20, '\0');
  for (char& c : noise) c = static_cast<char>(bits() & 0xff);

  scratch_dir dir;
  program_run run;
  run.input = noise;
  run.input_file = true;
  run.environment = {{"VAPTAB_PRINTER", dir.file("printer")}, {"COMSPEC", "/bin/true"}};
  run.timeout = std::chrono::seconds(60);
  const run_result got = vaptab(run);
  ASSERT_FALSE(got.timed_out) << describe_end(got);
  ASSERT_TRUE(got.exited) << describe_end(got) << "; stderr: " << escaped(got.err.substr(0, 300));
  const int statuses[] = {0, 1, 129, 131, 132};
  EXPECT_NE(std::find(std::begin(statuses), std::end(statuses), got.status), std::end(statuses))
      << describe_end(got) << "; stderr: " << escaped(got.err.substr(0, 300));
}

// The device-write report, after the position of the statement that wrote,
// and the line that says what failed.
std::regex write_report(const char* code, const char* channel) {
  return std::regex(std::string("\r\nVAPTAB\\([0-9]+\\) : run-time error ") + code + ": WRITE\\(" + channel +
                    "\\)\r\n\r\nvaptab: (printer|standard output): [^\r\n]+\n");
}

TEST(WriteFailure, AScreenThatCannotBeWrittenEndsTheProgramWithF6422OnCon) {
  struct row {
    const char* name;
    program_run run;
  };
  // A pipe whose reader has gone, and a closed standard output, end otherwise
  // (unix_test.cpp).
  for (const input_kind& kind : input_kinds) {
    row table[] = {{"no space left (/dev/full)", {}}};
    table[0].run.output_path = "/dev/full";
    for (row& r : table) {
      SCOPED_TRACE(std::string(r.name) + ", " + kind.name);
      r.run.input = "4\n10\n2\n";
      r.run.input_file = kind.file;
      const run_result got = vaptab(r.run);
      ASSERT_TRUE(got.exited) << describe_end(got);
      EXPECT_EQ(got.status, 1);
      EXPECT_TRUE(std::regex_match(got.err, write_report("F6422", "CON"))) << escaped(got.err);
    }
  }
}

// Ten thousand rows, far more than a pipe holds, so that the program is still
// writing when its reader goes: it ends quietly, as a filter does, with 141.
TEST(WriteFailure, AScreenReaderThatLeavesAfterAHundredBytesHasThemIntact) {
  program_run run;
  run.input = "1\n100\n2\n";
  run.input_file = true;
  run.output_reader_takes = 100;
  run.timeout = std::chrono::seconds(60);
  const run_result got = vaptab(run);
  ASSERT_FALSE(got.timed_out) << describe_end(got);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 141);
  EXPECT_EQ(escaped(got.err), "");
  ASSERT_GE(opening().size(), 100u);
  EXPECT_TRUE(same_bytes(got.out, opening().substr(0, 100)));
}

TEST(WriteFailure, APrinterThatCannotTakeTheTableEndsTheProgramWithF6422OnPrn) {
  scratch_dir dir;
  struct row {
    const char* name;
    std::string printer;
    int rows;  // with pitch 1.0; 1000 rows are more than a pipe holds
    bool shell_speaks = false;  // the shell says on standard error what it could not run
  };
  const row table[] = {
      {"a file in a folder that does not exist", dir.file("no-such-folder/prn"), 10},
      {"a device with no space left", "/dev/full", 10},
      // Found when the printer is closed: nothing was read.
      {"a command that exits at once", "|exit 0", 10},
      {"true", "|true", 10},
      // Found while writing: the pipe is full and nobody reads.
      {"a command that exits at once, 1000 rows", "|exit 0", 1000},
      {"true, 1000 rows", "|true", 1000},
      {"a command that fails after reading", "|cat >/dev/null; exit 1", 10},
      {"a command that cannot be found", "|no-such-printer-command-here", 10, true},
  };
  const std::string screen = screen_to_the_pause();
  for (const input_kind& kind : input_kinds) {
    for (const row& r : table) {
      SCOPED_TRACE(std::string(r.name) + ": VAPTAB_PRINTER=" + r.printer + ", " + kind.name);
      program_run run;
      run.input = "3\n" + std::to_string(r.rows) + "\n1\n\n";
      run.input_file = kind.file;
      run.environment = {{"VAPTAB_PRINTER", r.printer}};
      const run_result got = vaptab(run);
      ASSERT_TRUE(got.exited) << describe_end(got);
      EXPECT_EQ(got.status, 1);
      std::string report = got.err;
      if (r.shell_speaks) report.erase(0, report.find("\n") + 1);
      EXPECT_TRUE(std::regex_match(report, write_report("F6422", "PRN"))) << escaped(got.err);
      // No stop after the report; the end ends the screen's open line.
      EXPECT_TRUE(same_bytes(got.out, screen));
    }
  }
}

// A failure that shows only when the printer is closed (a command that read
// nothing) is one failure of the table's close, whichever way the table came:
// the same report, at the close's statement, from the dialogue and from
// --printer.
TEST(WriteFailure, AtThePrintersCloseTheDialogueAndThePrinterOptionGiveTheSameReport) {
  const std::string expected =
      "\r\nVAPTAB(29) : run-time error F6422: WRITE(PRN)\r\n\r\n"
      "vaptab: printer: the printer command 'true' ended before taking the whole table\n";
  program_run dialogue;
  dialogue.input = "4\n100\n1\n\n";
  dialogue.environment = {{"VAPTAB_PRINTER", "|true"}};
  program_run option;
  option.arguments = {"--step", "10", "--max", "100", "--printer"};
  option.environment = {{"VAPTAB_PRINTER", "|true"}};
  for (const program_run* run : {&dialogue, &option}) {
    SCOPED_TRACE(run == &dialogue ? "the dialogue" : "--printer");
    const run_result got = vaptab(*run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(escaped(got.err), escaped(expected));
  }
}

TEST(WriteFailure, APrinterCommandThatLeavesAfterAHundredBytesHasThemIntact) {
  scratch_dir dir;
  const std::string got_bytes = dir.file("got");
  program_run run;
  run.input = "1\n100\n1\n\n";  // ten thousand rows
  run.input_file = true;
  run.environment = {{"VAPTAB_PRINTER", "|head -c 100 >" + got_bytes}};
  run.timeout = std::chrono::seconds(60);
  const run_result got = vaptab(run);
  ASSERT_FALSE(got.timed_out) << describe_end(got);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 1);
  EXPECT_TRUE(std::regex_match(got.err, write_report("F6422", "PRN"))) << escaped(got.err);
  const std::string table_start = table_stream({}, false);  // the banner and the header: no row yet
  ASSERT_GE(table_start.size(), 100u);
  EXPECT_TRUE(same_bytes(file_bytes(got_bytes), table_start.substr(0, 100)));
  EXPECT_TRUE(same_bytes(got.out, screen_to_the_pause()));
}

// Root may write almost anywhere; a read-only attribute file of the kernel
// still refuses it with EACCES, where the system has one.
TEST(WriteFailure, APrinterFileThatRefusesEvenRootEndsWithF6421) {
  const char* refusing = "/sys/kernel/notes";
  const int fd = ::open(refusing, O_WRONLY | O_CLOEXEC);
  const int error = fd < 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  if (error != EACCES) GTEST_SKIP() << refusing << " does not refuse writing with EACCES here";
  program_run run;
  run.input = "4\n10\n1\n\n";
  run.environment = {{"VAPTAB_PRINTER", refusing}};
  const run_result got = vaptab(run);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 1);
  EXPECT_TRUE(std::regex_match(got.err, write_report("F6421", "PRN"))) << escaped(got.err);
}

// The same table reaches a command that reads it all, and the run succeeds:
// the failures above are the commands', not the pipe's.
TEST(WriteFailure, APrinterCommandThatReadsEverythingGetsTheWholeTable) {
  for (const int rows : {10, 1000}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    scratch_dir dir;
    program_run run;
    run.input = "3\n" + std::to_string(rows) + "\n1\n\n";
    run.environment = {{"VAPTAB_PRINTER", "|cat >" + dir.file("printed")}};
    const run_result got = vaptab(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(escaped(got.err), "");
    EXPECT_TRUE(same_bytes(mask_rows(file_bytes(dir.file("printed"))),
                           table_stream(temperatures(rows, 1000), false) + "\r\n"));
  }
}

}  // namespace
