// SPDX-License-Identifier: MIT
// The devices as the built program meets them: standard input shared with
// the command run at the pause, the print spooler that takes the table when
// no printer is set, and the character set of the printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "expected.h"
#include "program.h"

namespace vaptab_test {
bool program_draws_pages();  // drawing.cpp
}  // namespace vaptab_test

namespace {

using namespace vaptab_test;

std::string printed_run_screen(std::string_view at_the_pause = "") {
  return screen_to_the_pause(at_the_pause) + std::string(stop_text) + "\r\n";
}

// A shell script of its own in `dir`, executable.
void write_script(const std::string& path, const std::string& body) {
  {
    std::ofstream f(path);
    f << "#!/bin/sh\n" << body;
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Standard input a file: the program reads it ahead in blocks, and what it
// read beyond the pause's line goes back before the command runs, so that the
// command reads on from the line after its own.
TEST(StandardInput, ACommandAtThePauseReadsTheRestOfAFileFromTheLineAfterItsOwn) {
  struct row {
    const char* name;
    std::string command;
    std::string rest;  // what the input holds after the command's line
    std::string read;  // what the command reads of it
  };
  const row table[] = {
      {"all of it", "cat", "after the pause\nand the last line\n", "after the pause\nand the last line\n"},
      {"the first bytes", "head -c 5", "12345678\n", "12345"},
      {"more than a block of read-ahead", "cat", std::string(100000, 'x') + "\n", std::string(100000, 'x') + "\n"},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    scratch_dir dir;
    program_run run;
    run.input = "4\n10\n1\n" + r.command + " >" + dir.file("read") + "\n" + r.rest;
    run.input_file = true;
    run.environment = {{"VAPTAB_PRINTER", dir.file("printer")}};
    const run_result got = vaptab(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(escaped(got.err), "");
    EXPECT_TRUE(same_bytes(file_bytes(dir.file("read")), r.read));
    EXPECT_TRUE(same_bytes(got.out, printed_run_screen()));
    EXPECT_TRUE(same_bytes(mask_rows(file_bytes(dir.file("printer"))), table_stream({"10.000"}, false) + "\r\n"));
  }
}

// Without VAPTAB_PRINTER the table goes to the spooler's lp, found on PATH:
// here a stand-in that keeps its arguments and everything it reads. It gets
// the printed pages as a PDF, named by the table, once the table is
// complete; a build without drawing sends the raw stream as a line printer
// takes it. A line printer behind the spooler still gets the raw stream
// through a "|lp -o raw" destination.
TEST(Spooler, WithoutAPrinterSetTheWholeTableGoesToLpOnThePath) {
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string screen;
    int rows;  // at pitch 1.0; 1000 rows are more than a pipe holds
    std::string printer;  // VAPTAB_PRINTER; empty: unset
    std::string title;
  };
  const row table[] = {
      {"from the dialogue", {}, "3\n1000\n1\n\n", printed_run_screen(), 1000, "",
       "Saturated water and steam (IFC-67): step 1 deg C, maximum 1000 deg C"},
      {"from the command line", {"--step", "1", "--max", "10", "--printer"}, "", "", 10, "",
       "Saturated water and steam (IFC-67): step 1 deg C, maximum 10 deg C"},
      {"a line printer through the spooler", {"--step", "1", "--max", "10", "--printer"}, "", "", 10,
       "|lp -o raw -d lineprinter", ""},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    scratch_dir dir;
    // As lp: the files it is given, or else its standard input.
    write_script(dir.file("lp"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; last=$a; done >'" +
                                     dir.file("arguments") + "'\nif [ -f \"$last\" ]; then cat -- \"$last\"; else cat; fi >'" +
                                     dir.file("job") + "'\n");
    program_run run;
    run.arguments = r.arguments;
    run.input = r.input;
    const scratch_dir tmpdir;
    run.environment = {{"PATH", dir.path() + ":/usr/bin:/bin"}, {"TMPDIR", tmpdir.path()}};
    if (!r.printer.empty()) run.environment.emplace_back("VAPTAB_PRINTER", r.printer);
    run.unset_environment = {"PRINTER", "LPDEST"};
    const run_result got = vaptab(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(escaped(got.err), "");
    EXPECT_TRUE(same_bytes(got.out, r.screen));
    ASSERT_TRUE(file_exists(dir.file("job"))) << "lp was not run";
    const std::string job = file_bytes(dir.file("job"));
    const std::string arguments = file_bytes(dir.file("arguments"));
    if (r.printer.empty() && program_draws_pages()) {
      EXPECT_EQ(job.substr(0, 5), "%PDF-");
      EXPECT_EQ(job.substr(job.size() - 6), "%%EOF\n");
      // Quietly, named by the table, as a file of its own in TMPDIR that is
      // gone once lp has taken it; the destination is lp's own choice.
      const std::string head = "-s\n-t\n" + r.title + "\n" + tmpdir.path() + "/vaptab-job-";
      EXPECT_TRUE(arguments.starts_with(head) && arguments.ends_with("\n") &&
                  arguments.find('\n', head.size()) == arguments.size() - 1)
          << escaped(arguments);
      EXPECT_TRUE(std::filesystem::is_empty(tmpdir.path())) << "the job's file is left behind";
      continue;
    }
    EXPECT_TRUE(same_bytes(mask_rows(job), table_stream(temperatures(r.rows, 1000), false) + "\r\n"));
    // The destination is lp's own choice (PRINTER, LPDEST) or the command's;
    // at most -s, to keep its job number off the screen.
    if (r.printer.empty()) {
      EXPECT_TRUE(arguments.empty() || arguments == "-s\n") << escaped(arguments);
    } else {
      EXPECT_EQ(arguments, "-o\nraw\n-d\nlineprinter\n");
    }
  }
}

// The printer's stream is formed in Shift-JIS and converted as it is written:
// with --encoding utf-8 the printer receives the same stream in UTF-8, its
// columns and carriage control unchanged.
TEST(PrinterEncoding, WithUtf8ThePrinterFileReceivesTheTableInUtf8) {
  struct row {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int rows;  // at pitch 1.0
  };
  const row table[] = {
      {"from the dialogue", {"--encoding", "utf-8"}, "3\n100\n1\n\n", 100},
      {"from the command line", {"--step", "1", "--max", "100", "--printer", "--encoding", "utf-8"}, "", 100},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    program_run run;
    run.arguments = r.arguments;
    run.input = r.input;
    const auto [got, printer] = vaptab_printing(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(escaped(got.err), "");
    const std::string expected = utf8_of_sjis(table_stream(temperatures(r.rows, 1000), false) + "\r\n");
    ASSERT_NE(expected, table_stream(temperatures(r.rows, 1000), false) + "\r\n");
    EXPECT_TRUE(same_bytes(mask_rows(printer), expected));
  }
}

}  // namespace
