// SPDX-License-Identifier: MIT
#include "platform/printers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/command_runner.h"
#include "platform/descriptors.h"

namespace vaptab {
namespace {

// A file, created or truncated when the first record is written.
//
// A FIFO that nobody reads would hold the open forever: it is opened
// without waiting (which fails at once with ENXIO when there is no reader)
// and then written to as any file, waiting for the reader to take the bytes.
class file_printer final : public output_device {
 public:
  explicit file_printer(std::string path) : path_(std::move(path)) {}
  ~file_printer() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int write(std::string_view bytes) override {
    if (fd_ < 0) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
      if (fd_ < 0) {
        const int e = errno;
        struct stat st {};
        unread_fifo_ = e == ENXIO && ::stat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
        return e;
      }
      if (::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int e = errno;
        ::close(fd_);
        fd_ = -1;
        return e;
      }
    }
    return write_all(fd_, bytes);
  }
  int close() override {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }
  std::string describe_failure(int error) const override {
    if (unread_fifo_) return "printer: " + path_ + ": a FIFO that no process is reading";
    return "printer: " + path_ + ": " + std::strerror(error);
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool unread_fifo_ = false;
};

// A command that receives the printer's bytes on its standard input, started
// when the first record is written.
//
// The program keeps the pipe's read end open itself. A command that exits
// without reading everything then leaves bytes in the pipe, which the close
// finds and reports, instead of the table vanishing with a success status;
// and a full pipe with a dead command is found while waiting to write.
class command_printer final : public output_device {
 public:
  // `name` is the command as the user knows it, for the words of a failure.
  command_printer(std::vector<std::string> argv, bool search_path, std::string name)
      : argv_(std::move(argv)), search_path_(search_path), name_(std::move(name)) {}
  ~command_printer() override { close(); }

  int write(std::string_view bytes) override {
    if (failed_ != 0) return failed_;
    if (pid_ < 0) {
      if (const int e = start(); e != 0) {
        cause_ = "cannot run " + name_ + ": " + std::strerror(e);
        return failed_ = e;
      }
    }
    while (!bytes.empty()) {
      const ssize_t n = ::write(write_fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        pollfd p{write_fd_, POLLOUT, 0};
        if (::poll(&p, 1, 100) == 0 && reap(false)) {  // nobody left to read
          cause_ = name_ + " ended before taking the whole table";
          return failed_ = EPIPE;
        }
        continue;
      }
      failed_ = n < 0 ? errno : EIO;
      cause_ = name_ + ": " + std::strerror(failed_);
      return failed_;
    }
    return 0;
  }

  int close() override {
    if (pid_ < 0) return failed_;
    ::close(write_fd_);
    reap(true);
    int unread = 0;
    ::ioctl(read_fd_, FIONREAD, &unread);
    ::close(read_fd_);
    pid_ = -1;
    if (failed_ != 0) return failed_;
    cause_ = how_it_failed(name_, status_);
    if (cause_.empty() && unread > 0) cause_ = name_ + " ended before taking the whole table";
    if (cause_.empty()) return 0;
    return failed_ = EIO;
  }

  std::string describe_failure(int) const override { return cause_.empty() ? std::string() : "printer: " + cause_; }

 private:
  int start() {
    int data[2];
    if (::pipe2(data, O_CLOEXEC) != 0) return errno;
    pid_t pid = -1;
    if (const int e = start_process(argv_, search_path_, data[0], &pid); e != 0) {
      ::close(data[0]);
      ::close(data[1]);
      return e;
    }
    pid_ = pid;
    read_fd_ = data[0];
    write_fd_ = data[1];
    ::fcntl(write_fd_, F_SETFL, ::fcntl(write_fd_, F_GETFL) | O_NONBLOCK);
    return 0;
  }

  // True when the command has ended (its status is then in status_).
  bool reap(bool wait) {
    if (!reaped_) reaped_ = process_ended(pid_, wait, &status_);
    return reaped_;
  }

  std::vector<std::string> argv_;
  bool search_path_;
  std::string name_;
  std::string cause_;  // what the last failure was, in the user's words
  pid_t pid_ = -1;
  int read_fd_ = -1;
  int write_fd_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  int failed_ = 0;
};

}  // namespace

std::unique_ptr<output_device> open_file_printer(std::string path) {
  return std::make_unique<file_printer>(std::move(path));
}
std::unique_ptr<output_device> open_command_printer(std::string shell_command) {
  std::string name = "the printer command '" + shell_command + "'";
  return std::make_unique<command_printer>(std::vector<std::string>{"/bin/sh", "-c", std::move(shell_command)}, false,
                                           std::move(name));
}
std::unique_ptr<output_device> open_spooler_printer(const std::string& title) {
  return std::make_unique<command_printer>(spooler_command(title), true, "lp");
}

const char* printer_setting() {
  // Set but empty is taken as not set: `VAPTAB_PRINTER= vaptab` reaches the spooler.
  const char* setting = std::getenv("VAPTAB_PRINTER");
  return setting != nullptr && *setting != '\0' ? setting : nullptr;
}

std::unique_ptr<output_device> open_system_printer() {
  const char* setting = printer_setting();
  if (setting == nullptr) return open_spooler_printer();
  const std::string_view s(setting);
  if (!s.empty() && s.front() == '|') return open_command_printer(std::string(s.substr(1)));
  return open_file_printer(std::string(s));
}

}  // namespace vaptab
