// Fault injection on the real program: input that ends too early or is
// nothing but noise, a screen that is full, closed or abandoned by its
// reader, and a printer that cannot take the table.
//
// Every run has a deadline (run_program.h); a run that reaches it fails the
// test as a hang. Where a device fails, the bytes that did reach it must be
// exactly the start of what a good run with the same answers writes: no
// record is lost or reordered before the failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <string_view>

#include "program.h"

namespace {

using vaptab_test::file_bytes;
using vaptab_test::program_run;
using vaptab_test::run_result;
using vaptab_test::scratch_dir;
using vaptab_test::vaptab;

// The program's standard output for one fault: a pipe read to its end,
// /dev/full (every write fails with ENOSPC), or no descriptor 1 at all.
enum class standard_output { captured, device_full, closed };

// The three prompts and the input-error message as the screen shows them in
// Shift-JIS (LC_ALL=C): the prompt literals without their carriage-control
// blank.
constexpr std::string_view pitch_prompt =
    "\x20\x8c\x76\x8e\x5a\x83\x73\x83\x62\x83\x60\x82\xf0\x91\x49\x91\xf0\x3a\x20";
constexpr std::string_view tmax_prompt =
    "\x20\x8c\x76\x8e\x5a\x82\xb7\x82\xe9\x8d\xc5\x91\xe5\x89\xb7\x93\x78\x3a\x20";
constexpr std::string_view print_prompt =
    "\x81\x69\x31\x20\xa5\xa5\x20\x88\xf3\x8e\x9a\x82\xb7\x82\xe9\x20\x32\x20\xa5\xa5\x20\x88\xf3\x8e\x9a\x82\xb5\x82"
    "\xc8\x82\xa2\x81\x6a\x3a";
constexpr std::string_view input_error = "\x20\x93\xfc\x97\xcd\x83\x47\x83\x89\x81\x5b\x82\xc5\x82\xb7\x81\x42";

// Ten rows at 10 deg C steps; and ten thousand at 0.01, far more than a pipe
// holds, so that the program is still writing when its reader goes.
const std::string small_screen_table = "4\n100\n2\n";
const std::string large_screen_table = "1\n100\n2\n";
const std::string small_printed_table = "4\n100\n1\n\n";
const std::string large_printed_table = "1\n100\n1\n\n";

// The device-write report, with the position of the write that failed.
::testing::AssertionResult is_write_report(const std::string& err, const std::string& channel) {
  const std::regex report("\r\nVAPTAB\\([0-9]+\\) : run-time error F6422: WRITE\\(" + channel +
                          "\\)\r\n\r\nvaptab: [^\r\n]+\n");
  if (std::regex_match(err, report)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not the F6422 report for " << channel << ": \"" << err << "\"";
}

// How a run ended, with what it wrote, for failure messages.
std::string describe(const run_result& r) {
  std::string s = vaptab_test::describe_end(r) + "; " + std::to_string(r.out.size()) + " bytes out; stderr: \"";
  for (char c : r.err.substr(0, 300)) {
    if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else s += c;
  }
  return s + "\"";
}

// A run whose standard input is a file holding these bytes, as from a
// shell's redirection, and whose deadline only a hang reaches.
program_run answering(const std::string& input) {
  program_run s;
  s.input = input;
  s.input_file = true;
  s.timeout = std::chrono::seconds(60);
  return s;
}

run_result run(const std::string& input, standard_output output = standard_output::captured,
               std::vector<std::pair<std::string, std::string>> environment = {}) {
  program_run s = answering(input);
  if (output == standard_output::device_full) s.output_path = "/dev/full";
  s.output_closed = output == standard_output::closed;
  s.environment = std::move(environment);
  return vaptab(s);
}

// What a good run writes, to the screen and, for a printed table, to a file
// as its printer.
struct good_run {
  std::string screen, printer;
};
good_run good(const std::string& answers) {
  scratch_dir dir;
  const run_result r = run(answers, standard_output::captured, {{"VAPTAB_PRINTER", dir.file("printer")}});
  EXPECT_TRUE(r.exited && r.status == 0 && r.err.empty()) << describe(r);
  return {r.out, file_bytes(dir.file("printer"))};
}

// The screen of a run that failed is the good run's screen up to the
// failure, then at most the line end that the end of the program adds.
::testing::AssertionResult screen_is_start_of(const std::string& failed, const std::string& good_screen) {
  std::string_view s = failed;
  if (s.size() >= 2 && s.substr(s.size() - 2) == "\r\n" && good_screen.compare(0, s.size(), s) != 0) {
    s.remove_suffix(2);
  }
  if (good_screen.compare(0, s.size(), s) == 0) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < s.size() && s[at] == good_screen[at]) ++at;
  return ::testing::AssertionFailure() << "the screen departs from the good run's at byte " << at << " of "
                                       << failed.size();
}

TEST(InputEnds, AtEachQuestionTheRunEndsWithStatusOneAfterThatQuestion) {
  struct Case {
    const char* where;
    std::string input;
    std::string_view prompt;  // the last thing of the good run that must be there
  };
  const Case cases[] = {
      {"at the pitch", "", pitch_prompt},
      {"at the maximum temperature", "4\n", tmax_prompt},
      {"at the print question", "4\n100\n", print_prompt},
  };
  const std::string screen = good(small_screen_table).screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const run_result r = run(c.input);
    ASSERT_FALSE(r.timed_out) << describe(r);
    EXPECT_TRUE(r.exited && r.status == 1) << describe(r);
    EXPECT_NE(r.err.find("standard input ended"), std::string::npos) << describe(r);

    const std::size_t prompt_at = screen.find(c.prompt);
    ASSERT_NE(prompt_at, std::string::npos);
    const std::size_t upto = prompt_at + c.prompt.size();
    EXPECT_EQ(r.out.substr(0, upto), screen.substr(0, upto)) << "the screen up to the unanswered prompt";
    // After it only the input-error message of the failed read and the
    // line end of the end of the program: no further question.
    const std::string rest = r.out.substr(std::min(upto, r.out.size()));
    EXPECT_NE(rest.find(input_error), std::string::npos);
    EXPECT_LE(rest.size(), input_error.size() + 8);
    EXPECT_TRUE(rest.size() >= 2 && rest.substr(rest.size() - 2) == "\r\n");
  }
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
  program_run s = answering(noise);
  s.environment = {{"VAPTAB_PRINTER", dir.file("printer")}, {"COMSPEC", "/bin/true"}};
  s.timeout = std::chrono::seconds(60);
  const run_result r = vaptab(s);
  ASSERT_FALSE(r.timed_out) << describe(r);
  ASSERT_TRUE(r.exited) << describe(r);
  const int statuses[] = {0, 1, 129, 131, 132};
  EXPECT_NE(std::find(std::begin(statuses), std::end(statuses), r.status), std::end(statuses)) << describe(r);
}

// A closed standard output is /dev/null to the program: the run succeeds.
TEST(ScreenFails, AFullStandardOutputEndsTheRunWithTheConsoleReportAndAClosedOneIsDevNull) {
  const run_result full = run(small_screen_table, standard_output::device_full);
  ASSERT_FALSE(full.timed_out) << describe(full);
  EXPECT_TRUE(full.exited && full.status == 1) << describe(full);
  EXPECT_TRUE(is_write_report(full.err, "CON"));
  const run_result closed = run(small_screen_table, standard_output::closed);
  ASSERT_FALSE(closed.timed_out) << describe(closed);
  EXPECT_TRUE(closed.exited && closed.status == 0 && closed.err.empty()) << describe(closed);
}

// A reader that has gone ends the run as it ends a filter: quietly, 141.
TEST(ScreenFails, AReaderThatLeavesAfterAHundredBytesHasThemIntact) {
  const std::string screen = good(large_screen_table).screen;
  program_run s = answering(large_screen_table);
  s.output_reader_takes = 100;
  const run_result r = vaptab(s);
  ASSERT_FALSE(r.timed_out) << describe(r);
  EXPECT_TRUE(r.exited && r.status == 141) << describe(r);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, screen.substr(0, 100));
}

TEST(PrinterFails, ACommandThatExitsOrAPathThatCannotBeWrittenEndsTheRunWithThePrinterReport) {
  struct Case {
    const char* printer;  // "@" stands for the test's own directory
    const std::string* answers;
  };
  const Case cases[] = {
      {"|true", &small_printed_table},        // found when the printer is closed: nothing was read
      {"|true", &large_printed_table},        // found while writing: the pipe is full and nobody reads
      {"@/missing/printer", &small_printed_table},  // a folder that does not exist
      {"/dev/full", &small_printed_table},
  };
  const good_run small = good(small_printed_table);
  const good_run large = good(large_printed_table);
  for (const Case& c : cases) {
    scratch_dir dir;
    std::string printer = c.printer;
    if (printer.front() == '@') printer.replace(0, 1, dir.path());
    SCOPED_TRACE(printer + (c.answers == &large_printed_table ? ", large table" : ", small table"));
    const run_result r = run(*c.answers, standard_output::captured, {{"VAPTAB_PRINTER", printer}});
    ASSERT_FALSE(r.timed_out) << describe(r);
    EXPECT_TRUE(r.exited && r.status == 1) << describe(r);
    EXPECT_TRUE(is_write_report(r.err, "PRN"));
    EXPECT_TRUE(screen_is_start_of(r.out, (c.answers == &large_printed_table ? large : small).screen));
  }
}

TEST(PrinterFails, ACommandThatLeavesAfterAHundredBytesHasThemIntact) {
  const good_run large = good(large_printed_table);
  scratch_dir dir;
  const std::string got = dir.file("got");
  const run_result r =
      run(large_printed_table, standard_output::captured, {{"VAPTAB_PRINTER", "|head -c 100 >" + got}});
  ASSERT_FALSE(r.timed_out) << describe(r);
  EXPECT_TRUE(r.exited && r.status == 1) << describe(r);
  EXPECT_TRUE(is_write_report(r.err, "PRN"));
  EXPECT_EQ(file_bytes(got), large.printer.substr(0, 100));
  EXPECT_TRUE(screen_is_start_of(r.out, large.screen));
}

}  // namespace
