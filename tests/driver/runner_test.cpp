// SPDX-License-Identifier: MIT
// The runner that the end-to-end tests stand on: what it captures, and that
// nothing it starts can hang a test.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "expected.h"
#include "run_program.h"

namespace {

using vaptab_test::program_run;
using vaptab_test::run_program;

// The input from a pipe, or from a regular file that can be read again from
// its start.
TEST(Runner, CapturesBothStreamsTheInputAndTheExitStatusByteForByte) {
  for (const bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "input file" : "input pipe");
    program_run r;
    r.arguments = {"-c", "cat; printf 'e\\r\\n\\000x' >&2; test -f /dev/stdin && cat /dev/stdin; exit 7"};
    r.input = std::string("in\0put\r\n\x1a", 9);
    r.input_file = from_file;
    const auto result = run_program("/bin/sh", r);
    ASSERT_TRUE(result.exited) << vaptab_test::describe_end(result);
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.out, from_file ? r.input + r.input : r.input);
    EXPECT_EQ(result.err, std::string("e\r\n\0x", 5));
  }
}

// Of the test's own environment only the sanitizers' settings pass on; a
// fixed entry can be taken out.
TEST(Runner, GivesOnlyTheEnvironmentAskedFor) {
  program_run r;
  r.arguments = {"-c", "printf '%s|%s|%s' \"$LC_ALL\" \"${COMSPEC-unset}\" \"$EXTRA\""};
  r.environment = {{"EXTRA", "x y"}};
  const auto result = run_program("/bin/sh", r);
  EXPECT_EQ(result.out, "C|unset|x y");

  struct saved_variable {
    const char* name;
    bool was_set;
    std::string value;
    explicit saved_variable(const char* n) : name(n), was_set(std::getenv(n) != nullptr) {
      if (was_set) value = std::getenv(n);
    }
    ~saved_variable() {
      if (was_set) ::setenv(name, value.c_str(), 1);
      else ::unsetenv(name);
    }
  };
  const saved_variable ubsan("UBSAN_OPTIONS"), lang("LANG");
  ::setenv("UBSAN_OPTIONS", "print_stacktrace=1", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  program_run u;
  u.arguments = {"-c", "printf '%s|%s|%s|%s' \"${LC_ALL-unset}\" \"${LANG-unset}\" \"$UBSAN_OPTIONS\" \"$LC_CTYPE\""};
  u.environment = {{"LC_CTYPE", "C.UTF-8"}};
  u.unset_environment = {"LC_ALL"};
  EXPECT_EQ(run_program("/bin/sh", u).out, "unset|unset|print_stacktrace=1|C.UTF-8");
}

TEST(Runner, KillsAChildThatOutlivesItsTimeAndWhatItStarted) {
  program_run r;
  r.arguments = {"-c", "sleep 30 & sleep 30"};
  r.timeout = std::chrono::milliseconds(300);
  const auto result = run_program("/bin/sh", r);
  EXPECT_TRUE(result.timed_out);
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(result.signal, SIGKILL);
  EXPECT_GE(result.took, r.timeout);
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

// Closed standard streams and a file-size limit, as the child finds them: a
// file written past the limit stops at it.
TEST(Runner, ClosesTheStreamsAskedForAndLimitsTheFileSize) {
  program_run r;
  r.arguments = {"-c",
                 "for fd in 0 1 2; do [ -e /proc/$$/fd/$fd ] && printf '%s ' $fd; done; "
                 "head -c 5000 /dev/zero > \"$SCRATCH\" 2>/dev/null; wc -c < \"$SCRATCH\"; rm -f \"$SCRATCH\""};
  r.environment = {{"SCRATCH", "/tmp/vaptab-runner-limit-" + std::to_string(::getpid())}};
  r.input_closed = true;
  r.error_closed = true;
  r.file_size_limit = 1024;
  const auto result = run_program("/bin/sh", r);
  ASSERT_TRUE(result.exited) << vaptab_test::describe_end(result);
  EXPECT_EQ(result.out, "1 1024\n");
  EXPECT_EQ(result.err, "");
}

TEST(Runner, SaysWhenTheProgramCannotBeStarted) {
  const auto result = run_program("/nonexistent/program", program_run{});
  EXPECT_FALSE(result.failure.empty());
  EXPECT_FALSE(result.exited);
}

}  // namespace
