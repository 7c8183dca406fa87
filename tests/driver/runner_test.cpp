// The runner that the end-to-end tests stand on: what it captures, and that
// nothing it starts can hang a test.
#include <gtest/gtest.h>

#include "expected.h"
#include "run_program.h"

namespace {

using vaptab_test::program_run;
using vaptab_test::run_program;

TEST(Runner, CapturesBothStreamsTheInputAndTheExitStatusByteForByte) {
  program_run r;
  r.arguments = {"-c", "cat; printf 'e\\r\\n\\000x' >&2; exit 7"};
  r.input = std::string("in\0put\r\n\x1a", 9);
  const auto result = run_program("/bin/sh", r);
  ASSERT_TRUE(result.exited) << vaptab_test::describe_end(result);
  EXPECT_EQ(result.status, 7);
  EXPECT_EQ(result.out, r.input);
  EXPECT_EQ(result.err, std::string("e\r\n\0x", 5));
}

TEST(Runner, GivesOnlyTheEnvironmentAskedFor) {
  program_run r;
  r.arguments = {"-c", "printf '%s|%s|%s' \"$LC_ALL\" \"${COMSPEC-unset}\" \"$EXTRA\""};
  r.environment = {{"EXTRA", "x y"}};
  const auto result = run_program("/bin/sh", r);
  EXPECT_EQ(result.out, "C|unset|x y");
}

TEST(Runner, KillsAChildThatOutlivesItsTimeAndWhatItStarted) {
  program_run r;
  r.arguments = {"-c", "sleep 30 & sleep 30"};
  r.timeout = std::chrono::milliseconds(300);
  const auto result = run_program("/bin/sh", r);
  EXPECT_TRUE(result.timed_out);
  EXPECT_FALSE(result.exited);
}

TEST(Runner, OnATerminalDeliversLinesAndTheEndOfInputWithoutEchoOrAddedBytes) {
  program_run r;
  r.terminal = true;
  // Two lines, then ^D at the start of a line: a read of nothing.
  r.arguments = {"-c", "test -t 0 && test -t 1 || exit 9; read a; read b; printf '%s,%s\\n' \"$a\" \"$b\"; cat; printf 'end'"};
  r.input = "one\ntwo\n\x04";
  const auto result = run_program("/bin/sh", r);
  ASSERT_TRUE(result.exited) << vaptab_test::describe_end(result);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(vaptab_test::escaped(result.out), "one,two\\nend");
}

TEST(Runner, SaysWhenTheProgramCannotBeStarted) {
  const auto result = run_program("/nonexistent/program", program_run{});
  EXPECT_FALSE(result.failure.empty());
  EXPECT_FALSE(result.exited);
}

}  // namespace
