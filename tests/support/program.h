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

// A copy of the built program, and of its drawing library where it has one,
// in `dir` laid out as an installation (bin/vaptab, lib/vaptab/), every
// folder open to all: for a test that runs the program as another user
// (nobody), who may not reach the build tree (a clone under /root).
inline std::string program_for_another_user(const scratch_dir& dir) {
  namespace fs = std::filesystem;
  const fs::path program = fs::canonical(VAPTAB_PROGRAM);
  const fs::path root = dir.path();
  const auto open_to_all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
  fs::create_directories(root / "bin");
  fs::create_directories(root / "lib" / "vaptab");
  for (const fs::path& folder : {root, root / "bin", root / "lib", root / "lib" / "vaptab"}) {
    fs::permissions(folder, open_to_all);
  }
  fs::copy_file(program, root / "bin" / "vaptab", fs::copy_options::overwrite_existing);
  fs::permissions(root / "bin" / "vaptab", open_to_all);
  for (const fs::path& library : {program.parent_path() / "libvaptab-drawing.so",
                                  program.parent_path().parent_path() / "lib" / "vaptab" / "libvaptab-drawing.so"}) {
    if (!fs::exists(library)) continue;
    fs::copy_file(library, root / "lib" / "vaptab" / "libvaptab-drawing.so", fs::copy_options::overwrite_existing);
    fs::permissions(root / "lib" / "vaptab" / "libvaptab-drawing.so", open_to_all);
    break;
  }
  return (root / "bin" / "vaptab").string();
}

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
