// SPDX-License-Identifier: MIT
// Whole writes and reads on file descriptors.
#pragma once

#include <cstddef>
#include <string_view>

namespace vaptab {

// Writes every byte: a short write is normal on pipes and terminals, so the
// rest follows instead of being dropped. 0, or the errno of the failure (EIO
// when the device took nothing without saying why).
int write_all(int fd, std::string_view bytes);

// One read, retried when a signal interrupts it: the count read, 0 at the
// end, or -1 with the errno in *error.
long read_some(int fd, char* buffer, std::size_t size, int* error);

}  // namespace vaptab
