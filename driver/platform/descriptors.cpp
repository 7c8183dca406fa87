// SPDX-License-Identifier: MIT
#include "platform/descriptors.h"

#include <unistd.h>

#include <cerrno>

namespace vaptab {

// Repeats write() and read() when a signal interrupts them, and hands other failures back as errno
// values.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      // If 4 of 10 bytes are taken, the next turn writes the remaining 6.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Returning on a count of 0 keeps the loop from spinning.
      return n < 0 ? errno : EIO;  // nothing transferred
    }
  }
  return 0;
}

long read_some(int fd, char* buffer, std::size_t size, int* error) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    *error = errno;
    return -1;
  }
}

}  // namespace vaptab
