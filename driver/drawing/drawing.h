// SPDX-License-Identifier: MIT
// Drawing, as the program sees it: printed pages made into a PDF and the
// chart of a table. The drawing itself (Cairo, HarfBuzz, fontconfig) lives in
// a shared library of its own that the program loads the first time it
// draws: those libraries and the thirty-odd they bring take longer to map at
// every start than a short table takes to write, and most runs draw nothing.
//
// This is the library's one face in the program: the rooms that draw hand
// it what is to be drawn, laid out and measured already, in the types
// below; it alone finds the library, checks it and speaks its interface
// (drawing_abi.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vaptab::drawing {

// Why there is no drawing in a build without Cairo and HarfBuzz.
inline constexpr std::string_view not_built = "built without PDF support";

// Whether the program can draw: built with Cairo and HarfBuzz, and its
// drawing library there to load and of this program's interface.
bool available() noexcept;

// Empty when the pages' font is there; otherwise why it is not (no drawing
// at all in this build, a drawing library that cannot be loaded or is
// refused, or no font of that name installed).
std::string font_problem();

// Where the printer's grid lies on the sheet, in points from its top left
// corner: column c of line l starts at left + c * cell, and its line's box at
// top + l * pitch.
struct page_grid {
  double left, top, cell, pitch, type_size;
};

// The sheet, in points, and the document's title.
struct sheet {
  double width_pt, height_pt;
  std::string title;
};

// One printed line as it is drawn: its characters in UTF-8 without the
// blanks at its end, and for each byte the columns that the character
// starting there takes (0 for a byte that starts none).
struct line_text {
  std::string text;
  std::vector<std::uint8_t> columns_at;
};

// Pages handed over one at a time, in order.
class page_lines {
 public:
  page_lines() = default;
  page_lines(const page_lines&) = delete;
  page_lines& operator=(const page_lines&) = delete;
  virtual ~page_lines() = default;
  // The lines of the next page into `lines`; false when there is none left.
  virtual bool next(std::vector<line_text>& lines) = 0;
};

// The PDF of the pages, each on `grid`, written to `pdf` as each is drawn;
// false, with the reason in `cause`, when it cannot be made or written. No
// pages give one empty sheet.
bool pdf_of_pages(page_lines& pages, const page_grid& grid, const sheet& paper, output_device& pdf,
                  std::string& cause);

enum class chart_format { svg, png, pdf };

// What the horizontal axis shows: the rows' temperatures, or their pressures
// on a logarithmic axis.
enum class chart_axis { temperature, pressure };

// What the axes show and what is marked on them.
struct chart_range {
  double t_min, t_max;             // deg C, the first and the last row (0 without rows)
  double t_axis_min, t_axis_max;   // deg C, the ends of the temperature axis
  double t_tick;                   // deg C from one temperature tick to the next
  int p_decade_min, p_decade_max;  // MPa: 10^min .. 10^max
  int v_decade_min, v_decade_max;  // m3/kg, v1 and v2 together
  bool volume_limit_shown;         // the volumes' limit lies on the temperature axis
  bool critical_point_shown;       // the critical temperature lies on the temperature axis
  chart_axis axis = chart_axis::temperature;
  double critical_temperature = 0;    // deg C
  double critical_pressure = 0;       // MPa
  double volume_equations_limit = 0;  // deg C: the volumes beyond it are extrapolated
};

// A row as the chart shows it.
struct chart_row {
  float TEMP;  // deg C
  float PMPA;  // MPa
  float V1;    // m3/kg, saturated liquid
  float V2;    // m3/kg, saturated vapour
};

// The chart of the rows on `range`, as the bytes of a file of the format
// (without rows, its axes alone); false, with the reason in `cause` and
// `bytes` empty, when it cannot be drawn.
bool chart_of_rows(std::span<const chart_row> rows, const chart_range& range, chart_format format,
                   std::string& bytes, std::string& cause);

}  // namespace vaptab::drawing
