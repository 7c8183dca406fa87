// SPDX-License-Identifier: MIT
// The axes of a chart: for the chart that is drawn and for the tests that
// check what it shows.
#include <algorithm>
#include <cmath>

#include "chart/chart.h"

namespace vaptab::chart {

namespace {

void decades(double lo, double hi, int& from, int& to) {
  from = static_cast<int>(std::floor(std::log10(lo)));
  to = static_cast<int>(std::ceil(std::log10(hi)));
  if (to == from) ++to;
}

// A round step that gives about six temperature ticks.
double tick_step(double span) {
  const double raw = span / 6.0;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= m * p) return m * p;
  }
  return 10 * p;
}

// The temperature axis: out to whole ticks, so that an axis whose rows end
// at 374 reaches the critical point on its way to 400. A single row stands
// in the middle of an axis from 0 to twice its temperature.
void temperature_axis(chart_range& r, bool any_row) {
  constexpr double slack = 1e-6;  // in ticks: a single a hair past a tick is on it
  if (!any_row) {
    r.t_axis_min = 0;
    r.t_axis_max = 1;
    r.t_tick = tick_step(1);
  } else if (r.t_max > r.t_min) {
    r.t_tick = tick_step(r.t_max - r.t_min);
    r.t_axis_min = std::floor(r.t_min / r.t_tick + slack) * r.t_tick;
    r.t_axis_max = std::ceil(r.t_max / r.t_tick - slack) * r.t_tick;
  } else {
    const double half = r.t_min > 0 ? r.t_min : 1.0;
    r.t_tick = tick_step(2 * half);
    r.t_axis_min = r.t_min - half;
    r.t_axis_max = r.t_min + half;
  }
}

}  // namespace

chart_range range_of(const std::vector<row_values>& rows, chart_axis axis) {
  chart_range r{};
  r.axis = axis;
  r.critical_temperature = critical_temperature;
  r.critical_pressure = critical_pressure;
  r.volume_equations_limit = volume_equations_limit;
  if (!rows.empty()) {
    r.t_min = rows.front().TEMP;
    r.t_max = rows.back().TEMP;
  }
  temperature_axis(r, !rows.empty());
  double p_lo = HUGE_VAL, p_hi = 0, v_lo = HUGE_VAL, v_hi = 0;
  for (const auto& row : rows) {
    for (const double p : {static_cast<double>(row.PMPA)}) {
      if (plottable(p)) p_lo = std::min(p_lo, p), p_hi = std::max(p_hi, p);
    }
    for (const double v : {static_cast<double>(row.V1), static_cast<double>(row.V2)}) {
      if (plottable(v)) v_lo = std::min(v_lo, v), v_hi = std::max(v_hi, v);
    }
  }
  if (p_hi == 0) p_lo = 1, p_hi = 10;
  if (v_hi == 0) v_lo = 1, v_hi = 10;
  decades(p_lo, p_hi, r.p_decade_min, r.p_decade_max);
  decades(v_lo, v_hi, r.v_decade_min, r.v_decade_max);
  // Compared as the table's singles: the row printed 374.150 is the critical
  // temperature, though its single lies a little below 374.15.
  const double critical = static_cast<float>(critical_temperature);
  r.critical_point_shown = r.t_axis_min <= critical && critical <= r.t_axis_max;
  r.volume_limit_shown = r.t_axis_min <= volume_equations_limit && volume_equations_limit <= r.t_axis_max;
  return r;
}

}  // namespace vaptab::chart
