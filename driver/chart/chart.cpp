#include "chart/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/drawing.h"

namespace vaptab::chart {

bool format_of(const std::string& path, chart_format& format) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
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
  bytes.clear();
  const drawing::entries* d = drawing::module(cause);
  if (d == nullptr) {
    if (cause == drawing::not_built) cause = "built without chart support";
    return false;
  }
  return d->draw_chart(rows, format, axis, bytes, cause);
}

}  // namespace vaptab::chart
