// The table: its row count, its rows and how they go to a channel, and the
// printer channel that a table may be written to. Shared by the dialogue and
// the command line.
//
// Its statements are numbered as part of VAPTAB, and run-time error reports
// show them after "VAPTAB":
//   15 banner and header      24 density RHOV         28 closing new page
//   20 row temperature TEMP   25 row written          29 channel closed
//   21 CALL SATPRS            26 group of five
//   22 CALL STVRG1            27 page of 45
//   23 CALL STVL68
// The CSV's header is written at 15 and each of its rows at 25, as the
// table's are.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/platform.h"
#include "records/records.h"
#include "reports/reports.h"

namespace vaptab {

// The pitch table: the single values nearest to the decimal steps. The
// choice must be 1 to 4 (std::out_of_range otherwise): the dialogue and the
// options check it first.
float pitch_of_choice(int kpitch);

// The number of table rows for a maximum temperature and a pitch.
int row_count(float tmax, float pitch);

// One row's printed values, computed as the table loop computes them.
struct row_values {
  float TEMP, PMPA, PKGM2, V1, V2, RHOV;
};
// A row that meets a fault is computed again statement by statement, so that
// the thread's fault handler gets its faults at the table's positions.
row_values table_row_values(std::int32_t IROW, float PITCH);
// Rows FIRST, FIRST + 1, ... at once, as many as `rows` holds, each the same
// as table_row_values gives it, up to the first that meets a fault: returns
// how many come before it (rows.size() if none does). Reports nothing; the
// row that faulted is table_row_values' to report.
std::size_t table_rows_values(std::int32_t FIRST, float PITCH, std::span<row_values> rows);

// A row as the table prints it: the record, its first column the carriage
// control.
void render_table_row(const row_values& r, std::string& record);

// A pressure of the table by pressure, as the user gave it.
struct given_pressure {
  std::string text;  // its exact decimal, plain, no zeros that carry nothing: 0.1, 22, 0.101325
  float MPA;         // MPa: the single nearest to it, ties to even
};

// The row of the table by pressure at MPA (MPa, a pressure on the saturation
// line): the table's row at the saturation temperature, the smallest
// temperature whose saturation pressure reaches MPA, with TEMP that
// temperature and PMPA the pressure MPA itself, as the row shows it
// (std::out_of_range for a pressure off the line: the options check it
// first).
row_values pressure_row_values(float MPA);

// A row of the table by pressure as it prints it: the pressure, the
// saturation temperature, then the other four values in the temperature
// table's fields.
void render_pressure_row(const row_values& r, std::string& record);

// Records statement `statement` of VAPTAB as the position a report shows.
void at_table_statement(int statement) noexcept;

// How many threads compute the rows of a table (VAPTAB_THREADS, or the cores
// the process may use); 1 is the writing thread alone.
int table_threads();

// The table as it goes to its channel: banner, header, rows grouped by five
// and paged by 45, and the closing new page. With more than one thread the
// rows are computed ahead of the writing; the bytes written, the reports and
// the exit status are the same.
void write_table(channel& out, float PITCH, std::int32_t NROWS, int threads = table_threads());

// The table by pressure, laid out as the table by temperature is: the same
// banner, a header of its own, one row for each of the pressures (on the
// saturation line) in their order, grouped and paged alike.
void write_pressure_table(channel& out, std::span<const given_pressure> pressures);

// Opens the printer device and connects the channel to it; the device lives
// as long as the returned pointer.
std::unique_ptr<output_device> open_printer(platform& p, channel& prn);

// Closes the table's channel: its open line ends and, for the printer, the
// device itself closes; a failure that shows only then (a command that did
// not take everything) gets the printer's write-failure report.
void close_table_channel(channel& out, output_device* printer, program_end& end);

}  // namespace vaptab
