// SPDX-License-Identifier: MIT
// Files that are there whole or not at all: a file replaced by a new one,
// and a print job handed to the spooler once it is complete.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace vaptab {

// A file replaced whole. The bytes go to a new file beside `path` (in the
// same folder, under a hidden temporary name); the close makes it durable
// and renames it over `path`. A write or close that fails, or a device
// destroyed before its close, removes the new file and leaves `path` as it
// was; so does a signal that ends the program (signals.h).
//
// The new file takes the mode of the file it replaces, or 0666 less the
// umask where there was none. A `path` that is a symbolic link replaces the
// file it points to. A `path` that is there but not a regular file (a
// device, a FIFO) is written in place, from the first byte on, as a printer
// file is: there is nothing to replace.
std::unique_ptr<output_device> open_replaced_file(std::string path);

// A print job handed to the spooler whole. The bytes go to a file of their
// own in $TMPDIR (or /tmp), mode 0600; the close makes it durable, runs
// `lp -s [-t title] FILE` on it (lp honours PRINTER and LPDEST), waits for lp
// to take it, and removes it. A job that fails before the close, or a
// program ended by a signal, never reaches lp; a program killed outright
// (SIGKILL) may leave the file behind, but never as a job.
std::unique_ptr<output_device> open_spooled_job(const std::string& title);

}  // namespace vaptab
