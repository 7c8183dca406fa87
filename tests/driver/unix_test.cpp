// SPDX-License-Identifier: MIT
// The program among other Unix programs: pipes whose reader goes, standard
// streams that are closed, a file-size limit, the spooler, the locale, and
// what the program's own children inherit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "expected.h"
#include "program.h"

namespace vaptab_test {
bool program_draws_pages();  // drawing.cpp
}  // namespace vaptab_test

namespace {

using namespace vaptab_test;

// 3699 rows of pitch 0.1 on the screen: far more than a pipe holds.
const std::string dialogue_on_screen = "2\n370\n2\n";
const std::string dialogue_on_printer = "4\n100\n1\n\n";

program_run with_input(const std::string& input) {
  program_run r;
  r.input = input;
  return r;
}

program_run with_arguments(std::vector<std::string> arguments) {
  program_run r;
  r.arguments = std::move(arguments);
  return r;
}

// Standard error of a device-write report on `channel` followed by the line
// that says what failed; `cause` is that line without "vaptab: " and "\n".
::testing::AssertionResult is_report_with_cause(const std::string& err, const std::string& channel,
                                                const std::string& cause) {
  const std::string tail = "\r\n\r\nvaptab: " + cause + "\n";
  const std::regex head("\r\nVAPTAB\\([0-9]+\\) : run-time error F6422: WRITE\\(" + channel + "\\)");
  if (err.size() > tail.size() && err.ends_with(tail) &&
      std::regex_match(err.substr(0, err.size() - tail.size()), head)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not the F6422 report for " << channel << " with \"" << cause << "\": \""
                                       << escaped(err) << "\"";
}

// A stand-in for the spooler's `lp` in `dir`: keeps its arguments and its job
// there, and says "request id is ..." on standard output unless told -s, as
// the real one does.
void make_stand_in_lp(const scratch_dir& dir) {
  const std::string lp = dir.file("lp");
  {
    std::ofstream f(lp);
    // As lp: the files it is given, or else its standard input.
    f << "#!/bin/sh\n"
         "printf '%s\\n' \"$@\" > '"
      << dir.file("arguments") << "'\n"
      << "for a in \"$@\"; do last=$a; done\n"
      << "if [ -f \"$last\" ]; then cat -- \"$last\"; else cat; fi > '" << dir.file("job") << "'\n"
      << "case \" $* \" in *\" -s \"*) ;; *) echo 'request id is vaptab-1 (1 file(s))' ;; esac\n";
  }
  std::filesystem::permissions(lp, std::filesystem::perms::owner_all);
}

// The signals ignored by a process, from its /proc status line "SigIgn:".
unsigned long long ignored_signals_in(const std::string& status_line) {
  const std::size_t colon = status_line.find(':');
  return colon == std::string::npos ? ~0ULL : std::stoull(status_line.substr(colon + 1), nullptr, 16);
}
bool ignores(unsigned long long mask, int signal_number) { return (mask >> (signal_number - 1)) & 1; }

// ------------------------------------------------------------ broken pipe

// A reader that has gone (a pager quit, `head` had enough) ends the program
// as a filter ends: status 141 (128 + SIGPIPE), nothing on standard error,
// and every byte the reader took intact.
TEST(BrokenPipe, OnStandardOutputEndsTheProgramQuietlyWithStatus141) {
  struct row {
    const char* name;
    program_run run;
    std::size_t taken;  // bytes the reader takes before it goes
  };
  row table[] = {
      {"the dialogue, a reader gone at once", with_input(dialogue_on_screen), 0},
      {"the dialogue, a reader that takes 100 bytes", with_input(dialogue_on_screen), 100},
      {"the dialogue, a reader that takes 5000 bytes", with_input(dialogue_on_screen), 5000},
      {"--step/--max", with_arguments({"--step", "0.1", "--max", "1000"}), 100},
      {"--csv", with_arguments({"--step", "0.1", "--max", "1000", "--csv"}), 100},
  };
  for (row& r : table) {
    SCOPED_TRACE(r.name);
    const run_result whole = vaptab(r.run);
    ASSERT_EQ(whole.status, 0) << describe_end(whole);
    // More than the pipe and the reader together could ever hold.
    ASSERT_GT(whole.out.size(), r.taken + 128 * 1024) << "the output must outlast the reader";
    if (r.taken == 0) {
      r.run.output_unread = true;
    } else {
      r.run.output_reader_takes = r.taken;
    }
    const run_result got = vaptab(r.run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 141);
    EXPECT_EQ(escaped(got.err), "");
    EXPECT_TRUE(same_bytes(got.out, whole.out.substr(0, r.taken)));
  }
}

// A table that ends in a fault leaves the screen's line open; the report,
// then the line end of the end. A reader that leaves right after the last
// row makes that line end fail: the report stands, with its status. Standard
// error is held until the reader has left, so the line end comes after it
// however fast the two run.
TEST(BrokenPipe, AfterAReportTheReportsStatusStandsWhenTheReaderLeavesBeforeTheLastLineEnd) {
  const std::string overflow = "\r\nSTVL68(41) : run-time error M6104: MATH\r\n- floating-point error: overflow\r\n";
  for (const program_run& base : {with_input("4\n2000\n2\n"), with_arguments({"--step", "10", "--max", "2000", "--raw"})}) {
    for (const char* threads : {"1", "4"}) {
      SCOPED_TRACE(std::string(base.arguments.empty() ? "dialogue" : "--step") + ", VAPTAB_THREADS=" + threads);
      program_run run = base;
      run.environment.emplace_back("VAPTAB_THREADS", threads);
      const run_result whole = vaptab(run);
      ASSERT_EQ(whole.status, 132) << describe_end(whole);
      ASSERT_EQ(escaped(whole.err), escaped(overflow));
      ASSERT_TRUE(whole.out.ends_with("\r\n"));
      const std::size_t before_the_end = whole.out.size() - 2;
      run.output_reader_takes = before_the_end;
      run.error_held_until_reader_leaves = true;
      const run_result got = vaptab(run);
      ASSERT_TRUE(got.exited) << describe_end(got);
      EXPECT_EQ(got.status, 132);
      EXPECT_EQ(escaped(got.err), escaped(overflow));
      EXPECT_TRUE(same_bytes(got.out, whole.out.substr(0, before_the_end)));
    }
  }
}

// On the printer a broken pipe has lost a table: that is still reported.
// The tables are far larger than a pipe holds, so that the command's end is
// found while writing, not only at the close.
TEST(BrokenPipe, OfThePrinterCommandKeepsTheReportAndSaysWhy) {
  for (const program_run& base :
       {with_input("2\n370\n1\n\n"), with_arguments({"--step", "0.1", "--max", "370", "--printer"})}) {
    program_run run = base;
    run.environment = {{"VAPTAB_PRINTER", "|head -c 100 >/dev/null"}};
    const run_result got = vaptab(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 1);
    EXPECT_TRUE(is_report_with_cause(
        got.err, "PRN", "printer: the printer command 'head -c 100 >/dev/null' ended before taking the whole table"));
  }
}

// ------------------------------------------------- closed standard streams

// A closed standard stream is opened on /dev/null at the start: a file opened
// later cannot take its number and receive what was meant for the stream.
TEST(ClosedStandardStreams, StandardErrorClosedKeepsTheReportOutOfThePrinterFile) {
  scratch_dir dir;
  program_run run = with_arguments({"--step", "10", "--max", "1E30", "--printer"});
  run.environment = {{"VAPTAB_PRINTER", dir.file("open")}};
  const run_result open = vaptab(run);
  ASSERT_EQ(open.status, 132) << describe_end(open);  // the vapour volume's overflow near 1,180 °C
  ASSERT_NE(open.err.find("run-time error M6104"), std::string::npos);

  run.environment = {{"VAPTAB_PRINTER", dir.file("closed")}};
  run.error_closed = true;
  const run_result closed = vaptab(run);
  ASSERT_TRUE(closed.exited) << describe_end(closed);
  EXPECT_EQ(closed.status, 132);
  const std::string printed = file_bytes(dir.file("closed"));
  EXPECT_EQ(printed.find("run-time error"), std::string::npos);
  EXPECT_TRUE(same_bytes(printed, file_bytes(dir.file("open"))));
}

TEST(ClosedStandardStreams, StandardOutputOrInputClosedReadsAsDevNull) {
  program_run no_output = with_input("4\n10\n2\n");
  no_output.output_closed = true;
  const run_result a = vaptab(no_output);
  ASSERT_TRUE(a.exited) << describe_end(a);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(escaped(a.err), "");

  // No input is an input that has ended, not one that cannot be read.
  program_run no_input = with_input("");
  no_input.input_closed = true;
  const run_result b = vaptab(no_input);
  ASSERT_TRUE(b.exited) << describe_end(b);
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, "vaptab: standard input ended before the answer\n");
}

// ------------------------------------------------------- file-size limit

// A file-size limit makes the write fail instead of killing the program in
// the middle of a row with SIGXFSZ: the report, and the bytes up to the limit.
TEST(FileSizeLimit, EndsTheTableWithTheWriteReportAndTheBytesUpToTheLimit) {
  constexpr long long limit = 1024;
  for (const bool printer : {false, true}) {
    SCOPED_TRACE(printer ? "printer file" : "standard output in a file");
    scratch_dir dir;
    const std::string file = dir.file(printer ? "t.prn" : "t.out");
    program_run run = with_arguments({"--step", "1", "--max", "100"});
    if (printer) {
      run.arguments.push_back("--printer");
      run.environment = {{"VAPTAB_PRINTER", file}};
    } else {
      std::ofstream{file};
      run.output_path = file;
    }
    const run_result whole = vaptab(run);
    ASSERT_EQ(whole.status, 0) << describe_end(whole);
    const std::string all = file_bytes(file);
    ASSERT_GT(all.size(), 4 * limit);

    std::ofstream{file, std::ios::trunc};
    run.file_size_limit = limit;
    const run_result got = vaptab(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 1);
    const std::string cause =
        std::string(printer ? "printer: " + file : "standard output") + ": " + std::strerror(EFBIG);
    EXPECT_TRUE(is_report_with_cause(got.err, printer ? "PRN" : "CON", cause));
    EXPECT_TRUE(same_bytes(file_bytes(file), all.substr(0, limit)));
  }
}

// ------------------------------------------------------------- the spooler

// Unset or empty, VAPTAB_PRINTER means the spooler, reached with -s so that
// its "request id is ..." stays off the screen and off the table's stream.
TEST(Spooler, GetsTheWholeJobQuietlyWhenThePrinterIsUnsetOrEmpty) {
  struct row {
    const char* name;
    program_run run;
  };
  const row table[] = {
      {"the dialogue", with_input(dialogue_on_printer)},
      {"--printer", with_arguments({"--step", "10", "--max", "100", "--printer"})},
  };
  for (const row& r : table) {
    scratch_dir reference;
    program_run to_file = r.run;
    to_file.environment = {{"VAPTAB_PRINTER", reference.file("prn")}};
    const run_result file_run = vaptab(to_file);
    ASSERT_EQ(file_run.status, 0) << describe_end(file_run);
    const std::string job = file_bytes(reference.file("prn"));
    ASSERT_FALSE(job.empty());

    for (const bool empty : {false, true}) {
      SCOPED_TRACE(std::string(r.name) + (empty ? ", VAPTAB_PRINTER empty" : ", VAPTAB_PRINTER unset"));
      scratch_dir dir;
      make_stand_in_lp(dir);
      program_run run = r.run;
      run.environment = {{"PATH", dir.path() + ":/usr/bin:/bin"}};
      if (empty) run.environment.emplace_back("VAPTAB_PRINTER", "");
      const run_result got = vaptab(run);
      ASSERT_TRUE(got.exited) << describe_end(got);
      EXPECT_EQ(got.status, 0);
      EXPECT_EQ(escaped(got.err), "");
      if (program_draws_pages()) {
        // Printed pages, named by the table (the pages themselves: tests/pages).
        EXPECT_EQ(file_bytes(dir.file("job")).substr(0, 5), "%PDF-");
        const std::string arguments = file_bytes(dir.file("arguments"));
        EXPECT_TRUE(arguments.starts_with(
            "-s\n-t\nSaturated water and steam (IFC-67): step 10 deg C, maximum 100 deg C\n/tmp/vaptab-job-"))
            << escaped(arguments);
      } else {
        EXPECT_EQ(file_bytes(dir.file("arguments")), "-s\n");
        EXPECT_TRUE(same_bytes(file_bytes(dir.file("job")), job));
      }
      EXPECT_TRUE(same_bytes(got.out, file_run.out)) << "nothing of the spooler's on standard output";
    }
  }
}

TEST(Spooler, ThatCannotBeFoundIsReportedWithItsCause) {
  scratch_dir empty_path;
  for (const program_run& base :
       {with_input(dialogue_on_printer), with_arguments({"--step", "10", "--max", "100", "--printer"})}) {
    program_run run = base;
    run.environment = {{"PATH", empty_path.path()}};
    const run_result got = vaptab(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 1);
    EXPECT_TRUE(is_report_with_cause(got.err, "PRN", std::string("printer: cannot run lp: ") + std::strerror(ENOENT)));
  }
}

// ------------------------------------------------------ what failed, said

// After the report, one line in the user's words; the report stays as it is.
TEST(WriteFailureCause, EachDestinationSaysWhatFailed) {
  scratch_dir dir;
  // A FIFO that no process reads: the open fails at once instead of waiting.
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  struct row {
    std::string printer;  // empty: the screen fails (standard output on /dev/full)
    std::string cause;
  };
  const row table[] = {
      {dir.file("no-such-folder/t.prn"), "printer: " + dir.file("no-such-folder/t.prn") + ": " + std::strerror(ENOENT)},
      {"/dev/full", std::string("printer: /dev/full: ") + std::strerror(ENOSPC)},
      {fifo, "printer: " + fifo + ": a FIFO that no process is reading"},
      {"|cat >/dev/null; exit 3", "printer: the printer command 'cat >/dev/null; exit 3' ended with exit status 3"},
      {"|true", "printer: the printer command 'true' ended before taking the whole table"},
      {"|kill -TERM $$", "printer: the printer command 'kill -TERM $$' was ended by signal " + std::to_string(SIGTERM) +
                             " (" + ::strsignal(SIGTERM) + ")"},
      {"", std::string("standard output: ") + std::strerror(ENOSPC)},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.printer.empty() ? "the screen" : "VAPTAB_PRINTER=" + r.printer);
    program_run run = with_input(r.printer.empty() ? "4\n10\n2\n" : "4\n10\n1\n\n");
    if (r.printer.empty()) {
      run.output_path = "/dev/full";
    } else {
      run.environment = {{"VAPTAB_PRINTER", r.printer}};
    }
    const run_result got = vaptab(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 1);
    EXPECT_TRUE(is_report_with_cause(got.err, r.printer.empty() ? "CON" : "PRN", r.cause));
  }
}

// A FIFO with a reader gets the whole table, however slowly it is read.
TEST(Fifo, WithAReaderGetsTheWholeTable) {
  scratch_dir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  program_run to_file = with_input("2\n370\n1\n\n");
  to_file.environment = {{"VAPTAB_PRINTER", dir.file("printer")}};
  const run_result expected = vaptab(to_file);
  ASSERT_EQ(expected.status, 0) << describe_end(expected);
  program_run run = with_input("2\n370\n1\n\n");
  run.environment = {{"VAPTAB_PRINTER", fifo}};
  // The reader reads in small steps, so that the program's writes wait.
  // Until the reader is there, the program's open fails with ENXIO: the
  // program is started once the reader waits in its open.
  vaptab_test::fifo_reader reader(fifo, 512);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const run_result got = vaptab(run);
  const std::string got_bytes = reader.take();
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0) << escaped(got.err);
  EXPECT_EQ(got_bytes.size(), file_bytes(dir.file("printer")).size());
  EXPECT_TRUE(got_bytes == file_bytes(dir.file("printer")));
}

// ------------------------------------------------------------ the locale

// The screen's character set comes from the locale, or, when that locale
// cannot be loaded (not installed), from its name, in the order LC_ALL,
// LC_CTYPE, LANG, an empty one not counting.
TEST(Locale, DecidesTheScreensCharacterSetEvenWhenItIsNotInstalled) {
  struct row {
    std::vector<std::pair<std::string, std::string>> environment;  // LC_ALL, LC_CTYPE, LANG unset but these
    bool utf8;
  };
  const row table[] = {
      {{{"LC_ALL", "C"}}, false},
      {{{"LC_ALL", "C.UTF-8"}}, true},
      {{{"LANG", "xx_YY.UTF-8"}}, true},
      {{{"LC_ALL", "xx_YY.utf8"}}, true},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "xx_YY.UTF-8"}, {"LANG", "C"}}, true},
      {{{"LC_ALL", "xx_YY.ISO-8859-1"}, {"LANG", "xx_YY.UTF-8"}}, false},
      {{{"LC_CTYPE", "xx_YY.EUC-JP"}, {"LANG", "xx_YY.UTF-8"}}, false},
      {{{"LANG", "xx_YY"}}, false},
  };
  const std::string prompt = "計算ピッチを選択: ";
  for (const row& r : table) {
    std::string name;
    for (const auto& [variable, value] : r.environment) name += variable + "=" + value + " ";
    SCOPED_TRACE(name);
    program_run run = with_input("4\n10\n2\n");
    run.unset_environment = {"LC_ALL", "LC_CTYPE", "LANG"};
    run.environment = r.environment;
    const run_result got = vaptab(run);
    ASSERT_EQ(got.status, 0) << describe_end(got);
    EXPECT_EQ(got.out.find(r.utf8 ? prompt : sjis(prompt)) != std::string::npos, true)
        << escaped(got.out.substr(0, 80));
    EXPECT_EQ(got.out.find(r.utf8 ? sjis(prompt) : prompt), std::string::npos);
  }
}

// ------------------------------------------------------ the children

// The program ignores SIGPIPE and SIGXFSZ for itself; the commands it starts
// get them back at their defaults, as from a shell.
TEST(Children, GetTheSignalsTheProgramIgnoresAtTheirDefaults) {
  scratch_dir dir;
  const std::string pause_record = dir.file("pause-status");
  const std::string printer_record = dir.file("printer-status");
  program_run run = with_input("4\n10\n1\ngrep SigIgn /proc/$$/status > '" + pause_record + "'\n");
  run.environment = {{"VAPTAB_PRINTER", "|grep SigIgn /proc/$$/status > '" + printer_record + "'; cat >/dev/null"}};
  const run_result got = vaptab(run);
  ASSERT_EQ(got.status, 0) << describe_end(got) << " " << escaped(got.err);
  for (const std::string& record : {pause_record, printer_record}) {
    SCOPED_TRACE(record);
    const std::string line = file_bytes(record);
    ASSERT_TRUE(line.starts_with("SigIgn:")) << line;
    const unsigned long long mask = ignored_signals_in(line);
    EXPECT_FALSE(ignores(mask, SIGPIPE)) << line;
    EXPECT_FALSE(ignores(mask, SIGXFSZ)) << line;
  }
}

// Where no process can be started at all (a process limit that the user has
// reached), the pause says so, naming the interpreter and the cause, and the
// run goes on. The limit binds only a user other than root: a root test runs
// the program as nobody.
TEST(Children, APauseWhereNoInterpreterCanBeStartedSaysWhy) {
  for (const char* tool : {"/usr/bin/prlimit", "/usr/bin/setpriv"}) {
    if (::access(tool, X_OK) != 0) GTEST_SKIP() << "needs " << tool;
  }
  const std::string again = std::strerror(EAGAIN);
  const std::string no_shell = "vaptab: pause: command not run: cannot start /bin/sh: " + again + "\n";
  struct row {
    const char* comspec;
    std::string err;
  };
  const row table[] = {
      {nullptr, no_shell},
      {"/bin/sh", "vaptab: pause: cannot start COMSPEC '/bin/sh': " + again + "; the line goes to /bin/sh\n" + no_shell},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.comspec != nullptr ? "COMSPEC set" : "COMSPEC unset");
    scratch_dir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    program_run run = with_input("4\n10\n1\n: > '" + dir.file("ran") + "'\n");
    run.environment = {{"VAPTAB_PRINTER", dir.file("printer")}};
    if (r.comspec != nullptr) run.environment.emplace_back("COMSPEC", r.comspec);
    const scratch_dir installed;
    const another_users_program copy = program_for_another_user(installed);
    run.environment.insert(run.environment.end(), copy.environment.begin(), copy.environment.end());
    run.arguments = {"--nproc=1", copy.path};
    std::string program = "/usr/bin/prlimit";
    if (::geteuid() == 0) {
      run.arguments.insert(run.arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
      program = "/usr/bin/setpriv";
    }
    const run_result got = run_program(program, run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0) << escaped(got.err);
    EXPECT_EQ(got.err, r.err);
    EXPECT_FALSE(file_exists(dir.file("ran")));
    EXPECT_TRUE(got.out.ends_with(std::string(stop_text) + "\r\n")) << escaped(got.out);
  }
}

}  // namespace
