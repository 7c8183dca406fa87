// The built program and the scratch files of a test that runs it.
#pragma once

#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "run_program.h"

namespace vaptab_test {

inline run_result vaptab(const program_run& run) { return run_program(VAPTAB_PROGRAM, run); }

// A directory of its own for one test, removed with everything in it.
class scratch_dir {
 public:
  scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaptab-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
  }
  ~scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole content of a file; empty when there is none.
inline std::string file_bytes(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

inline bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

// A run with the printer set to a file of its own (VAPTAB_PRINTER, added to
// the run's environment): how it ended, and every byte the printer got.
struct printed_run {
  run_result got;
  std::string printer;
};
inline printed_run vaptab_printing(program_run run) {
  const scratch_dir dir;
  run.environment.emplace_back("VAPTAB_PRINTER", dir.file("printer"));
  printed_run p{vaptab(run), {}};
  p.printer = file_bytes(dir.file("printer"));
  return p;
}

}  // namespace vaptab_test
