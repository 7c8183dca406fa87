// The program's signal policy, set once at the start by main.
#pragma once

#include <signal.h>

namespace vaptab {

// Ignores the signals that would end the program unseen on a failed write, so
// that the write fails instead and its report is written.
void set_signal_policy();

// The signals that policy ignores: a process the program starts gets their
// default dispositions back, as it would from a shell.
sigset_t signals_ignored_by_program();

}  // namespace vaptab
