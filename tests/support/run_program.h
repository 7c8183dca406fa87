// SPDX-License-Identifier: MIT
// Runs a program as a child process with given standard-input bytes and
// environment, and captures what it writes and how it ends.
//
// Nothing may hang a test: the child (with everything it started, which
// shares its process group) is killed when the time is up, and the result
// says so.
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace vaptab_test {

struct program_run {
  std::vector<std::string> arguments;  // after the program's name
  std::string input;                   // standard input; it ends after these bytes
  // Standard input a regular file holding the input bytes, opened for
  // reading, instead of a pipe: the program can then seek back in it. Not
  // with a terminal.
  bool input_file = false;
  // Added to a small fixed environment (PATH, LC_ALL=C, and the sanitizers'
  // settings of the test itself); an entry of the same name replaces the
  // fixed one. Nothing else of the test's environment is passed on: COMSPEC,
  // VAPTAB_PRINTER, LANG and the other LC_ variables are unset unless given
  // here.
  std::vector<std::pair<std::string, std::string>> environment;
  // Taken out of the fixed environment (e.g. LC_ALL, so that LANG decides).
  std::vector<std::string> unset_environment;
  // When not empty, standard output is this file (opened for writing)
  // instead of a captured pipe, e.g. /dev/full.
  std::string output_path;
  // Standard output a pipe whose reading end is already closed (writes fail
  // with EPIPE, as with a reader that takes nothing), or no standard output
  // at all (writes fail with EBADF).
  bool output_unread = false;
  bool output_closed = false;
  // No standard input, or no standard error, at all (not with a terminal).
  bool input_closed = false;
  bool error_closed = false;
  // The largest file the program may write, in bytes (RLIMIT_FSIZE, as the
  // shell's `ulimit -f` sets it); negative for no limit of the test's own.
  long long file_size_limit = -1;
  // Standard output a pipe whose reader takes this many bytes and then closes
  // its end, so that the program's later writes fail with EPIPE; the bytes
  // taken are the result's `out`.
  std::size_t output_reader_takes = std::numeric_limits<std::size_t>::max();
  // Standard error a pipe that is full until that reader has left: the
  // program's first write to it waits until then, so that whatever it writes
  // to standard output after that write finds no reader, at whatever speed
  // the two run. What it writes to standard error is still the result's
  // `err`. A pipe's reader only, not with a terminal.
  bool error_held_until_reader_leaves = false;
  // Standard input and output on a pseudo-terminal, in canonical mode (line
  // editing, ^D as the end of input) but without echo and without output
  // processing, so that the captured bytes are exactly the program's. The
  // input is typed ahead on the terminal; it does not end.
  bool terminal = false;
  // How long the child may run; then it is killed with everything it started.
  std::chrono::milliseconds timeout{5000};
};

struct run_result {
  std::string out;  // standard output (the terminal's output in terminal mode)
  std::string err;  // standard error
  bool exited = false;  // ended by exit before the timeout
  int status = -1;      // exit status, when it exited, in time or not (an exit
                        // that crossed the timeout is no `exited`, but its status stays)
  int signal = 0;       // the signal that ended it, e.g. SIGKILL at the timeout
  bool timed_out = false;
  std::chrono::milliseconds took{0};  // from its start until its end and that of its streams
  std::string failure;  // why the child could not be run at all
};

run_result run_program(const std::string& program, const program_run& run);

// Describes how a run ended and how long it took, for failure messages.
std::string describe_end(const run_result& r);

}  // namespace vaptab_test
