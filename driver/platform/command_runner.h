// Starting other programs: the pause's command and the printer command.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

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

// The pause's command line: COMSPEC names a DOS-style interpreter, which runs
// the line given after "/c"; without it, or when it cannot be started, the
// POSIX shell runs the line. The typed line is one argument:
// running it is the point of the pause. Waits for it; its result is ignored.
void run_command_line(std::string_view line);

}  // namespace vaptab
