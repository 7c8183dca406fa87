// SPDX-License-Identifier: MIT
// Inside the drawing library: what its entries (entries.cpp) call, in the
// interface's own data (drawing_abi.h).
#pragma once

#include <string>

#include "drawing/drawing_abi.h"

namespace vaptab::drawing {

// Whether the pages' font is there; false, with why not in `cause`.
bool find_pages_font(std::string& cause);

// The PDF of the pages on the grid, written to `pdf` page by page.
bool draw_pages(const vaptab_drawing_pages& pages, const vaptab_drawing_grid& grid,
                const vaptab_drawing_sheet& sheet, const vaptab_drawing_sink& pdf, std::string& cause);

// The chart as the bytes of a file, written to `bytes`.
bool draw_chart_file(const vaptab_drawing_chart& chart, const vaptab_drawing_sink& bytes, std::string& cause);

}  // namespace vaptab::drawing
