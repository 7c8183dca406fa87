// SPDX-License-Identifier: MIT
#include "table/text.h"

#include <string>
#include <string_view>

#include "table/rows.h"
#include "table/statements.h"
#include "texts/texts.h"

namespace vaptab {
namespace {

void at(int statement) noexcept { at_table_statement(statement); }

// The lines that a layout's records show on the printer, LF-ended, appended
// to `text`: a record's carriage control "0" leaves an empty line before it,
// except at the top of the text (`at_top`, cleared by the first line).
void append_text_lines(std::string& text, std::span<const layout_element> layout, bool& at_top) {
  std::string record;
  for (;;) {
    const formatted_record f = format_record(record, layout);
    if (!record.empty()) {
      if (record.front() == '0' && !at_top) text += '\n';
      text.append(record, 1);
    }
    text += '\n';
    at_top = false;
    if (!f.broken) return;
    layout = layout.subspan(f.elements);
  }
}

// Any table as text: the banner and `header` once, then the lines that
// lines(write_line) hands to write_line, grouped by five.
template <class Lines>
void write_text(channel& out, std::span<const layout_element> header, Lines&& lines) {
  at(15);
  std::string head;
  bool at_top = true;
  append_text_lines(head, texts::banner, at_top);
  append_text_lines(head, header, at_top);
  out.write_raw(head);

  // The empty line between two groups comes before the second, so that the
  // text ends with its last row.
  std::int32_t NGROUP = 0;
  lines([&](std::string_view line) {
    at(26);
    if (NGROUP == 5) {
      out.write_raw("\n");
      NGROUP = 0;
    }
    at(25);
    out.write_raw(line);
    ++NGROUP;
  });
}

}  // namespace

void write_text_table(channel& out, float PITCH, std::int32_t NROWS, int threads) {
  write_text(out, texts::column_header, [&](auto&& write_line) {
    write_rows(PITCH, NROWS, threads, render_text_row, [&](std::int32_t, std::string_view line) { write_line(line); });
  });
}

void write_pressure_text_table(channel& out, std::span<const given_pressure> pressures) {
  write_text(out, texts::pressure_header, [&](auto&& write_line) {
    write_pressure_rows(pressures, render_pressure_text_row,
                        [&](const given_pressure&, std::string_view line) { write_line(line); });
  });
}

}  // namespace vaptab
