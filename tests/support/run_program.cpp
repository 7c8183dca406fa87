// SPDX-License-Identifier: MIT
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace vaptab_test {
namespace {

using clock_type = std::chrono::steady_clock;

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

std::vector<std::string> environment_of(const program_run& run) {
  std::vector<std::pair<std::string, std::string>> entries{
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
      {"LC_ALL", "C"},  // the screen then carries the program's own Shift-JIS bytes
  };
  // A sanitized program reports as the sanitized test that runs it does: with
  // the presets' settings an error aborts it rather than ending it with a
  // status of 1, which a test could take for one of the program's own.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) entries.emplace_back(name, value);
  }
  std::erase_if(entries, [&](const auto& e) {
    return std::find(run.unset_environment.begin(), run.unset_environment.end(), e.first) !=
           run.unset_environment.end();
  });
  for (const auto& [name, value] : run.environment) {
    bool replaced = false;
    for (auto& e : entries) {
      if (e.first == name) {
        e.second = value;
        replaced = true;
      }
    }
    if (!replaced) entries.emplace_back(name, value);
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : entries) result.push_back(name + "=" + value);
  return result;
}

// The terminal the program sees: lines edited and delivered one at a time by
// the line discipline, ^D ending the input of a line, and nothing added to
// either direction (no echo, no CR before LF on output).
termios quiet_terminal() {
  termios t{};
  t.c_iflag = 0;
  t.c_oflag = 0;
  t.c_cflag = CS8 | CREAD | CLOCAL;
  t.c_lflag = ICANON | ISIG;
  t.c_cc[VINTR] = 0x03;
  t.c_cc[VQUIT] = 0x1c;
  t.c_cc[VERASE] = 0x7f;
  t.c_cc[VKILL] = 0x15;
  t.c_cc[VEOF] = 0x04;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, B38400);
  ::cfsetospeed(&t, B38400);
  return t;
}

// The arguments or the environment as execve takes them, pointing into
// `strings`. Made before the fork: the child of a test with threads may only
// call what is safe after it.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void exec_child(char* const argv[], char* const envp[], int exec_status_fd) {
  ::signal(SIGPIPE, SIG_DFL);  // the test ignores it; the program must start as from a shell
  ::execve(argv[0], argv, envp);
  const int e = errno;
  (void)!::write(exec_status_fd, &e, sizeof e);
  ::_exit(127);
}

// In the child: the largest file it may write, when a limit is asked for.
void limit_file_size(long long bytes) {
  if (bytes < 0) return;
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Fills the pipe that `fd` writes to, so that the next write waits for its
// reader; the bytes it took.
std::size_t fill_pipe(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::size_t filled = 0;
  const std::string page(4096, '#');
  for (;;) {
    const ssize_t k = ::write(fd, page.data(), page.size());
    if (k > 0) {
      filled += static_cast<std::size_t>(k);
    } else if (k < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EAGAIN: full
    }
  }
  ::fcntl(fd, F_SETFL, flags);
  return filled;
}

// A regular file holding `bytes`, open for reading only; its name is already
// gone, so nothing is left behind. -1 (with errno) when it cannot be made.
int input_file_of(std::string_view bytes) {
  std::string path = (std::filesystem::temp_directory_path() / "vaptab-input-XXXXXX").string();
  const int writer = ::mkostemp(path.data(), O_CLOEXEC);
  if (writer < 0) return -1;
  int reader = -1;
  while (!bytes.empty()) {
    const ssize_t k = ::write(writer, bytes.data(), bytes.size());
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(k));
  }
  if (bytes.empty()) reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const int e = errno;
  ::unlink(path.c_str());
  ::close(writer);
  errno = e;
  return reader;
}

}  // namespace

std::string describe_end(const run_result& r) {
  if (!r.failure.empty()) return "not run: " + r.failure;
  const std::string after = " after " + std::to_string(r.took.count()) + " ms";
  if (r.timed_out && r.status >= 0) return "exit status " + std::to_string(r.status) + " as the timeout passed" + after;
  if (r.timed_out) return "killed at the timeout" + after;
  if (r.exited) return "exit status " + std::to_string(r.status) + after;
  return "ended by signal " + std::to_string(r.signal) + after;
}

run_result run_program(const std::string& program, const program_run& run) {
  ::signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end the test
  run_result result;

  int in[2] = {-1, -1};    // standard input (pipe mode)
  int out[2] = {-1, -1};   // standard output (pipe mode)
  int err[2] = {-1, -1};   // standard error
  int exec_status[2] = {-1, -1};
  int terminal_master = -1;
  int input_file = -1;   // standard input (file mode)
  int output_file = -1;  // standard output (output_path)
  auto fail = [&](const char* what) {
    result.failure = std::string(what) + ": " + std::strerror(errno);
    for (int* p : {in, out, err, exec_status}) {
      close_fd(p[0]);
      close_fd(p[1]);
    }
    close_fd(terminal_master);
    close_fd(input_file);
    close_fd(output_file);
    return result;
  };
  if (run.terminal && run.input_file) {
    errno = EINVAL;
    return fail("input file on a terminal");
  }
  if (::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(exec_status, O_CLOEXEC) != 0) return fail("pipe");
  if (run.error_held_until_reader_leaves && run.terminal) {
    errno = EINVAL;
    return fail("standard error held on a terminal");
  }
  const std::size_t error_filler = run.error_held_until_reader_leaves ? fill_pipe(err[1]) : 0;
  if (!run.output_path.empty()) {
    output_file = ::open(run.output_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (output_file < 0) return fail("open output");
  }
  if (run.input_file) {
    input_file = input_file_of(run.input);
    if (input_file < 0) return fail("input file");
  }
  std::vector<std::string> args{program};
  args.insert(args.end(), run.arguments.begin(), run.arguments.end());
  std::vector<std::string> env = environment_of(run);
  const std::vector<char*> argv = pointers_to(args);
  const std::vector<char*> envp = pointers_to(env);

  const auto started = clock_type::now();
  pid_t pid;
  if (run.terminal) {
    termios t = quiet_terminal();
    winsize ws{24, 80, 0, 0};
    pid = ::forkpty(&terminal_master, nullptr, &t, &ws);
    if (pid < 0) return fail("forkpty");
    if (pid == 0) {  // a session of its own, the terminal on 0, 1 and 2
      ::dup2(err[1], STDERR_FILENO);
      if (output_file >= 0) ::dup2(output_file, STDOUT_FILENO);
      limit_file_size(run.file_size_limit);
      exec_child(argv.data(), envp.data(), exec_status[1]);
    }
  } else {
    if (input_file < 0 && !run.input_closed && ::pipe2(in, O_CLOEXEC) != 0) return fail("pipe");
    if (output_file < 0 && !run.output_closed && ::pipe2(out, O_CLOEXEC) != 0) return fail("pipe");
    pid = ::fork();
    if (pid < 0) return fail("fork");
    if (pid == 0) {
      ::setpgid(0, 0);  // so that a timeout ends whatever the program started too
      if (run.input_closed) {
        ::close(STDIN_FILENO);
      } else {
        ::dup2(input_file >= 0 ? input_file : in[0], STDIN_FILENO);
      }
      if (run.output_closed) {
        ::close(STDOUT_FILENO);
      } else {
        ::dup2(output_file >= 0 ? output_file : out[1], STDOUT_FILENO);
      }
      if (run.error_closed) {
        ::close(STDERR_FILENO);
      } else {
        ::dup2(err[1], STDERR_FILENO);
      }
      limit_file_size(run.file_size_limit);
      exec_child(argv.data(), envp.data(), exec_status[1]);
    }
    ::setpgid(pid, pid);
  }
  close_fd(output_file);
  close_fd(input_file);
  close_fd(in[0]);
  close_fd(out[1]);
  close_fd(err[1]);
  close_fd(exec_status[1]);
  // The reader that leaves: at once, or after the bytes it takes (a pipe's
  // reader only; a terminal is read to its end).
  const std::size_t output_limit =
      run.terminal ? std::numeric_limits<std::size_t>::max() : run.output_unread ? 0 : run.output_reader_takes;
  if (output_limit == 0) close_fd(out[0]);

  int exec_errno = 0;
  ssize_t got;
  while ((got = ::read(exec_status[0], &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
  }
  close_fd(exec_status[0]);
  if (got == static_cast<ssize_t>(sizeof exec_errno)) {
    ::waitpid(pid, nullptr, 0);
    errno = exec_errno;
    return fail("exec");
  }

  // The input goes to the pipe or is typed on the terminal; output is read
  // from the pipe or the terminal's master side.
  int input_fd = run.terminal ? terminal_master : in[1];
  int output_fd = run.terminal ? terminal_master : out[0];
  int error_fd = err[0];
  if (input_fd >= 0) set_nonblocking(input_fd);
  if (output_fd >= 0) set_nonblocking(output_fd);
  set_nonblocking(error_fd);
  std::string_view pending = run.input_file || run.input_closed ? std::string_view() : std::string_view(run.input);
  if (!run.terminal && pending.empty()) close_fd(in[1]);
  bool input_open = !pending.empty();
  bool output_open = output_fd >= 0;
  bool error_open = true;
  bool reaped = false;
  int wait_status = 0;
  auto deadline = started + run.timeout;

  while (output_open || error_open || !reaped) {
    if (!reaped) {
      const pid_t r = ::waitpid(pid, &wait_status, WNOHANG);
      if (r == pid) {
        reaped = true;
        // A child that ended in time may still have its last bytes in the
        // pipes: they are read before its streams count as held open.
        if (clock_type::now() < deadline + std::chrono::milliseconds(20)) {
          deadline = std::max(deadline, clock_type::now() + std::chrono::seconds(1));
        }
      }
    }
    const auto now = clock_type::now();
    if (now >= deadline) {
      result.timed_out = true;
      ::kill(-pid, SIGKILL);
      if (!reaped) ::waitpid(pid, &wait_status, 0);
      reaped = true;
      break;
    }
    pollfd fds[3];
    nfds_t n = 0;
    int input_slot = -1, output_slot = -1, error_slot = -1;
    if (output_open) {
      output_slot = static_cast<int>(n);
      fds[n++] = {output_fd, static_cast<short>(POLLIN | (run.terminal && input_open ? POLLOUT : 0)), 0};
      if (run.terminal && input_open) input_slot = output_slot;
    }
    if (error_open && !(run.error_held_until_reader_leaves && output_open)) {
      error_slot = static_cast<int>(n);
      fds[n++] = {error_fd, POLLIN, 0};
    }
    if (!run.terminal && input_open) {
      input_slot = static_cast<int>(n);
      fds[n++] = {input_fd, POLLOUT, 0};
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // While the child runs, look at it now and then: its streams may stay open
    // in a process it started.
    const int wait_ms = static_cast<int>(reaped ? left : std::min<long long>(left, 10));
    if (n == 0) {  // only the child's end to wait for
      if (reaped) break;
      ::poll(nullptr, 0, wait_ms);
      continue;
    }
    if (::poll(fds, n, wait_ms) < 0 && errno != EINTR) break;

    // Reads what is there, up to `limit` bytes in all; past that, or at the
    // end, the stream is done.
    auto drain = [&](int slot, int fd, std::string& into, bool& open, std::size_t limit) {
      if (slot < 0 || (fds[slot].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
      char buffer[65536];
      while (into.size() < limit) {
        const ssize_t k = ::read(fd, buffer, std::min(sizeof buffer, limit - into.size()));
        if (k > 0) {
          into.append(buffer, static_cast<std::size_t>(k));
          continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && errno == EAGAIN) return;
        open = false;  // end of file; EIO on a terminal whose other side has closed
        return;
      }
      open = false;
    };
    drain(output_slot, output_fd, result.out, output_open, output_limit);
    if (!output_open && !run.terminal) close_fd(out[0]);  // the program's next write finds no reader
    drain(error_slot, error_fd, result.err, error_open, std::numeric_limits<std::size_t>::max());

    if (input_open && input_slot >= 0 && (fds[input_slot].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t k = ::write(input_fd, pending.data(), pending.size());
      if (k > 0) {
        pending.remove_prefix(static_cast<std::size_t>(k));
      } else if (k < 0 && errno != EAGAIN && errno != EINTR) {
        pending = {};  // the child no longer reads
      }
      if (pending.empty()) {
        input_open = false;
        if (!run.terminal) close_fd(in[1]);
      }
    }
    if (run.terminal && !output_open) input_open = false;
  }

  close_fd(in[1]);
  close_fd(out[0]);
  close_fd(err[0]);
  close_fd(terminal_master);
  result.err.erase(0, std::min(error_filler, result.err.size()));
  result.took = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - started);
  // A child that exited but left its streams open in what it started has not
  // ended in time either.
  if (WIFEXITED(wait_status)) {
    result.exited = !result.timed_out;
    result.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    result.signal = WTERMSIG(wait_status);
  }
  return result;
}

}  // namespace vaptab_test
