// SPDX-License-Identifier: MIT
#include "platform/command_runner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "platform/signals.h"

// Starts programs with posix_spawn, waits for them and puts their failures into words.
// run_command_line() builds an argument list, has start_process() run it, and passes the process
// id to process_ended(), which collects the wait status. A start that fails is reported as an
// errno value, and the process id may be used only after a result of 0. how_it_failed() reads a
// wait status of the kind process_ended() stores.
extern char** environ;

namespace vaptab {
namespace {

// Owns the spawn settings for one start.
class spawn_settings {
 public:
  // Both objects must be initialised before start_process() fills them; the destructor releases
  // them on its early returns too.
  spawn_settings() {
    ::posix_spawnattr_init(&attributes_);
    ::posix_spawn_file_actions_init(&actions_);
  }
  ~spawn_settings() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  spawn_settings(const spawn_settings&) = delete;
  spawn_settings& operator=(const spawn_settings&) = delete;

  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

int start_process(std::span<const std::string> argv, bool search_path, int standard_input, pid_t* pid) {
  if (argv.empty()) return EINVAL;
  // These pointers lead into the caller's strings, which must stay unchanged until the spawn call
  // returns.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  spawn_settings s;
  // An ignored signal stays ignored across exec, so the new program would inherit that without
  // this reset. The set takes effect only with the flag set below.
  const sigset_t defaults = signals_ignored_by_program();
  if (const int e = ::posix_spawnattr_setsigdefault(&s.attributes_, &defaults); e != 0) return e;
  if (const int e = ::posix_spawnattr_setflags(&s.attributes_, POSIX_SPAWN_SETSIGDEF); e != 0) return e;
  if (standard_input >= 0) {
    if (const int e = ::posix_spawn_file_actions_adddup2(&s.actions_, standard_input, STDIN_FILENO); e != 0) return e;
  }
  // The error of a program that cannot be run comes back from the call
  // itself, and the process that tried it has been waited for.
  auto spawn = search_path ? ::posix_spawnp : ::posix_spawn;
  return spawn(pid, args[0], &s.actions_, &s.attributes_, args.data(), environ);
}

bool process_ended(pid_t pid, bool wait, int* status) {
  for (;;) {
    // With WNOHANG a child that is still running gives 0, which falls through to the false below.
    const pid_t r = ::waitpid(pid, status, wait ? 0 : WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      *status = 0;
      return true;
    }
    return false;
  }
}

std::string how_it_failed(const std::string& name, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return name + " ended with exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return name + " was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
  return {};
}

std::vector<std::string> spooler_command(const std::string& title) {
  std::vector<std::string> argv{"lp", "-s"};
  // The title is an argument of its own, so blanks and quotes in it need no escaping.
  if (!title.empty()) argv.insert(argv.end(), {"-t", title});
  return argv;
}

std::string command_too_long_message(std::size_t length) {
  return "vaptab: pause: command not run: the line of " + std::to_string(length) +
         " bytes is longer than the system can pass\n";
}

void run_command_line(std::string_view line, const char* comspec, const std::string& shell, output_device& messages) {
  // Arguments are passed as C strings, so a NUL would cut the line and run only its first part.
  if (line.find('\0') != std::string_view::npos) {
    (void)messages.write("vaptab: pause: command not run: the line holds a NUL byte\n");
    return;
  }
  const std::string text(line);
  pid_t pid = -1;
  // -1 means not tried yet. It is neither 0 nor E2BIG, so without a COMSPEC the shell's branch is
  // taken.
  int started = -1;
  if (comspec != nullptr && *comspec != '\0') {
    const std::string interpreter[] = {comspec, "/c", text};
    started = start_process(interpreter, false, -1, &pid);
    // E2BIG also skips the shell below, leaving the one message about the length.
    if (started != 0 && started != E2BIG) {
      (void)messages.write("vaptab: pause: cannot start COMSPEC '" + std::string(comspec) +
                           "': " + std::strerror(started) + "; the line goes to " + shell + "\n");
    }
  }
  if (started != 0 && started != E2BIG) {
    const std::string fallback[] = {shell, "-c", text};
    started = start_process(fallback, false, -1, &pid);
    if (started != 0 && started != E2BIG) {
      (void)messages.write("vaptab: pause: command not run: cannot start " + shell + ": " + std::strerror(started) +
                           "\n");
    }
  }
  if (started == E2BIG) (void)messages.write(command_too_long_message(line.size()));
  if (started != 0) return;
  int status = 0;
  (void)process_ended(pid, true, &status);
}

}  // namespace vaptab
