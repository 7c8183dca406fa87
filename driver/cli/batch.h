// SPDX-License-Identifier: MIT
// A table written straight from the command line, without the dialogue.
#pragma once

#include "cli/options.h"
#include "platform/platform.h"

namespace vaptab {

// The table as text on standard output; the printer's bytes of the
// dialogue's table, to standard output (--raw) or the printer; or the rows
// as CSV on standard output.
[[noreturn]] void write_table_from_options(platform& p, const options& o);

}  // namespace vaptab
