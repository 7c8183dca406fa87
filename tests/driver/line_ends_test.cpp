// SPDX-License-Identifier: MIT
// Carriage returns in redirected keyboard input: CR LF, and a CR that is the
// last byte of the input, end a line; any other CR is a byte of the line, so
// an answer that holds one within its field's columns is an input error.
#include <gtest/gtest.h>

#include <string>

#include "expected.h"
#include "program.h"

namespace {

using namespace vaptab_test;

run_result answered(const std::string& input, bool terminal = false) {
  program_run r;
  r.input = input;
  r.terminal = terminal;
  return vaptab(r);
}

TEST(LineEnds, ACarriageReturnIsALineEndOnlyBeforeLfOrAtTheEndOfInput) {
  struct row {
    const char* name;
    std::string with_cr;
    std::string same_as;  // input without CR that the program takes the same way
  };
  const row table[] = {
      {"CR LF line ends", "3\r\n20\r\n2\r\n", "3\n20\n2\n"},
      {"a CR as the last byte of the input", "3\n20\n2\r", "3\n20\n2\n"},
      {"a CR inside the pitch answer", "3\r4\n3\n20\n2\n", "x\n3\n20\n2\n"},
      {"a CR inside the maximum", "3\n2\r0\n20\n2\n", "3\nx\n20\n2\n"},
      {"a CR before CR LF", "3\r\r\n3\n20\n2\n", "x\n3\n20\n2\n"},
      {"a CR beyond the field's ten columns", "3\n20.0000000\r5\n2\n", "3\n20\n2\n"},
      {"a CR before the CR that ends the input", "3\n20\n2\r\r", "3\n20\nx"},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    const run_result want = answered(r.same_as);
    const run_result got = answered(r.with_cr);
    ASSERT_TRUE(want.exited) << describe_end(want);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, want.status);
    EXPECT_TRUE(same_bytes(got.out, want.out));
    EXPECT_EQ(escaped(got.err), escaped(want.err));
  }
}

// On a terminal that passes CR through, a line that Ctrl-D ends has no line
// end: a CR at its end is a byte of it, as the input goes on.
TEST(LineEnds, OnATerminalACarriageReturnBeforeCtrlDIsAByteOfTheLine) {
  struct row {
    const char* name;
    std::string with_cr;
    std::string same_as;
  };
  const row table[] = {
      {"CR LF", "3\r\n10\r\n2\n", "3\n10\n2\n"},
      {"CR and Ctrl-D", "3\r\x04" "3\n10\n2\n", "x\x04" "3\n10\n2\n"},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    const run_result want = answered(r.same_as, true);
    const run_result got = answered(r.with_cr, true);
    ASSERT_TRUE(want.exited) << describe_end(want);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, want.status);
    EXPECT_TRUE(same_bytes(got.out, want.out));
  }
}

TEST(LineEnds, AnAnswerWithACarriageReturnGetsTheInputErrorMessage) {
  // Checked against the texts themselves, not only against another run.
  const texts& t = text();
  const run_result got = answered("3\r4\n3\n20\n2\n");
  ASSERT_TRUE(got.exited) << describe_end(got);
  EXPECT_EQ(got.status, 0);
  const std::string start = opening() + on_new_line(t.pitch_prompt) + " " + t.input_error +
                            on_new_line(t.pitch_prompt);
  EXPECT_TRUE(same_bytes(got.out.substr(0, start.size()), start));
}

}  // namespace
