// SPDX-License-Identifier: MIT
// The standard streams as the program finds them at its start.
#pragma once

namespace vaptab {

// Opens each of standard input, output and error that is closed on
// /dev/null. Otherwise the first file the program opens (the printer) would
// take that number, and what was meant for the stream, such as a run-time
// error report, would land in it.
void open_missing_standard_streams();

}  // namespace vaptab
