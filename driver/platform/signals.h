// SPDX-License-Identifier: MIT
// The program's signal policy, set once at the start by main.
#pragma once

#include <signal.h>

#include <string>

namespace vaptab {

// Ignores the signals that would end the program unseen on a failed write, so
// that the write fails instead and its report is written.
void set_signal_policy();

// The signals that policy ignores: a process the program starts gets their
// default dispositions back, as it would from a shell.
sigset_t signals_ignored_by_program();

// A temporary file that must not outlive the run: should SIGHUP, SIGINT or
// SIGTERM end the program while it is kept here, it is removed first, and
// the signal then ends the program as it would have (same status, nothing
// written). A signal the program was started with ignored stays ignored.
// A few files at a time; the slot to give back, or -1 when none was free.
int remove_when_ended_by_signal(const std::string& path);
// The file is no longer the signals' to remove (renamed into place, or
// removed by the program itself).
void keep_when_ended_by_signal(int slot);

}  // namespace vaptab
