// SPDX-License-Identifier: MIT
// The printer channel from its opening to its close: the printer device
// connected to the channel a table is written to, and the table's channel
// closed after it, the device with it.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "records/records.h"
#include "reports/reports.h"

namespace vaptab {

// Opens the printer device and connects the channel to it; the device lives
// as long as the returned pointer.
std::unique_ptr<output_device> open_printer(platform& p, channel& prn);

// Closes the table's channel: its open line ends and, for the printer, the
// device itself closes; a failure that shows only then (a command that did
// not take everything) gets the printer's write-failure report. The caller
// records its own statement first: a report names it.
void close_table_channel(channel& out, output_device* printer, program_end& end);

}  // namespace vaptab
