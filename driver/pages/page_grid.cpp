// SPDX-License-Identifier: MIT
// Where the printer's grid lies on a sheet: the same for the PDF that is
// drawn and for the tests that read its text back by position.
#include <algorithm>
#include <cstddef>

#include "pages/pdf.h"

namespace vaptab::pages {

page_grid grid_for(const std::vector<printed_page>& pages, const paper& sheet) {
  page_extent extent;
  for (const auto& p : pages) extent.take_in(p);
  return grid_for(extent, sheet);
}

page_grid grid_for(const page_extent& extent, const paper& sheet) {
  const std::size_t columns = std::max<std::size_t>(extent.columns, 80);
  const std::size_t rows = std::max(extent.lines, static_cast<std::size_t>(form_lines));
  const double margin = 36.0;  // half an inch all round
  const double usable_width = sheet.width_pt - 2 * margin;
  const double usable_height = sheet.height_pt - 2 * margin;
  page_grid g{};
  g.top = margin;
  g.pitch = usable_height / static_cast<double>(rows);
  // Ideographs are as wide as the type is high: the type is two cells, with
  // a little room between lines.
  g.type_size = std::min(2.0 * usable_width / static_cast<double>(columns), g.pitch / 1.15);
  g.cell = g.type_size / 2.0;
  g.left = (sheet.width_pt - g.cell * static_cast<double>(columns)) / 2.0;
  return g;
}

}  // namespace vaptab::pages
