// SPDX-License-Identifier: MIT
// Printed pages as a PDF: each line-printer page on a sheet of its own, each
// character on the printer's column grid, in a Japanese font whose Latin
// letters are exactly half as wide as its ideographs, embedded so that the
// pages look the same on every printer and viewer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing.h"
#include "pages/line_printer.h"
#include "pages/paper.h"
#include "platform/platform.h"

namespace vaptab::pages {

// Whether the program can draw, and whether the pages' font is there, are
// the drawing's to say: drawing::available() and drawing::font_problem().

struct pdf_settings {
  paper sheet = a4;
  std::string title;  // the document's title
};

// Where the printer's grid lies on the sheet, in points from its top left
// corner: column c of line l starts at left + c * cell, and its line's box at
// top + l * pitch. The grid holds the widest line and the longest page, but
// at least the 80 columns of a screen line and the lines of one form, so that
// the type of every table is the same size.
using page_grid = drawing::page_grid;
page_grid grid_for(const std::vector<printed_page>& pages, const paper& sheet);

page_grid grid_for(const page_extent& extent, const paper& sheet);

// The PDF of the pages, each drawn on `grid` (grid_for of the same pages) and
// written to `pdf` as soon as it is drawn, so that a long table takes no more
// memory than a short one; false, with the reason in `cause`, when it cannot
// be made or written. No pages give one empty sheet: a PDF has at least one.
bool make_pdf(page_source& pages, const page_grid& grid, const pdf_settings& settings, output_device& pdf,
              std::string& cause);
// The same into a string, for pages at hand.
bool make_pdf(const std::vector<printed_page>& pages, const pdf_settings& settings, std::string& pdf,
              std::string& cause);

// The title of a table's document and of its print job: what it is, its
// step and its maximum, in ASCII.
std::string table_title(float pitch, float tmax);
// The title of a table by pressure's document: what it is, and its pressures
// as given, the first and the last, and how many there are.
std::string pressure_table_title(std::string_view first, std::string_view last, std::size_t count);

}  // namespace vaptab::pages
