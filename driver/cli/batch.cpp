#include "cli/batch.h"

#include <steam/fault.h>

#include <memory>
#include <string>

#include "records/records.h"
#include "reports/reports.h"
#include "table/csv.h"
#include "table/table.h"

namespace vaptab {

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

  std::unique_ptr<output_device> printer;
  channel* out = &con;
  if (o.printer) {
    printer = open_printer(p, prn);
    out = &prn;
  }
  write_table(*out, o.pitch, NROWS);
  close_table_channel(*out, printer.get(), end);
  end.finish();
}

}  // namespace vaptab
