#include "platform/signals.h"

namespace vaptab {

sigset_t signals_ignored_by_program() {
  sigset_t set;
  ::sigemptyset(&set);
  // A reader that has gone: the write fails with EPIPE.
  ::sigaddset(&set, SIGPIPE);
  // A file-size limit reached: the write fails with EFBIG instead of the
  // program dying in the middle of a row.
  ::sigaddset(&set, SIGXFSZ);
  return set;
}

void set_signal_policy() {
  const sigset_t ignored = signals_ignored_by_program();
  for (int s = 1; s < NSIG; ++s) {
    if (::sigismember(&ignored, s) == 1) ::signal(s, SIG_IGN);
  }
}

}  // namespace vaptab
