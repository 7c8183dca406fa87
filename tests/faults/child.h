// Runs the built program as a child process with its standard streams set up
// for one fault, and collects what it did. Every run has a deadline: a child
// that has not ended by then is killed and the run says so.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace faults {

enum class standard_output {
  captured,       // a pipe read to its end
  device_full,    // /dev/full: every write fails with ENOSPC
  closed,         // no descriptor 1 at all
  reader_leaves,  // a pipe whose reader takes `reader_takes` bytes and closes its end
};

struct child_setup {
  std::string input;  // standard input, from a file holding these bytes
  standard_output output = standard_output::captured;
  std::size_t reader_takes = 0;
  // Set in the child's environment; LC_ALL=C, and no VAPTAB_PRINTER or
  // COMSPEC unless given here.
  std::vector<std::pair<std::string, std::string>> environment;
  std::chrono::seconds deadline{60};
};

struct child_result {
  bool timed_out = false;
  bool exited = false;  // ended by exit, not by a signal
  int status = -1;      // exit status when exited
  int signal = 0;       // the signal that ended it otherwise
  std::string out;      // what standard output received (captured, or what the reader took)
  std::string err;
  std::chrono::milliseconds took{0};
};

child_result run_program(const child_setup& setup);

// A directory of its own for one test, removed with everything in it.
class scratch_directory {
 public:
  scratch_directory();
  ~scratch_directory();
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;
  const std::string& path() const noexcept { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);

// How a run ended, for failure messages.
std::string describe(const child_result& r);

}  // namespace faults
