// SPDX-License-Identifier: MIT
// Where the printer's bytes go.
//
// The printer is named by VAPTAB_PRINTER: a path, or "|command" for a command
// reading the bytes on its standard input; unset or empty, the bytes go to
// the spooler (`lp -s`, which honours PRINTER and LPDEST).
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace vaptab {

// VAPTAB_PRINTER, or nullptr when it is unset or empty.
const char* printer_setting();

// The destination of the line printer's bytes that VAPTAB_PRINTER names.
// Destinations that print pages instead are chosen above the platform
// (pages/page_printing_platform.h).
std::unique_ptr<output_device> open_system_printer();

// The destinations one by one.
std::unique_ptr<output_device> open_file_printer(std::string path);
std::unique_ptr<output_device> open_command_printer(std::string shell_command);
// A title names the job (lp -t).
std::unique_ptr<output_device> open_spooler_printer(const std::string& title = {});

}  // namespace vaptab
