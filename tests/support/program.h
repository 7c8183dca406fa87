// SPDX-License-Identifier: MIT
// The built program and the scratch files of a test that runs it.
#pragma once

#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <utility>
#include <string_view>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include <fcntl.h>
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
// laid out as an installation (bin/vaptab, lib/vaptab/) in a folder open to
// all, with the sanitizers' settings whose suppression files it copies
// beside it: for a test that runs the program as another user (nobody), who
// may reach neither the build tree nor the sources (a clone under /root).
struct another_users_program {
  std::string path;
  std::vector<std::pair<std::string, std::string>> environment;  // for program_run::environment
};

inline another_users_program program_for_another_user(const scratch_dir& dir) {
  namespace fs = std::filesystem;
  const fs::path program = fs::canonical(VAPTAB_PROGRAM);
  const fs::path root = dir.path();
  const auto open_to_all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
  const auto copy_open = [&](const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, open_to_all);
  };
  fs::create_directories(root / "bin");
  fs::create_directories(root / "lib" / "vaptab");
  for (const fs::path& folder : {root, root / "bin", root / "lib", root / "lib" / "vaptab"}) {
    fs::permissions(folder, open_to_all);
  }
  another_users_program copy{(root / "bin" / "vaptab").string(), {}};
  copy_open(program, copy.path);
  for (const fs::path& library : {program.parent_path() / "libvaptab-drawing.so",
                                  program.parent_path().parent_path() / "lib" / "vaptab" / "libvaptab-drawing.so"}) {
    if (!fs::exists(library)) continue;
    copy_open(library, root / "lib" / "vaptab" / "libvaptab-drawing.so");
    break;
  }
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    std::string options = value;
    constexpr std::string_view key = "suppressions=";
    for (std::size_t at = options.find(key); at != std::string::npos; at = options.find(key, at + 1)) {
      if (at != 0 && options[at - 1] != ':') continue;
      const std::size_t from = at + key.size();
      const std::size_t end = std::min(options.find(':', from), options.size());
      const fs::path file = options.substr(from, end - from);
      if (!fs::exists(file)) continue;
      const fs::path readable = root / (std::string(name) + ".supp");
      copy_open(file, readable);
      options.replace(from, end - from, readable.string());
    }
    copy.environment.emplace_back(name, options);
  }
  return copy;
}

// The lines of a stream whose lines end in CR LF; a last line without its
// end is marked "<unterminated>".
inline std::vector<std::string> crlf_lines(const std::string& s) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t end = s.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(s.substr(at) + "<unterminated>");
      break;
    }
    lines.push_back(s.substr(at, end - at));
    at = end + 2;
  }
  return lines;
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

// A FIFO read on a thread of its own, from its open to its end, `step`
// bytes a read. take() ends it and returns what it read. A reader still
// waiting in its open, because no writer came (a run that failed before its
// open), is let go by an open for writing of take()'s own, so that such a
// run cannot leave the test waiting for ever.
class fifo_reader {
 public:
  explicit fifo_reader(std::string path, std::size_t step = 4096)
      : path_(std::move(path)), thread_([this, step] {
          const int fd = ::open(path_.c_str(), O_RDONLY);
          if (fd >= 0) {
            std::string buffer(step, '\0');
            ssize_t n;
            while ((n = ::read(fd, buffer.data(), step)) > 0) bytes_.append(buffer.data(), static_cast<std::size_t>(n));
            ::close(fd);
          }
          done_ = true;
        }) {}
  fifo_reader(const fifo_reader&) = delete;
  fifo_reader& operator=(const fifo_reader&) = delete;
  ~fifo_reader() { take(); }

  std::string take() {
    while (thread_.joinable() && !done_) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  std::string path_;
  std::string bytes_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace vaptab_test
