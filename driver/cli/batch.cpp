#include "cli/batch.h"

#include <steam/fault.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "pages/paper.h"
#include "pages/pdf_printer.h"
#include "platform/whole_files.h"
#include "records/records.h"
#include "reports/reports.h"
#include "table/csv.h"
#include "table/table.h"

namespace vaptab {
namespace {

// The chart of every row, drawn once all of them are computed: a fault ends
// the program before any file is made.
[[noreturn]] void write_chart(platform& p, const options& o, std::int32_t NROWS, program_end& end) {
  std::vector<row_values> rows;
  for (std::int32_t IROW = 1; IROW <= NROWS; ++IROW) rows.push_back(table_row_values(IROW, o.pitch));
  chart::chart_format format{};
  chart::format_of(o.chart, format);
  std::string bytes, cause;
  if (chart::draw_chart(rows, format, bytes, cause)) {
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
  const std::int32_t NROWS = row_count(o.tmax, o.pitch);

  if (o.csv) {
    write_csv(con, o.pitch, NROWS);
    end.finish();
  }

  if (!o.chart.empty()) write_chart(p, o, NROWS, end);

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
  if (printer) pages::name_printed_table(*printer, o.pitch, o.tmax, sheet);
  write_table(*out, o.pitch, NROWS);
  close_table_channel(*out, printer.get(), end);
  end.finish();
}

}  // namespace vaptab
