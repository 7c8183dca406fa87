// The system platform: the standard streams, with the printer and the pause's
// command handed to their own parts.
#include <unistd.h>

#include <cstdlib>

#include "platform/command_runner.h"
#include "platform/descriptors.h"
#include "platform/platform.h"
#include "platform/printers.h"

namespace vaptab {
namespace {

class fd_output final : public output_device {
 public:
  explicit fd_output(int fd) : fd_(fd) {}
  int write(std::string_view bytes) override { return write_all(fd_, bytes); }

 private:
  int fd_;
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
  std::unique_ptr<output_device> open_printer() override { return open_system_printer(); }
  void run_command(std::string_view command) override { run_command_line(command); }
  [[noreturn]] void terminate(int status) override { std::_Exit(status); }

 private:
  fd_output screen_{STDOUT_FILENO};
  fd_output error_{STDERR_FILENO};
  fd_input keyboard_{STDIN_FILENO};
};

}  // namespace

platform& system_platform() {
  static system_platform_impl instance;
  return instance;
}

}  // namespace vaptab
