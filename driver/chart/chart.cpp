// SPDX-License-Identifier: MIT
#include "chart/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "drawing/drawing.h"

namespace vaptab::chart {

bool format_of(const std::string& path, chart_format& format) {
  const auto dot = path.find_last_of('.');
  // A slash after the last dot puts that dot in a directory's name: "plots.v2/table" has no
  // extension and is refused, leaving format untouched.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  // tolower is undefined for negative values other than EOF, which a plain char above 0x7f can be,
  // hence the cast.
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "svg") {
    format = chart_format::svg;
  } else if (ext == "png") {
    format = chart_format::png;
  } else if (ext == "pdf") {
    format = chart_format::pdf;
  } else {
    return false;
  }
  return true;
}

bool draw_chart(const std::vector<row_values>& rows, chart_format format, std::string& bytes, std::string& cause,
                chart_axis axis) {
  std::vector<drawing::chart_row> shown;
  shown.reserve(rows.size());
  for (const row_values& r : rows) shown.push_back({r.TEMP, r.PMPA, r.V1, r.V2});
  if (drawing::chart_of_rows(shown, range_of(rows, axis), format, bytes, cause)) return true;
  // The drawing's marker for a build without support is replaced by words fit for the user; other
  // causes pass through unchanged.
  if (cause == drawing::not_built) cause = "built without chart support";
  return false;
}

}  // namespace vaptab::chart
