// POSIX platform: standard streams, the printer destinations and the pause's
// command interpreter.
#include "platform/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "pages/pdf_printer.h"

namespace vaptab {
namespace {

// Writes every byte: a short write is normal on pipes and terminals, so the
// rest of the record follows instead of being dropped.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 ? errno : EIO;  // nothing transferred
    }
  }
  return 0;
}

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
  long read(char* buffer, std::size_t size, int* error) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno == EINTR) continue;
      *error = errno;
      return -1;
    }
  }
  // Only a seekable file can take bytes back; a pipe or terminal keeps them
  // with the program.
  bool give_back(std::size_t count) override {
    return count == 0 || ::lseek(fd_, -static_cast<off_t>(count), SEEK_CUR) >= 0;
  }

 private:
  int fd_;
};

// A file, created or truncated when the first record is written.
class file_printer final : public output_device {
 public:
  explicit file_printer(std::string path) : path_(std::move(path)) {}
  ~file_printer() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int write(std::string_view bytes) override {
    if (fd_ < 0) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd_ < 0) return errno;
    }
    return write_all(fd_, bytes);
  }
  int close() override {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

void restore_child_signals() {
  ::signal(SIGPIPE, SIG_DFL);  // the program ignores it; its commands must not inherit that
}

// A command that receives the printer's bytes on its standard input, started
// when the first record is written.
//
// The program keeps the pipe's read end open itself. A command that exits
// without reading everything then leaves bytes in the pipe, which the close
// finds and reports, instead of the table vanishing with a success status;
// and a full pipe with a dead command is found while waiting to write.
class command_printer final : public output_device {
 public:
  explicit command_printer(std::vector<std::string> argv) : argv_(std::move(argv)) {}
  ~command_printer() override { close(); }

  int write(std::string_view bytes) override {
    if (failed_ != 0) return failed_;
    if (pid_ < 0) {
      if (const int e = start(); e != 0) return failed_ = e;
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
        if (::poll(&p, 1, 100) == 0 && reap(false)) return failed_ = EPIPE;  // nobody left to read
        continue;
      }
      return failed_ = (n < 0 ? errno : EIO);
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
    const bool ok = WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    return (unread > 0 || !ok) ? EIO : 0;
  }

 private:
  int start() {
    int data[2];
    int exec_status[2];
    if (::pipe2(data, O_CLOEXEC) != 0) return errno;
    if (::pipe2(exec_status, O_CLOEXEC) != 0) {
      const int e = errno;
      ::close(data[0]);
      ::close(data[1]);
      return e;
    }
    std::vector<char*> args;
    for (auto& a : argv_) args.push_back(a.data());
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
      const int e = errno;
      for (int fd : {data[0], data[1], exec_status[0], exec_status[1]}) ::close(fd);
      return e;
    }
    if (pid == 0) {
      restore_child_signals();
      ::dup2(data[0], STDIN_FILENO);
      ::execvp(args[0], args.data());
      const int e = errno;
      (void)!::write(exec_status[1], &e, sizeof e);
      ::_exit(127);
    }
    ::close(exec_status[1]);
    int exec_errno = 0;
    ssize_t got;
    while ((got = ::read(exec_status[0], &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
    }
    ::close(exec_status[0]);
    pid_ = pid;
    read_fd_ = data[0];
    write_fd_ = data[1];
    ::fcntl(write_fd_, F_SETFL, ::fcntl(write_fd_, F_GETFL) | O_NONBLOCK);
    if (got == static_cast<ssize_t>(sizeof exec_errno)) {  // the command could not be started
      reap(true);
      return exec_errno != 0 ? exec_errno : ENOENT;
    }
    return 0;
  }

  // True when the command has ended (its status is then in status_).
  bool reap(bool wait) {
    if (reaped_) return true;
    for (;;) {
      const pid_t r = ::waitpid(pid_, &status_, wait ? 0 : WNOHANG);
      if (r == pid_) return reaped_ = true;
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return reaped_ = true;
      return false;
    }
  }

  std::vector<std::string> argv_;
  pid_t pid_ = -1;
  int read_fd_ = -1;
  int write_fd_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  int failed_ = 0;
};

class system_platform_impl final : public platform {
 public:
  system_platform_impl() {
    // A closed pipe must show as a failed write, not end the program unseen.
    ::signal(SIGPIPE, SIG_IGN);
  }
  output_device& screen() override { return screen_; }
  output_device& error_stream() override { return error_; }
  input_device& keyboard() override { return keyboard_; }
  bool interactive() override { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }
  bool keyboard_is_terminal() override { return ::isatty(STDIN_FILENO); }
  bool screen_is_terminal() override { return ::isatty(STDOUT_FILENO); }

  std::unique_ptr<output_device> open_printer() override {
    const char* setting = std::getenv("VAPTAB_PRINTER");
    // Pages for a printer of today; the raw stream for a line printer.
    if (auto pages = pages::open_page_destination(setting)) return pages;
    if (setting == nullptr) return open_spooler_printer();
    const std::string_view s(setting);
    if (!s.empty() && s.front() == '|') return open_command_printer(std::string(s.substr(1)));
    return open_file_printer(std::string(s));
  }

  // COMSPEC names a DOS-style interpreter, which runs the line given after
  // "/c"; without it the POSIX shell runs the line. The typed line is one
  // argument: running it is the point of the pause.
  void run_command(std::string_view command) override {
    const std::string line(command);
    const char* comspec = std::getenv("COMSPEC");
    const pid_t pid = ::fork();
    if (pid < 0) return;
    if (pid == 0) {
      restore_child_signals();
      if (comspec != nullptr && *comspec != '\0') ::execl(comspec, comspec, "/c", line.c_str(), static_cast<char*>(nullptr));
      ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  [[noreturn]] void terminate(int status) override { std::_Exit(status); }

 private:
  fd_output screen_{STDOUT_FILENO};
  fd_output error_{STDERR_FILENO};
  fd_input keyboard_{STDIN_FILENO};
};

}  // namespace

std::unique_ptr<output_device> open_file_printer(std::string path) {
  return std::make_unique<file_printer>(std::move(path));
}
std::unique_ptr<output_device> open_command_printer(std::string shell_command) {
  return std::make_unique<command_printer>(std::vector<std::string>{"/bin/sh", "-c", std::move(shell_command)});
}
std::unique_ptr<output_device> open_spooler_printer() {
  return std::make_unique<command_printer>(std::vector<std::string>{"lp"});  // lp honours PRINTER and LPDEST
}

platform& system_platform() {
  static system_platform_impl instance;
  return instance;
}

}  // namespace vaptab
