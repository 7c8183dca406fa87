// SPDX-License-Identifier: MIT
// The dialogue on a terminal: standard input and output on one pseudo-terminal,
// where reading and writing share the console's line state. The terminal
// echoes nothing here, so what is captured is exactly what the program wrote;
// the user's line end, which a real terminal would echo, is what lets a record
// after a read start without a line end of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "expected.h"
#include "program.h"

namespace {

using namespace vaptab_test;

run_result on_terminal(const std::string& typed) {
  program_run r;
  r.terminal = true;
  r.input = typed;
  return vaptab(r);
}

// After the print answer 2: the screen clear on the line below the answer,
// the one-row table of pitch 10 and maximum 10, the close and the stop.
std::string one_row_table_and_stop() {
  return std::string(terminal_screen_clear) + table_stream({"10.000"}, true) + "\r\n" + std::string(stop_text);
}

std::string terminal_opening() { return opening(terminal_screen_clear); }

// The runs are in the C locale, in which a terminal gets the text in UTF-8:
// the program's Shift-JIS bytes as the terminal shows them.
std::string on_terminal_screen(const std::string& sjis_screen) { return utf8_of_sjis(sjis_screen); }

// Where a terminal's cursor stands just after each screen clear: before the
// first byte that follows the clear and is no escape sequence. The screen is
// followed from a cursor that earlier output left at row 20, column 40;
// CR, LF and BS move it, ESC [ row ; column H puts it at that place (home
// without numbers), ESC [ 2J clears without moving it, every other byte
// takes one column. Rows and columns count from 0; nothing scrolls.
struct cursor {
  int row = 0;
  int column = 0;
  bool operator==(const cursor&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const cursor& c) {
    return os << "(" << c.row << ", " << c.column << ")";
  }
};

std::vector<cursor> cursor_after_each_clear(const std::string& screen) {
  cursor at{20, 40};
  std::vector<cursor> found;
  bool cleared = false;
  for (std::size_t i = 0; i < screen.size();) {
    if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < screen.size() && (std::isdigit(static_cast<unsigned char>(screen[end])) || screen[end] == ';')) {
        ++end;
      }
      if (end == screen.size()) break;
      const std::string numbers = screen.substr(i + 2, end - i - 2);
      if (screen[end] == 'J') cleared = true;
      if (screen[end] == 'H') {
        int row = 1;
        int column = 1;
        if (!numbers.empty()) std::sscanf(numbers.c_str(), "%d;%d", &row, &column);
        at = {row - 1, column - 1};
      }
      i = end + 1;
      continue;
    }
    if (cleared) found.push_back(at);
    cleared = false;
    const char c = screen[i++];
    if (c == '\r') {
      at.column = 0;
    } else if (c == '\n') {
      ++at.row;
    } else if (c == '\b') {
      at.column = at.column > 0 ? at.column - 1 : 0;
    } else {
      ++at.column;
    }
  }
  return found;
}

TEST(Terminal, TheScreenClearSendsTheCursorHome) {
  // The dialogue's clear and the clear before a table on the screen.
  const run_result got = on_terminal("4\n10\n2\n");
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  const std::vector<cursor> home{{0, 0}, {0, 0}};
  EXPECT_EQ(cursor_after_each_clear(got.out), home) << escaped(got.out);
}

TEST(Terminal, ARecordAfterAnAnswerStartsOnTheLineBelowItWithoutALineEndOfItsOwn) {
  const texts& t = text();
  const run_result got = on_terminal("4\n10\n2\n");
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  // The blank record after each answer sends nothing: the echoed line end has
  // already ended the line, and the next record's CR LF makes the empty line.
  const std::string screen = terminal_opening() + on_new_line(t.pitch_prompt) + on_new_line(t.tmax_prompt) +
                             "\r\n" + t.print_question + on_new_line(t.print_prompt) + one_row_table_and_stop();
  EXPECT_TRUE(same_bytes(mask_rows(got.out), on_terminal_screen(screen)));
  EXPECT_EQ(escaped(got.err), "");
}

TEST(Terminal, AnInputErrorLeavesTheEmptyLineAndARejectedAnswerNone) {
  const texts& t = text();
  // Pitch: a letter, then 9; maximum: a letter, then -1, then 10; print: 3.
  const run_result got = on_terminal("a\n9\n4\nb\n-1\n10\n3\n2\n");
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  const std::string error = "\r\n" + t.input_error;  // the prompt's line is still open
  const std::string screen =
      terminal_opening() + on_new_line(t.pitch_prompt) + error + on_new_line(t.pitch_prompt) +  // a
      t.pitch_prompt.substr(1) +                                                       // 9: on the line below
      on_new_line(t.tmax_prompt) + error + "\r\n" + on_new_line(t.tmax_prompt) +       // b
      "\r\n" + t.tmax_retry + "\r\n" + on_new_line(t.tmax_prompt) +                    // -1
      "\r\n" + t.print_question + on_new_line(t.print_prompt) +                        // 10
      "\r\n" + t.print_question + on_new_line(t.print_prompt) +                        // 3
      one_row_table_and_stop();
  EXPECT_TRUE(same_bytes(mask_rows(got.out), on_terminal_screen(screen)));
}

TEST(Terminal, AnEndOfInputIsAnInputErrorAndTheQuestionIsAskedAgain) {
  const texts& t = text();
  const std::string error = "\r\n" + t.input_error;
  struct row {
    const char* name;
    std::string typed;
    std::string screen;
  };
  const std::string eof = "\x04";   // ^D at the start of a line: a read of nothing
  const std::string mark = "\x1a\n";  // the end-of-file byte as a line
  const row table[] = {
      {"^D at the pitch", eof + "4\n10\n2\n",
       on_new_line(t.pitch_prompt) + error + on_new_line(t.pitch_prompt) + on_new_line(t.tmax_prompt) + "\r\n" +
           t.print_question + on_new_line(t.print_prompt)},
      {"^D twice at the maximum", "4\n" + eof + eof + "10\n2\n",
       on_new_line(t.pitch_prompt) + on_new_line(t.tmax_prompt) + error + "\r\n" + on_new_line(t.tmax_prompt) +
           error + "\r\n" + on_new_line(t.tmax_prompt) + "\r\n" + t.print_question + on_new_line(t.print_prompt)},
      {"^D at the print question", "4\n10\n" + eof + "2\n",
       on_new_line(t.pitch_prompt) + on_new_line(t.tmax_prompt) + "\r\n" + t.print_question +
           on_new_line(t.print_prompt) + error + "\r\n\r\n" + t.print_question + on_new_line(t.print_prompt)},
      {"^D after an answer ends its line", "4" + eof + "10" + eof + "2\n",
       on_new_line(t.pitch_prompt) + on_new_line(t.tmax_prompt) + "\r\n" + t.print_question +
           on_new_line(t.print_prompt)},
      {"^Z at the pitch", mark + "4\n10\n2\n",
       on_new_line(t.pitch_prompt) + error + on_new_line(t.pitch_prompt) + on_new_line(t.tmax_prompt) + "\r\n" +
           t.print_question + on_new_line(t.print_prompt)},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    const run_result got = on_terminal(r.typed);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0) << "an end of input on a terminal does not end the program";
    EXPECT_TRUE(
        same_bytes(mask_rows(got.out), on_terminal_screen(terminal_opening() + r.screen + one_row_table_and_stop())));
    EXPECT_EQ(escaped(got.err), "");
  }
}

TEST(Terminal, AfterThePrinterTheStopEndsThePauseLineAndTheProgramOneMore) {
  const texts& t = text();
  program_run r;
  r.terminal = true;
  r.input = "4\n10\n1\n\n";
  const auto [got, printer] = vaptab_printing(r);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  const std::string screen = terminal_opening() + on_new_line(t.pitch_prompt) + on_new_line(t.tmax_prompt) +
                             "\r\n" + t.print_question + on_new_line(t.print_prompt) + t.paper_message + "\r\n" +
                             std::string(pause_text) + "\r\n" + std::string(stop_text) + "\r\n";
  EXPECT_TRUE(same_bytes(got.out, on_terminal_screen(screen)));
  EXPECT_TRUE(same_bytes(mask_rows(printer), table_stream({"10.000"}, false) + "\r\n"));
}

// Typed on a terminal but written to a file: the console's states are
// separate, as with any redirection, while an end of input at the keyboard is
// still only an input error.
TEST(Terminal, KeyboardOnATerminalAndTheScreenInAFile) {
  const texts& t = text();
  scratch_dir dir;
  const std::string screen_file = dir.file("screen");
  { std::ofstream create(screen_file); }
  program_run r;
  r.terminal = true;
  r.output_path = screen_file;
  r.input = "\x04" "4\n10\n2\n";
  const run_result got = vaptab(r);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  const std::string screen = opening() + on_new_line(t.pitch_prompt) + " " + t.input_error +
                             on_new_line(t.pitch_prompt) + " " + on_new_line(t.tmax_prompt) + " \r\n" +
                             t.print_question + on_new_line(t.print_prompt) + " \x1b[2J" +
                             table_stream({"10.000"}, true) + "\r\n" + std::string(stop_text);
  EXPECT_TRUE(same_bytes(mask_rows(file_bytes(screen_file)), screen));
  EXPECT_EQ(escaped(got.out), "") << "nothing on the terminal";
}

// A locale of C or POSIX, or none at all, is one nobody configured: the
// terminal gets UTF-8. A locale that names another character set, and
// --encoding, keep their Shift-JIS. (A screen that is no terminal keeps
// Shift-JIS in the C locale: KeyboardOnATerminalAndTheScreenInAFile.)
TEST(Terminal, InALocaleNobodyConfiguredTheTextIsUtf8) {
  const std::string prompt = sjis("計算ピッチを選択: ");
  const std::string utf8_prompt = utf8_of_sjis(prompt);
  ASSERT_NE(prompt, utf8_prompt);
  struct row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> arguments;
    bool utf8;
  };
  const row table[] = {
      {"LC_ALL=C", {{"LC_ALL", "C"}}, {}, true},
      {"LC_ALL=POSIX", {{"LC_ALL", "POSIX"}}, {}, true},
      {"no locale set", {}, {}, true},
      {"LANG=C", {{"LANG", "C"}}, {}, true},
      {"LC_CTYPE=POSIX over LANG=ja_JP.SJIS", {{"LC_CTYPE", "POSIX"}, {"LANG", "ja_JP.SJIS"}}, {}, true},
      {"LANG=ja_JP.SJIS", {{"LANG", "ja_JP.SJIS"}}, {}, false},
      {"LC_ALL=C, --encoding sjis", {{"LC_ALL", "C"}}, {"--encoding", "sjis"}, false},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    program_run run;
    run.terminal = true;
    run.input = "4\n10\n2\n";
    run.unset_environment = {"LC_ALL"};
    run.environment = r.environment;
    run.arguments = r.arguments;
    const run_result got = vaptab(run);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, 0);
    const std::string& want = r.utf8 ? utf8_prompt : prompt;
    const std::string& not_want = r.utf8 ? prompt : utf8_prompt;
    EXPECT_NE(got.out.find(want), std::string::npos) << escaped(got.out);
    EXPECT_EQ(got.out.find(not_want), std::string::npos) << escaped(got.out);
  }

  // The table as text from the command line, on a terminal in the C locale.
  program_run table_run;
  table_run.terminal = true;
  table_run.arguments = {"--step", "10", "--max", "10"};
  const run_result got = vaptab(table_run);
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  EXPECT_TRUE(got.out.starts_with(utf8_of_sjis(" " + text().title + text().date + "\n")));
}

}  // namespace
