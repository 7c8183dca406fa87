// SPDX-License-Identifier: MIT
// The system platform: the standard streams, with the printer and the pause's
// command handed to their own parts.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/command_runner.h"
#include "platform/descriptors.h"
#include "platform/platform.h"
#include "platform/printers.h"
#include "platform/standard_streams.h"

namespace vaptab {
namespace {

class fd_output final : public output_device {
 public:
  // `name` says what the stream is to the user; empty for one whose failure
  // has nowhere left to be told.
  fd_output(int fd, const char* name) : fd_(fd), name_(name) {}
  int write(std::string_view bytes) override { return write_all(fd_, bytes); }
  std::string describe_failure(int error) const override {
    if (*name_ == '\0') return {};
    return std::string(name_) + ": " + std::strerror(error);
  }

 private:
  int fd_;
  const char* name_;
};

class fd_input final : public input_device {
 public:
  explicit fd_input(int fd) : fd_(fd) {}
  long read(char* buffer, std::size_t size, int* error) override { return read_some(fd_, buffer, size, error); }
  // Only a seekable file can take bytes back; a pipe or terminal keeps them
  // with the program.
  bool give_back(std::size_t count) override {
    return count == 0 || ::lseek(fd_, -static_cast<off_t>(count), SEEK_CUR) >= 0;
  }

 private:
  int fd_;
};

class system_platform_impl final : public platform {
 public:
  output_device& screen() override { return screen_; }
  output_device& error_stream() override { return error_; }
  input_device& keyboard() override { return keyboard_; }
  bool interactive() override { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }
  bool keyboard_is_terminal() override { return ::isatty(STDIN_FILENO); }
  bool screen_is_terminal() override { return ::isatty(STDOUT_FILENO); }
  std::unique_ptr<output_device> open_printer() override { return open_system_printer(); }
  void run_command(std::string_view command) override {
    run_command_line(command, std::getenv("COMSPEC"), "/bin/sh", error_);
  }
  [[noreturn]] void terminate(int status) override { std::_Exit(status); }

 private:
  fd_output screen_{STDOUT_FILENO, "standard output"};
  fd_output error_{STDERR_FILENO, ""};
  fd_input keyboard_{STDIN_FILENO};
};

}  // namespace

void open_missing_standard_streams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number: this one, since those below it are open now.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

platform& system_platform() {
  static system_platform_impl instance;
  return instance;
}

}  // namespace vaptab
