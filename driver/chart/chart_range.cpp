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

}  // namespace

chart_range range_of(const std::vector<row_values>& rows, chart_axis axis) {
  chart_range r{};
  r.axis = axis;
  r.t_min = rows.front().TEMP;
  r.t_max = rows.back().TEMP;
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
  r.critical_point_shown = r.t_min <= critical && critical <= r.t_max;
  return r;
}

}  // namespace vaptab::chart
