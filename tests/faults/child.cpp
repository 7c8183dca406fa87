/*
 * Forks and execs the program under test, then polls it from a single thread. The input is written
 * to a scratch file and the pipes, environment and argument arrays are built before the fork, so
 * the child only rearranges descriptors and execs. The parent then loops: drain both pipes, try to
 * reap, check the deadline, sleep briefly in poll. The loop's state is the two read descriptors,
 * set to -1 once closed, and the reaped flag. The scratch directory lives until the function
 * returns, so the input file outlasts the child's open.
 */
#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <stdexcept>

extern char** environ;

namespace faults {
namespace {

using clock_type = std::chrono::steady_clock;

// Reads errno, so it has to be called straight after the failing call.
[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

bool drops_variable(const char* entry) {
  // These are prefixes: "LC_" has no equals sign and drops the whole family, while "LANG=" matches
  // that one name and leaves LANGUAGE to its own entry.
  for (const char* name : {"LC_", "LANG=", "LANGUAGE=", "VAPTAB_PRINTER=", "COMSPEC="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
  }
  return false;
}

std::vector<std::string> child_environment(const child_setup& setup) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!drops_variable(*e)) env.emplace_back(*e);
  }
  env.emplace_back("LC_ALL=C");
  for (const auto& [name, value] : setup.environment) env.push_back(name + "=" + value);
  return env;
}

// Reads what is there without blocking; false once the writer has gone.
bool drain(int fd, std::string& into, std::size_t limit = SIZE_MAX) {
  char buffer[65536];
  while (into.size() < limit) {
    // Capping the request keeps the result from passing the limit: with a limit of 100 and 40
    // bytes held, at most 60 are asked for.
    const std::size_t want = std::min(sizeof buffer, limit - into.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // An empty pipe gives EAGAIN only because run_program made the descriptor non-blocking;
    // otherwise the read would wait and the deadline would go unchecked.
    if (n < 0 && errno == EAGAIN) return true;
    return false;  // end of file, or an error: nothing more will come
  }
  return true;
}

}  // namespace

child_result run_program(const child_setup& setup) {
  scratch_directory dir;
  const std::string input_path = dir.file("input");
  {
    const int fd = ::open(input_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("open");
    std::string_view rest = setup.input;
    while (!rest.empty()) {
      const ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fail("write");
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
  }

  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  const bool piped_output =
      setup.output == standard_output::captured || setup.output == standard_output::reader_leaves;
  if (piped_output && ::pipe2(out_pipe, O_CLOEXEC) != 0) fail("pipe");
  // Close-on-exec keeps the original pipe ends out of the program. The copies dup2 makes on
  // descriptors 1 and 2 lack the flag and survive.
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) fail("pipe");

  const std::vector<std::string> env_strings = child_environment(setup);
  // These pointers refer into env_strings, which must stay alive and unchanged until the exec.
  std::vector<char*> envp;
  for (const auto& s : env_strings) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);
  const std::string program = VAPTAB_PROGRAM;
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  const auto started = clock_type::now();
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  // An ignored SIGPIPE would be inherited through exec, so the default is restored. Failures here
  // leave by _exit, which runs no destructors; the child's copy of dir would otherwise delete the
  // parent's directory.
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    const int in = ::open(input_path.c_str(), O_RDONLY);
    if (in < 0 || ::dup2(in, STDIN_FILENO) < 0) ::_exit(125);
    ::close(in);
    switch (setup.output) {
      case standard_output::captured:
      case standard_output::reader_leaves:
        if (::dup2(out_pipe[1], STDOUT_FILENO) < 0) ::_exit(125);
        break;
      case standard_output::device_full: {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0) ::_exit(125);
        ::close(full);
        break;
      }
      case standard_output::closed:
        ::close(STDOUT_FILENO);
        break;
    }
    if (::dup2(err_pipe[1], STDERR_FILENO) < 0) ::_exit(125);
    ::execve(argv[0], argv, envp.data());
    ::_exit(126);
  }

  // While the parent held a write end, drain would never see end of file.
  if (piped_output) ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  int out_fd = piped_output ? out_pipe[0] : -1;
  int err_fd = err_pipe[0];
  for (int fd : {out_fd, err_fd}) {
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }

  child_result r;
  const auto deadline = started + setup.deadline;
  // With reader_takes at 0 the limit is met before any read, and the first pass closes the pipe.
  const std::size_t out_limit = setup.output == standard_output::reader_leaves ? setup.reader_takes : SIZE_MAX;
  int wait_status = 0;
  bool reaped = false;
  for (;;) {
    if (out_fd >= 0 && (!drain(out_fd, r.out, out_limit) || r.out.size() >= out_limit)) {
      ::close(out_fd);  // the reader leaves, or the writer has gone
      out_fd = -1;
    }
    if (err_fd >= 0 && !drain(err_fd, r.err)) {
      ::close(err_fd);
      err_fd = -1;
    }
    if (!reaped) {
      const pid_t w = ::waitpid(pid, &wait_status, WNOHANG);
      if (w == pid) reaped = true;
    }
    // An exited child may leave unread bytes in a pipe, and a descendant may still hold one open,
    // so exit alone does not end the loop.
    if (reaped && out_fd < 0 && err_fd < 0) break;
    if (clock_type::now() >= deadline) {
      // A reaped pid may already belong to another process, so it must not be signalled.
      if (!reaped) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &wait_status, 0);
        reaped = true;
      }
      r.timed_out = true;
      break;
    }
    pollfd fds[2];
    // Poll does not report the child's exit, hence the 10 ms limit. With both pipes closed n is 0
    // and the call is just a sleep.
    nfds_t n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    ::poll(fds, n, 10);
  }
  for (int fd : {out_fd, err_fd}) {
    if (fd >= 0) ::close(fd);
  }
  r.took = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - started);
  if (WIFEXITED(wait_status)) {
    r.exited = true;
    r.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    r.signal = WTERMSIG(wait_status);
  }
  return r;
}

scratch_directory::scratch_directory() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string. An
  // empty TMPDIR counts as unset.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vaptab-faults-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  path_ = pattern;
}

scratch_directory::~scratch_directory() {
  // The error_code overload reports failure without throwing a filesystem error out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened gives the same empty result as an empty one.
  if (fd < 0) return bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(fd);
  return bytes;
}

std::string describe(const child_result& r) {
  std::string s;
  if (r.timed_out) s += "timed out and was killed; ";
  if (r.exited) s += "exit status " + std::to_string(r.status);
  else s += "ended by signal " + std::to_string(r.signal);
  s += " after " + std::to_string(r.took.count()) + " ms; " + std::to_string(r.out.size()) + " bytes out; stderr: \"";
  for (char c : r.err.substr(0, 300)) {
    if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else s += c;
  }
  return s + "\"";
}

}  // namespace faults
