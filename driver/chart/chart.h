// SPDX-License-Identifier: MIT
// The chart of a table: saturation pressure and the specific volumes of the
// liquid and the vapour against temperature, each on a logarithmic axis,
// drawn from the table's own rows; for the table by pressure, the saturation
// temperature and the volumes against the pressure on a logarithmic axis.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "table/table.h"

namespace vaptab::chart {

using drawing::chart_format;

// What the horizontal axis shows: the rows' temperatures (TEMP), or their
// pressures (PMPA, on a logarithmic axis), the table by pressure's rows in
// rising order.
using drawing::chart_axis;

// By the file name's extension (.svg, .png, .pdf, in any case); false when
// it has none of them.
bool format_of(const std::string& path, chart_format& format);

// What the axes show: the rows' temperatures on an axis from a whole tick
// at or below the first to a whole tick at or above the last (a single row
// in its middle), and whole decades around the pressures and around the
// volumes; the critical point and the end of the volumes' equations, and
// whether each lies on the temperature axis.
using drawing::chart_range;

inline constexpr double critical_temperature = 374.15;  // deg C
inline constexpr double critical_pressure = 22.12;      // MPa
// The formulation's equations for compressed water and for steam give the
// saturated volumes up to 350 deg C; beyond it they are extrapolations.
inline constexpr double volume_equations_limit = 350.0;  // deg C

// Only positive finite values can stand on a logarithmic axis.
inline bool plottable(double v) { return std::isfinite(v) && v > 0.0; }

// The axes for these rows, computed here and handed to the drawing; without
// rows, a temperature axis from 0 to 1.
chart_range range_of(const std::vector<row_values>& rows, chart_axis axis = chart_axis::temperature);

// The chart of the rows as the bytes of a file of the given format (without
// rows, its axes alone, as a CSV of no rows is its header); false, with the
// reason in `cause`, when it cannot be drawn (a build without Cairo, a
// drawing library that cannot be loaded).
bool draw_chart(const std::vector<row_values>& rows, chart_format format, std::string& bytes, std::string& cause,
                chart_axis axis = chart_axis::temperature);

}  // namespace vaptab::chart
