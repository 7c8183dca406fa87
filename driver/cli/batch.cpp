// SPDX-License-Identifier: MIT
#include "cli/batch.h"

#include <steam/fault.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "pages/paper.h"
#include "pages/pdf.h"
#include "pages/pdf_printer.h"
#include "platform/whole_files.h"
#include "printer/printer_channel.h"
#include "records/records.h"
#include "reports/reports.h"
#include "table/csv.h"
#include "table/rows.h"
#include "table/statements.h"
#include "table/table.h"
#include "table/text.h"

namespace vaptab {
namespace {

// The chart of every row, drawn once all of them are computed: a fault ends
// the program before any file is made. The table by pressure is drawn
// against its pressures in rising order, whatever the list's.
[[noreturn]] void write_chart(platform& p, const options& o, std::int32_t NROWS, program_end& end) {
  std::vector<row_values> rows;
  const bool by_pressure = !o.pressures.empty();
  if (by_pressure) {
    for (const given_pressure& pressure : o.pressures) rows.push_back(pressure_row_values(pressure.MPA));
    // range_of takes the first and last rows as the ends of the temperature axis, so the rows must
    // be in order before drawing: a list 2,0.5,1 is drawn as 0.5,1,2. Equal pressures keep the
    // list's order.
    std::stable_sort(rows.begin(), rows.end(), [](const row_values& a, const row_values& b) { return a.PMPA < b.PMPA; });
  } else {
    for_each_row(1, NROWS, [&](std::int32_t IROW) { rows.push_back(table_row_values(IROW, o.pitch)); });
  }
  chart::chart_format format{};
  // The result needs no check here: parse_options accepts only chart names whose extension
  // format_of knows.
  chart::format_of(o.chart, format);
  std::string bytes, cause;
  if (chart::draw_chart(rows, format, bytes, cause,
                        by_pressure ? chart::chart_axis::pressure : chart::chart_axis::temperature)) {
    // Opened only once the drawing has succeeded, so a chart that cannot be drawn never touches
    // the file. Closing is checked as well as writing, since an error may surface only then.
    const std::unique_ptr<output_device> file = open_replaced_file(o.chart);
    if (const int e = file->write(bytes); e != 0) {
      cause = o.chart + ": " + std::strerror(e);
    } else if (const int c = file->close(); c != 0) {
      cause = o.chart + ": " + std::strerror(c);
    } else {
      end.finish();
    }
  }
  (void)p.error_stream().write("vaptab: chart: " + cause + "\n");
  // Reached only on failure, with the reason in cause from the drawing, the write or the close,
  // because finish() does not return.
  p.terminate(1);
  std::abort();  // terminate() does not return
}

}  // namespace

void write_table_from_options(platform& p, const options& o) {
  program_end end(p);
  channel con("CON", &p.screen(), end, true);
  channel prn("PRN", nullptr, end);
  end.watch(&con, &prn);
  const steam::scoped_fault_handler faults(end);
  const bool by_pressure = !o.pressures.empty();
  // A list of pressures comes without --step and --max, so there is no row count to derive; the
  // pressure branches below go by the list and never use NROWS.
  const std::int32_t NROWS = by_pressure ? 0 : row_count(o.tmax, o.pitch);

  if (o.csv) {
    if (by_pressure) {
      write_pressure_csv(con, o.pressures);
    } else {
      write_csv(con, o.pitch, NROWS);
    }
    end.finish();
  }

  if (!o.chart.empty()) write_chart(p, o, NROWS, end);

  // Plain text is the default when no destination is given. With --raw, control passes on with
  // printer null and out still the screen channel, which then gets the paged table.
  if (!o.printer && !o.raw && o.pdf.empty()) {
    if (by_pressure) {
      write_pressure_text_table(con, o.pressures);
    } else {
      write_text_table(con, o.pitch, NROWS);
    }
    end.finish();
  }

  std::unique_ptr<output_device> printer;
  channel* out = &con;
  const std::optional<pages::paper> sheet = pages::paper_named(o.paper);
  if (o.printer) {
    printer = open_printer(p, prn);
    out = &prn;
  } else if (!o.pdf.empty()) {
    printer = pages::open_pdf_file_printer(o.pdf);
    prn.connect(printer.get());
    out = &prn;
  }
  if (printer && by_pressure) {
    // The title takes the first and last pressures as listed, not the lowest and highest: 2,0.5,1
    // is named by 2 and 1, with a count of 3.
    pages::name_printed_table(
        *printer, pages::pressure_table_title(o.pressures.front().text, o.pressures.back().text, o.pressures.size()), sheet);
  } else if (printer) {
    pages::name_printed_table(*printer, o.pitch, o.tmax, sheet);
  }
  if (by_pressure) {
    write_pressure_table(*out, o.pressures);
  } else {
    write_table(*out, o.pitch, NROWS);
  }
  at_table_statement(29);
  close_table_channel(*out, printer.get(), end);
  end.finish();
}

}  // namespace vaptab
