// SPDX-License-Identifier: MIT
#include "platform/signals.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <iterator>
#include <mutex>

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

namespace {

// Read by the handler, which may run on any thread at any moment: a slot's
// path is complete before its flag says so, and the flag is cleared before
// the path is written again.
struct removal {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
removal removals[4];
std::mutex slots_taken;  // between the threads that take and give back slots

extern "C" void remove_and_end(int signal_number) {
  for (removal& r : removals) {
    if (r.used.load(std::memory_order_acquire)) ::unlink(r.path);
  }
  // The handler was reset to the default when it was entered, and the signal
  // is held until it returns: it then ends the program.
  ::raise(signal_number);
}

void install_handlers() {
  for (const int s : {SIGHUP, SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (::sigaction(s, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction a {};
    a.sa_handler = remove_and_end;
    ::sigfillset(&a.sa_mask);
    a.sa_flags = SA_RESETHAND;
    ::sigaction(s, &a, nullptr);
  }
}

}  // namespace

int remove_when_ended_by_signal(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  const std::lock_guard lock(slots_taken);
  static std::once_flag installed;
  std::call_once(installed, install_handlers);
  for (int i = 0; i < static_cast<int>(std::size(removals)); ++i) {
    removal& r = removals[i];
    if (r.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(r.path, path.c_str(), path.size() + 1);
    r.used.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void keep_when_ended_by_signal(int slot) {
  if (slot < 0 || slot >= static_cast<int>(std::size(removals))) return;
  const std::lock_guard lock(slots_taken);
  removals[slot].used.store(false, std::memory_order_release);
}

}  // namespace vaptab
