// The chart of a table: saturation pressure and the specific volumes of the
// liquid and the vapour against temperature, each on a logarithmic axis,
// drawn from the table's own rows; for the table by pressure, the saturation
// temperature and the volumes against the pressure on a logarithmic axis.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "table/table.h"

namespace vaptab::chart {

enum class chart_format { svg, png, pdf };

// What the horizontal axis shows: the rows' temperatures (TEMP), or their
// pressures (PMPA, on a logarithmic axis), the table by pressure's rows in
// rising order.
enum class chart_axis { temperature, pressure };

// By the file name's extension (.svg, .png, .pdf, in any case); false when
// it has none of them.
bool format_of(const std::string& path, chart_format& format);

// What the axes show: the rows' temperatures from the first to the last,
// and whole decades around the pressures and around the volumes.
struct chart_range {
  double t_min, t_max;            // deg C, the first and the last row
  int p_decade_min, p_decade_max;  // MPa: 10^min .. 10^max
  int v_decade_min, v_decade_max;  // m3/kg, v1 and v2 together
  bool critical_point_shown;       // 374.15 deg C lies within the rows
  chart_axis axis = chart_axis::temperature;
};

inline constexpr double critical_temperature = 374.15;  // deg C
inline constexpr double critical_pressure = 22.12;      // MPa

// Only positive finite values can stand on a logarithmic axis.
inline bool plottable(double v) { return std::isfinite(v) && v > 0.0; }

// The axes for these rows. The rows are not empty.
chart_range range_of(const std::vector<row_values>& rows, chart_axis axis = chart_axis::temperature);

// The chart of the rows as the bytes of a file of the given format; false,
// with the reason in `cause`, when it cannot be drawn (no rows, a build
// without Cairo, a drawing library that cannot be loaded).
bool draw_chart(const std::vector<row_values>& rows, chart_format format, std::string& bytes, std::string& cause,
                chart_axis axis = chart_axis::temperature);

}  // namespace vaptab::chart
