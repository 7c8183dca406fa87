// Runs a program as a child process with given standard-input bytes and
// environment, and captures what it writes and how it ends.
//
// Nothing may hang a test: the child (with everything it started, which
// shares its process group) is killed when the time is up, and the result
// says so.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace vaptab_test {

struct program_run {
  std::vector<std::string> arguments;  // after the program's name
  std::string input;                   // standard input; it ends after these bytes
  // Added to a small fixed environment (PATH and LC_ALL=C); an entry of the
  // same name replaces the fixed one. COMSPEC and VAPTAB_PRINTER are unset
  // unless given here.
  std::vector<std::pair<std::string, std::string>> environment;
  // When not empty, standard output is this file (opened for writing)
  // instead of a captured pipe, e.g. /dev/full.
  std::string output_path;
  // Standard output a pipe whose reading end is already closed (writes fail
  // with EPIPE), or no standard output at all (writes fail with EBADF).
  bool output_unread = false;
  bool output_closed = false;
  // Standard input and output on a pseudo-terminal, in canonical mode (line
  // editing, ^D as the end of input) but without echo and without output
  // processing, so that the captured bytes are exactly the program's. The
  // input is typed ahead on the terminal; it does not end.
  bool terminal = false;
  std::chrono::milliseconds timeout{5000};
};

struct run_result {
  std::string out;  // standard output (the terminal's output in terminal mode)
  std::string err;  // standard error
  bool exited = false;
  int status = -1;  // exit status, when exited
  int signal = 0;   // the signal that ended it, when it did not exit
  bool timed_out = false;
  std::string failure;  // why the child could not be run at all
};

run_result run_program(const std::string& program, const program_run& run);

// Describes how a run ended, for failure messages.
std::string describe_end(const run_result& r);

}  // namespace vaptab_test
