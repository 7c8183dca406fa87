// A table written straight from the command line, without the dialogue.
#pragma once

#include "driver/options.h"
#include "driver/platform.h"

namespace vaptab {

// The printer's bytes of the dialogue's table, to standard output or the
// printer; or the rows as CSV on standard output.
[[noreturn]] void write_table_from_options(platform& p, const options& o);

// One CSV data row, CR LF ended: nine significant digits read back as the
// same single value.
std::string csv_row(float TEMP, float PMPA, float PKGM2, float V1, float V2, float RHOV);
extern const std::string_view csv_header;

}  // namespace vaptab
