// SPDX-License-Identifier: MIT
// The dialogue through the real program with redirected standard input and
// output: every question's bad answers, and the pause before printing.
//
// Redirected, the console's reading and writing states are separate: a read
// writes nothing and leaves the prompt's held line set, so the record after a
// read continues the prompt's line with its first byte written as text.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "expected.h"
#include "program.h"

namespace {

using namespace vaptab_test;

// Which outcome may be asked of which question is fixed by with_answer: retry belongs to the
// maximum temperature alone, and silent to the two integer questions. Any other pairing makes the
// test itself fail. After every outcome but accepted, the program asks again and needs one more
// answer.
enum class outcome {
  accepted,     // the value is taken and the dialogue goes on
  silent,       // read cleanly, out of range: the question again, no message
  input_error,  // " 入力エラーです。" and the question again
  retry,        // the maximum temperature 0 or less: its retry message
};

struct answer_case {
  const char* name;
  std::string line;  // as typed, with its line end
  outcome what;
  // Read only when the maximum temperature is accepted; everywhere else the table has the 5 rows
  // of the good answer. At pitch 1.0 there is one row a degree, so 37.5 gives 37 rows and .5 gives
  // none.
  int rows = 5;  // rows of the table with pitch 1.0 after an accepted maximum temperature
};

// The question that gets the answer under test; with_answer gives the other two their good
// answers.
enum class question { pitch, tmax, print };

// The run of one bad answer at one question, the other answers good ones:
// pitch 3 (1.0), maximum 5, print 1, an empty line at the pause.
struct dialogue {
  // The whole of standard input, the empty line for the pause included.
  std::string input;
  // The bytes expected on standard output. The table is not among them, since the print answer 1
  // sends it to the printer.
  std::string screen;
  int rows = 5;
};

// Builds the input and the expected screen side by side, in the order in which the program asks.
// Each question adds the answer under test or its good one, then the records that follow. An
// answer that is refused must be followed by the good one, or the program would take the next
// question's answer for this one.
dialogue with_answer(question q, const answer_case& c) {
  const texts& t = text();
  dialogue d;
  std::string& s = d.screen;
  s = opening() + on_new_line(t.pitch_prompt);

  // A silent refusal writes the prompt with its first byte as text, because the line is still
  // held. After an error message the prompt starts a new line instead, and its first byte turns
  // into the line break.
  if (q == question::pitch) {
    d.input += c.line;
    switch (c.what) {
      case outcome::accepted: break;
      case outcome::silent: s += t.pitch_prompt; break;  // the whole prompt on the held line
      case outcome::input_error: s += " " + t.input_error + on_new_line(t.pitch_prompt); break;
      case outcome::retry: ADD_FAILURE() << "no retry at the pitch"; break;
    }
    // 3 chooses pitch 1.0, on which the row counts of all cases rest.
    if (c.what != outcome::accepted) d.input += "3\n";
  } else {
    d.input += "3\n";
  }
  s += " " + on_new_line(t.tmax_prompt);  // the blank record on the pitch prompt's line

  // Both refusals leave an empty line before the repeated prompt, which the pitch question does
  // not. The retry message also has a blank record before it that ends the held line, whereas the
  // input error goes on directly on that line.
  if (q == question::tmax) {
    d.input += c.line;
    switch (c.what) {
      case outcome::accepted: d.rows = c.rows; break;
      case outcome::silent: ADD_FAILURE() << "no silent repeat of the maximum"; break;
      case outcome::retry: s += " \r\n" + t.tmax_retry + "\r\n" + on_new_line(t.tmax_prompt); break;
      case outcome::input_error: s += " " + t.input_error + "\r\n" + on_new_line(t.tmax_prompt); break;
    }
    if (c.what != outcome::accepted) d.input += "5\n";
  } else {
    d.input += "5\n";
  }
  s += " \r\n" + t.print_question + on_new_line(t.print_prompt);

  // Here a refusal repeats the question as well as the prompt, so both are in the expected text,
  // after the error message and an empty line or after the blank record alone.
  if (q == question::print) {
    d.input += c.line;
    switch (c.what) {
      case outcome::accepted: break;
      case outcome::silent: s += " \r\n" + t.print_question + on_new_line(t.print_prompt); break;
      case outcome::input_error: s += " " + t.input_error + "\r\n\r\n" + t.print_question + on_new_line(t.print_prompt); break;
      case outcome::retry: ADD_FAILURE() << "no retry at the print question"; break;
    }
    if (c.what != outcome::accepted) d.input += "1\n";
  } else {
    d.input += "1\n";
  }
  // Only the printing answer leads to the paper message and the pause. The empty line added to the
  // input ends that pause without running a command.
  s += " " + t.paper_message + "\r\n" + std::string(pause_text);
  d.input += "\n";
  s += "\r\n" + std::string(stop_text) + "\r\n";
  return d;
}

// Runs the program once for each case and checks the screen, standard error and the printed table.
// The table is compared after refused answers too, which shows that the bad answer left nothing
// behind in the values used later. A run that does not exit ends the loop, so the cases after it
// are not tried.
void check_answers(question q, const std::vector<answer_case>& cases) {
  for (const answer_case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": \"" + escaped(c.line) + "\"");
    const dialogue d = with_answer(q, c);
    program_run r;
    r.input = d.input;
    const auto [got, printer] = vaptab_printing(r);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    EXPECT_TRUE(same_bytes(got.out, d.screen));
    EXPECT_EQ(escaped(got.err), "");
    // The step is in thousandths of a degree: 5 rows at 1000 are 1.000 to 5.000.
    EXPECT_TRUE(same_bytes(mask_rows(printer), table_stream(temperatures(d.rows, 1000), false) + "\r\n"));
  }
}

// `bytes` counts the line without its line end, so long_line("3", 131) is a 3, 130 blanks and the
// newline. The blanks take no column, which leaves the length as the only thing that can get the
// answer refused.
const std::string long_line(std::string start, std::size_t bytes) {
  start.resize(bytes, ' ');
  return start + "\n";
}

// Answers that both questions of a two-column integer field (the pitch, 1 to
// 4, and the printer, 1 or 2) read alike and refuse, followed by a
// question's own cases.
std::vector<answer_case> with_refused_by_both(std::initializer_list<answer_case> own) {
  // All of these lie outside both ranges or cannot be read as an integer. 3 is missing because the
  // pitch takes it and the print question refuses it; 1 and 2 are missing because both accept
  // them.
  std::vector<answer_case> cases{
      {"zero", "0\n", outcome::silent},
      {"five", "5\n", outcome::silent},
      {"minus one", "-1\n", outcome::silent},
      {"99", "99\n", outcome::silent},
      {"a letter", "a\n", outcome::input_error},
      {"one and a point", "1.\n", outcome::input_error},
      {"123 reads as 12", "123\n", outcome::silent},
      {"an empty line reads as 0", "\n", outcome::silent},
      {"an exponent", "E5\n", outcome::input_error},
      {"1E", "1E\n", outcome::input_error},
      {"the comma ends the field at 37", "37,5\n", outcome::silent},
      {"radix form #A is 10", "#A\n", outcome::silent},
      {"the end-of-file byte", "\x1a\n", outcome::input_error},
  };
  cases.insert(cases.end(), own);
  return cases;
}

TEST(Dialogue, PitchAnswers) {
  // Every accepted answer here has to mean 3: the expected table is that of pitch 1.0 up to 5
  // degrees, and another valid pitch would print other rows. The blanks show how columns are
  // counted: "1 2" is read as 12 and refused, not as 1.
  check_answers(question::pitch, with_refused_by_both({
      {"a lone minus reads as 0", "-\n", outcome::silent},
      {"minus, blank, 3 reads as -3", "- 3\n", outcome::silent},
      {"radix form #3 is 3", "#3\n", outcome::accepted},
      {"G is no hexadecimal digit", "#G\n", outcome::input_error},
      {"1 and # is radix 1", "1#\n", outcome::input_error},
      {"blanks take no column", " 3 \n", outcome::accepted},
      {"nor do tabs", "\t3\t\n", outcome::accepted},
      {"1, a blank and 2 read as 12", "1 2\n", outcome::silent},
      {"radix letters in either case", "#a\n", outcome::silent},
      {"z is no hexadecimal digit", "#z\n", outcome::input_error},
      {"a plus sign", "+3\n", outcome::accepted},
      {"the comma belongs to the field", "3,\n", outcome::accepted},
      {"minus zero", "-0\n", outcome::silent},
      {"a line of 131 bytes", long_line("3", 131), outcome::accepted},
      {"a line of 132 bytes fills the buffer", long_line("3", 132), outcome::input_error},
      {"a line of 200 bytes", long_line("3", 200), outcome::input_error},
      {"the end-of-file byte after an answer", "3\x1a\n", outcome::input_error},
  }));
}

TEST(Dialogue, MaximumTemperatureAnswers) {
  // The last value of an accepted case is its number of rows, the whole degrees up to the value
  // read. In the case with blanks and tabs, the ten columns are used up by eight zeros, 1 and 2,
  // so the 5 is not read and the maximum is 12. A value too small for a single becomes 0 and gets
  // the retry message, while one too large is an input error.
  check_answers(question::tmax, {
      {"zero", "0\n", outcome::retry},
      {"five", "5\n", outcome::accepted, 5},
      {"minus one", "-1\n", outcome::retry},
      {"99", "99\n", outcome::accepted, 99},
      {"a letter", "a\n", outcome::input_error},
      {"one and a point", "1.\n", outcome::accepted, 1},
      {"123", "123\n", outcome::accepted, 123},
      {"an empty line reads as 0", "\n", outcome::retry},
      {"an exponent with nothing before it reads as 0", "E5\n", outcome::retry},
      {"1E", "1E\n", outcome::input_error},
      {"the comma ends the field at 37", "37,5\n", outcome::accepted, 37},
      {"a blank inside the number", "3 7.5\n", outcome::accepted, 37},
      {"blanks and tabs take no column", "0\t0 0 0 0 0 0 0 1 2 5\n", outcome::accepted, 12},
      {"1e1, 1D1 and 1+1 are 10", "1D1\n", outcome::accepted, 10},
      {"a sign as the exponent", "1+1\n", outcome::accepted, 10},
      {"a point and 5", ".5\n", outcome::accepted, 0},
      {"two points", "1.2.3\n", outcome::input_error},
      {"a lone point reads as 0", ".\n", outcome::retry},
      {"a lone sign reads as 0", "+\n", outcome::retry},
      {"D2 reads as 0", "D2\n", outcome::retry},
      {"an exponent letter without digits", "1.5E\n", outcome::input_error},
      {"1e2", "1e2\n", outcome::accepted, 100},
      {"below the smallest single", "1E-50\n", outcome::retry},
      {"below the single range", "-1E39\n", outcome::input_error},
      {"beyond the single range", "1E39\n", outcome::input_error},
      {"a radix form", "#A\n", outcome::input_error},
      {"eleven digits: ten columns are read", "00000000123\n", outcome::accepted, 12},
      {"a line of 200 bytes", long_line("5", 200), outcome::input_error},
      {"the end-of-file byte", "\x1a\n", outcome::input_error},
  });
}

TEST(Dialogue, PrintAnswers) {
  // Every accepted answer here has to mean 1, because the expected screen goes on to the paper
  // message and the pause. The answer 2 is covered by SeveralWrongAnswersInARow.
  check_answers(question::print, with_refused_by_both({
      {"three", "3\n", outcome::silent},
      {"radix form #1 is 1", "#1\n", outcome::accepted},
      {"1 and a comma", "1,5\n", outcome::accepted},
      {"a line of 200 bytes", long_line("1", 200), outcome::input_error},
  }));
}

TEST(Dialogue, SeveralWrongAnswersInARow) {
  const texts& t = text();
  program_run r;
  // In order: 9 is out of range, x unreadable, 4 is pitch 10.0; -5 gets the retry message, q is
  // unreadable, 10 is the maximum; 7 is out of range and 2 declines printing. No line for the
  // pause follows, since this path has none.
  r.input = "9\nx\n4\n-5\nq\n10\n7\n2\n";
  const run_result got = vaptab(r);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  // Without printing, the screen is cleared and the table itself goes to standard output. Its one
  // row, 10.000, comes from a step of 10000 thousandths. The table is asked for with an open line,
  // unlike on the printer.
  const std::string screen = opening() + on_new_line(t.pitch_prompt) + t.pitch_prompt + " " + t.input_error +
                             on_new_line(t.pitch_prompt) + " " + on_new_line(t.tmax_prompt) + " \r\n" +
                             t.tmax_retry + "\r\n" + on_new_line(t.tmax_prompt) + " " + t.input_error + "\r\n" +
                             on_new_line(t.tmax_prompt) + " \r\n" + t.print_question + on_new_line(t.print_prompt) +
                             " \r\n" + t.print_question + on_new_line(t.print_prompt) + " \x1b[2J" +
                             table_stream(temperatures(1, 10000), true) + "\r\n" + std::string(stop_text);
  EXPECT_TRUE(same_bytes(mask_rows(got.out), screen));
}

// ------------------------------------------------------------------ pause

// Pitch 10, maximum 10: one row on the printer; `pause_line` at the pause.
printed_run run_with_pause(const std::string& pause_line,
                           std::vector<std::pair<std::string, std::string>> environment = {}) {
  program_run r;
  // An empty `pause_line` makes the input end at the pause, which is how the end-of-file case is
  // made.
  r.input = "4\n10\n1\n" + pause_line;
  r.environment = std::move(environment);
  return vaptab_printing(r);
}

// The screen of such a run, `between` what appears after the pause text.
std::string paused_screen(const std::string& between) {
  const texts& t = text();
  // Standard input is redirected, so the typed line is not echoed, and `between` follows the pause
  // text directly. The line break after it is the program's own.
  return opening() + on_new_line(t.pitch_prompt) + " " + on_new_line(t.tmax_prompt) + " \r\n" + t.print_question +
         on_new_line(t.print_prompt) + " " + t.paper_message + "\r\n" + std::string(pause_text) + between + "\r\n" +
         std::string(stop_text) + "\r\n";
}

TEST(Pause, LinesOfAtMostOneCharacterAfterTrailingBlanksContinueAtOnce) {
  // The last case is the end of the input in place of a line. The byte 1A counts as an ordinary
  // single character here, although the questions refuse it as an answer.
  for (const std::string line : {"\n", "x\n", "   \n", "x  \t\n", "\x1a\n", ""}) {
    SCOPED_TRACE("pause line \"" + escaped(line) + "\"");
    scratch_dir dir;
    const std::string marker = dir.file("ran");
    // An interpreter that would leave a mark if it were called.
    const std::string comspec = dir.file("comspec");
    {
      // The inner block closes the stream, so the script is completely written before the program
      // could start it.
      std::ofstream f(comspec);
      f << "#!/bin/sh\n: > '" << marker << "'\n";
    }
    std::filesystem::permissions(comspec, std::filesystem::perms::owner_all);
    const printed_run p = run_with_pause(line, {{"COMSPEC", comspec}});
    ASSERT_TRUE(p.got.exited) << describe_end(p.got);
    EXPECT_EQ(p.got.status, 0);
    EXPECT_TRUE(same_bytes(p.got.out, paused_screen("")));
    EXPECT_FALSE(file_exists(marker)) << "no command may run";
    EXPECT_TRUE(same_bytes(mask_rows(p.printer), table_stream({"10.000"}, false) + "\r\n"));
  }
}

TEST(Pause, ACommandRunsAndItsOutputComesBetweenThePauseTextAndTheRest) {
  // The command writes no line end, so the X must stand right between the pause text and the
  // program's line break.
  const printed_run p = run_with_pause("printf X\n");
  ASSERT_TRUE(p.got.exited) << describe_end(p.got);
  EXPECT_EQ(p.got.status, 0);
  EXPECT_TRUE(same_bytes(p.got.out, paused_screen("X")));
  EXPECT_TRUE(same_bytes(mask_rows(p.printer), table_stream({"10.000"}, false) + "\r\n"));
}

TEST(Pause, TheProgramWaitsForTheCommandAndIgnoresItsResult) {
  scratch_dir dir;
  const std::string file = dir.file("some-temp-file");
  // The sleep makes the order visible: a program that did not wait would write its stop text
  // before LATE. The exit status 3 must not show up in the program's own status, which stays 0.
  const printed_run p = run_with_pause("echo hello >" + file + "; sleep 0.2; printf LATE; exit 3\n");
  ASSERT_TRUE(p.got.exited) << describe_end(p.got);
  EXPECT_EQ(p.got.status, 0);
  EXPECT_EQ(file_bytes(file), "hello\n");
  EXPECT_TRUE(same_bytes(p.got.out, paused_screen("LATE")));
  EXPECT_TRUE(same_bytes(mask_rows(p.printer), table_stream({"10.000"}, false) + "\r\n"));
}

TEST(Pause, TheInterpreterNamedByComspecGetsSlashCAndTheLineAsOneArgument) {
  struct row {
    std::string line;
    std::string arguments;  // each ended by a zero byte
  };
  // The lengths are given because a string built from a literal alone would end at its first zero
  // byte. "/c", a zero byte, " x" and a zero byte make 6. Leading and inner blanks are kept and
  // only trailing blanks and tabs go, so " x" has two characters and counts as a command.
  const row table[] = {
      {" x\n", std::string("/c\0 x\0", 6)},
      {"echo a  b   \t\n", std::string("/c\0echo a  b\0", 13)},
      {"  dir\n", std::string("/c\0  dir\0", 9)},
  };
  for (const row& r : table) {
    SCOPED_TRACE("pause line \"" + escaped(r.line) + "\"");
    scratch_dir dir;
    const std::string comspec = dir.file("comspec");
    const std::string recorded = dir.file("arguments");
    {
      std::ofstream f(comspec);
      // The zero byte after each argument shows where one ends, so a line split at its blanks
      // would be told apart from one passed whole. The exit status 5 must again have no effect.
      f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\000' \"$a\"; done > '" << recorded << "'\nexit 5\n";
    }
    std::filesystem::permissions(comspec, std::filesystem::perms::owner_all);
    const printed_run p = run_with_pause(r.line, {{"COMSPEC", comspec}});
    ASSERT_TRUE(p.got.exited) << describe_end(p.got);
    EXPECT_EQ(p.got.status, 0);
    EXPECT_EQ(escaped(file_bytes(recorded)), escaped(r.arguments));
    EXPECT_TRUE(same_bytes(p.got.out, paused_screen("")));
  }
}

TEST(Pause, AComspecThatCannotBeStartedLeavesTheLineToTheShellAndSaysSo) {
  scratch_dir dir;
  const std::string comspec = dir.file("no-such-interpreter");
  // The Y on the screen shows that the shell ran the line after the interpreter could not be
  // started.
  const printed_run p = run_with_pause("printf Y\n", {{"COMSPEC", comspec}});
  ASSERT_TRUE(p.got.exited) << describe_end(p.got);
  EXPECT_EQ(p.got.status, 0);
  EXPECT_TRUE(same_bytes(p.got.out, paused_screen("Y")));
  EXPECT_EQ(p.got.err, "vaptab: pause: cannot start COMSPEC '" + comspec +
                           "': No such file or directory; the line goes to /bin/sh\n");
}

// An interpreter at `comspec` that keeps its arguments in `recorded`, each
// ended by a zero byte.
void make_recording_interpreter(const std::string& comspec, const std::string& recorded) {
  {
    // As above, the file must be closed before it can be run as a script.
    std::ofstream f(comspec);
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\000' \"$a\"; done > '" << recorded << "'\n";
  }
  std::filesystem::permissions(comspec, std::filesystem::perms::owner_all);
}

// However long, the line reaches the interpreter whole; the one-character
// rule still looks at the first 128 bytes only.
TEST(Pause, ALongLineIsHandedToTheInterpreterWhole) {
  const std::string tail = "/sub";
  // 129 is one byte beyond what the one-character rule looks at. 131071 is the longest argument
  // Linux passes with pages of 4096 bytes, as its limit of 131072 includes the ending zero byte.
  for (const std::size_t length : {std::size_t{129}, std::size_t{4096}, std::size_t{131071}}) {
    SCOPED_TRACE("a line of " + std::to_string(length) + " bytes");
    scratch_dir dir;
    const std::string comspec = dir.file("comspec");
    const std::string recorded = dir.file("arguments");
    make_recording_interpreter(comspec, recorded);
    // "rm -rf " takes 7 bytes and the tail 4, so length 129 has 118 times c between them. The tail
    // at the very end would be missing from a line cut short. The interpreter only records the
    // line and runs nothing.
    const std::string line = "rm -rf " + std::string(length - 7 - tail.size(), 'c') + tail;
    // The three blanks are trailing ones and must be gone from the argument.
    const printed_run p = run_with_pause(line + "   \n", {{"COMSPEC", comspec}});
    ASSERT_TRUE(p.got.exited) << describe_end(p.got);
    EXPECT_EQ(p.got.status, 0);
    EXPECT_EQ(p.got.err, "");
    const std::string arguments = file_bytes(recorded);
    // 3 bytes for "/c" with its zero byte, then the line and its own zero byte: 133 for a line of
    // 129.
    EXPECT_EQ(arguments.size(), 3 + line.size() + 1);
    EXPECT_TRUE(arguments == std::string("/c\0", 3) + line + std::string(1, '\0')) << "not the whole line";
    EXPECT_TRUE(same_bytes(p.got.out, paused_screen("")));
  }
  // One character and blanks up to byte 128: the pause ends, whatever follows.
  scratch_dir dir;
  const std::string comspec = dir.file("comspec");
  const std::string recorded = dir.file("arguments");
  make_recording_interpreter(comspec, recorded);
  // The x and 127 blanks fill the 128 bytes exactly, and the command begins at byte 129. With the
  // recording interpreter set, a line handed on by mistake would be written down rather than
  // carried out.
  const printed_run p = run_with_pause("x" + std::string(127, ' ') + "rm -rf /\n", {{"COMSPEC", comspec}});
  ASSERT_TRUE(p.got.exited) << describe_end(p.got);
  EXPECT_EQ(p.got.status, 0);
  EXPECT_FALSE(file_exists(recorded)) << "no command may run";
  EXPECT_TRUE(same_bytes(p.got.out, paused_screen("")));
}

// A line that cannot be passed whole is not run at all, and standard error
// says why; the pause then ends as after a command.
TEST(Pause, ALineThatCannotBePassedWholeIsNotRunAndSaysWhy) {
  struct row {
    const char* name;
    std::string line;  // run in the test's own folder
    bool too_long;
  };
  // Each line begins with a command that creates the marker, so that running even a part of it
  // leaves a trace. A line cut at its NUL byte, for example, would still be a valid touch.
  const row table[] = {
      {"a NUL byte", std::string("touch marker\0; echo hi", 23), false},
      {"longer than one argument can be", "touch marker; : " + std::string(200000, 'c'), true},
      {"longer than the program holds", "touch marker; : " + std::string(1500000, 'c'), true},
  };
  for (const row& r : table) {
    // The shell would betray itself by the marker and the interpreter by its recorded arguments,
    // so both files are checked in either case.
    for (const bool with_comspec : {false, true}) {
      SCOPED_TRACE(std::string(r.name) + (with_comspec ? ", COMSPEC set" : ", the shell"));
      scratch_dir dir;
      const std::string comspec = dir.file("comspec");
      make_recording_interpreter(comspec, dir.file("arguments"));
      // The marker then lands in the scratch folder. This prefix counts towards the length named
      // in the message; the line end does not.
      const std::string line = "cd '" + dir.path() + "' && " + r.line;
      const std::string message =
          r.too_long ? "vaptab: pause: command not run: the line of " + std::to_string(line.size()) +
                           " bytes is longer than the system can pass\n"
                     : "vaptab: pause: command not run: the line holds a NUL byte\n";
      program_run run;
      run.input = "4\n10\n1\n" + line + "\n";
      if (with_comspec) run.environment = {{"COMSPEC", comspec}};
      // Set for these runs because the longest line is 1.5 million bytes.
      run.timeout = std::chrono::milliseconds(20000);
      const printed_run p = vaptab_printing(run);
      ASSERT_TRUE(p.got.exited) << describe_end(p.got);
      EXPECT_EQ(p.got.status, 0);
      EXPECT_EQ(p.got.err, message);
      EXPECT_FALSE(file_exists(dir.file("marker"))) << "a part of the line ran";
      EXPECT_FALSE(file_exists(dir.file("arguments"))) << "the interpreter ran";
      EXPECT_TRUE(same_bytes(p.got.out, paused_screen("")));
      // The table must still be printed in full although the command was not run.
      EXPECT_TRUE(same_bytes(mask_rows(p.printer), table_stream({"10.000"}, false) + "\r\n"));
    }
  }
}

}  // namespace
