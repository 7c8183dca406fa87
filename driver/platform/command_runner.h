// SPDX-License-Identifier: MIT
// Starting other programs: the pause's command and the printer command.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vaptab {

// Starts argv[0] with the arguments that follow it, searched on PATH when
// `search_path` (otherwise the name is taken as it is), in the program's
// environment, with `standard_input` as its standard input (-1: the
// program's own). The signals the program ignores are back at their defaults
// in the new process. Returns 0 with the process id in *pid, or the errno of
// why it could not be started (nothing is left running then).
int start_process(std::span<const std::string> argv, bool search_path, int standard_input, pid_t* pid);

// Whether the process has ended, waiting for it when `wait`; its wait status
// is then in *status. A process that can no longer be waited for counts as
// ended (with status 0).
bool process_ended(pid_t pid, bool wait, int* status);

// Why a process that ended with wait status `status` failed, naming it as
// `name` ("lp ended with exit status 1", "... was ended by signal 15
// (Terminated)"); empty where it exited with status 0.
std::string how_it_failed(const std::string& name, int status);

// The spooler's command for a job named `title` (lp -t; none when empty),
// quietly (-s): its "request id is ..." would land in the middle of the
// dialogue's screen, or in the table's own stream.
std::vector<std::string> spooler_command(const std::string& title);

class output_device;

// The pause's command line: `comspec` (COMSPEC; null or empty when unset)
// names a DOS-style interpreter, which runs the line given after "/c";
// without it, or when it cannot be started, `shell` runs it after "-c". The
// typed line is one argument: running it is the point of the pause. Waits
// for it; its result is ignored.
//
// A line is run whole or not at all: one that holds a NUL byte (which no
// argument can carry) or that is longer than the system passes is not run.
// Why not, and a COMSPEC that could not be started, are said on `messages`,
// one line each.
void run_command_line(std::string_view line, const char* comspec, const std::string& shell, output_device& messages);

// What is said of a pause line of `length` bytes that is too long to run.
std::string command_too_long_message(std::size_t length);

}  // namespace vaptab
