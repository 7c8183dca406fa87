// SPDX-License-Identifier: MIT
// The chart of a table drawn with Cairo and HarfBuzz: saturation pressure and
// the specific volumes against temperature, each on a logarithmic axis; or,
// for the table by pressure, the saturation temperature and the volumes
// against the pressure on a logarithmic axis.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include "drawing/cairo_stream.h"
#include "drawing/drawing_abi.h"
#include "drawing/fonts.h"
#include "drawing/library.h"

namespace vaptab::drawing {

namespace {

using chart_range = vaptab_drawing_chart_range;
using chart_row = vaptab_drawing_chart_row;

// Only positive finite values can stand on a logarithmic axis.
bool plottable(double v) { return std::isfinite(v) && v > 0.0; }

constexpr const char* chart_title = "Saturated water and steam, IFC-67 Formulation for Industrial Use";
constexpr double width = 900, height = 600;                          // points, or pixels for PNG
constexpr double left = 90, right = 90, top = 60, bottom = 70;        // around the plot
constexpr double plot_w = width - left - right, plot_h = height - top - bottom;

struct colour {
  double r, g, b;
};
constexpr colour pressure_colour{0.00, 0.35, 0.75};
constexpr colour liquid_colour{0.10, 0.55, 0.20};
constexpr colour vapour_colour{0.80, 0.20, 0.10};

class painter {
 public:
  painter(cairo_t* cr, const chart_range& r, const face& font) : cr_(cr), r_(r), font_(font) {}

  double x_of(double t) const { return left + (t - r_.t_axis_min) / (r_.t_axis_max - r_.t_axis_min) * plot_w; }
  // By pressure: the pressure decades across, the temperature upright.
  double x_of_p(double p) const {
    return left + (std::log10(p) - r_.p_decade_min) / (r_.p_decade_max - r_.p_decade_min) * plot_w;
  }
  double y_t(double t) const { return top + plot_h - (t - r_.t_axis_min) / (r_.t_axis_max - r_.t_axis_min) * plot_h; }
  bool by_pressure() const { return r_.axis == VAPTAB_DRAWING_AXIS_PRESSURE; }
  double x_of_row(const chart_row& row) const { return by_pressure() ? x_of_p(row.PMPA) : x_of(row.TEMP); }
  static double y_of_log(double v, int from, int to) {
    return top + plot_h - (std::log10(v) - from) / (to - from) * plot_h;
  }
  double y_p(double p) const { return y_of_log(p, r_.p_decade_min, r_.p_decade_max); }
  double y_v(double v) const { return y_of_log(v, r_.v_decade_min, r_.v_decade_max); }

  // Text with its anchor: ax, ay in 0..1 of its own box (0.5, 0.5 is its middle).
  void text(const std::string& words, double x, double y, double ax, double ay, double size = 12, double angle = 0) {
    // The chart's words are English, whatever the user's locale.
    const shaped_words shaped = shape(font_, words, size, "en");
    const double ascent = font_.ascender * size / font_.units_per_em;
    const double h = (font_.ascender - font_.descender) * size / font_.units_per_em;
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_rotate(cr_, angle);
    cairo_move_to(cr_, -ax * shaped.width, -ay * h + ascent);
    show(cr_, font_, size, words, shaped);
    cairo_restore(cr_);
  }

  void line(double x0, double y0, double x1, double y1) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
  }
  void colour_of(const colour& c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
  cairo_t* cr() { return cr_; }

 private:
  cairo_t* cr_;
  chart_range r_;
  const face& font_;
};

// 10 with the exponent raised and smaller, anchored by its right (ax = 1)
// or left (ax = 0) end and its middle.
void decade_label(painter& pt, int n, double x, double y, double ax) {
  const std::string exponent = n < 0 ? "\u2212" + std::to_string(-n) : std::to_string(n);
  const double base_w = 14.0, exp_w = 6.5 * static_cast<double>(n < 0 ? 1 + std::to_string(-n).size() : std::to_string(n).size());
  const double x0 = ax == 1 ? x - base_w - exp_w : x;
  pt.text("10", x0, y, 0, 0.5, 12);
  pt.text(exponent, x0 + base_w, y - 5, 0, 0.5, 9);
}

// As %g would give it, with the decimal point whatever the locale.
std::string number(double v) {
  char b[32];
  const auto end = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 6).ptr;
  return std::string(b, end);
}

// The dashes of a curve where the formulation is extrapolated.
constexpr double extrapolated_dash[] = {7, 4};

// The temperature ticks, from one end of the axis to the other.
template <class Each>
void for_each_tick(const chart_range& r, Each&& each) {
  const double slack = r.t_tick * 1e-6;
  for (int k = 0;; ++k) {
    const double t = r.t_axis_min + k * r.t_tick;
    if (t > r.t_axis_max + slack) return;
    each(std::abs(t) < slack ? 0.0 : t);
  }
}

enum class upright { pressure, volume, temperature };

// One quantity of the rows as a curve: solid while the row lies within
// `valid_to` (deg C), dashed for a step to a row beyond it, where the
// formulation is extrapolated. A single row is a dot.
void series(painter& pt, std::span<const chart_row> rows, float chart_row::*field, upright axis,
            double valid_to) {
  cairo_t* cr = pt.cr();
  auto point = [&](const chart_row& row, double& x, double& y) {
    const double v = row.*field;
    if (!plottable(v)) return false;
    x = pt.x_of_row(row);
    y = axis == upright::pressure ? pt.y_p(v) : axis == upright::volume ? pt.y_v(v) : pt.y_t(v);
    return true;
  };
  if (rows.size() == 1) {
    double x = 0, y = 0;
    if (point(rows.front(), x, y)) {
      cairo_arc(cr, x, y, 4, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    return;
  }
  // Each style is one path, so that the dashes run on from step to step.
  for (const bool beyond : {false, true}) {
    if (beyond) cairo_set_dash(cr, extrapolated_dash, 2, 0);
    bool drawing = false;
    for (std::size_t k = 1; k < rows.size(); ++k) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if ((rows[k].TEMP > valid_to) != beyond || !point(rows[k - 1], x0, y0) || !point(rows[k], x1, y1)) {
        drawing = false;
        continue;
      }
      if (!drawing) cairo_move_to(cr, x0, y0);
      drawing = true;
      cairo_line_to(cr, x1, y1);
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
}

void draw(cairo_t* cr, std::span<const chart_row> rows, const chart_range& r, const face& font) {
  const double critical_temperature = r.critical_temperature, critical_pressure = r.critical_pressure;
  const double volume_equations_limit = r.volume_equations_limit;
  painter pt(cr, r, font);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_width(cr, 0.5);

  // Grid and ticks: temperature below, pressure decades left, volume
  // decades right; by pressure, the pressure decades below and the
  // temperature left.
  const bool by_p = pt.by_pressure();
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  for_each_tick(r, [&](double t) {
    if (by_p) {
      pt.line(left, pt.y_t(t), left + plot_w, pt.y_t(t));
    } else {
      pt.line(pt.x_of(t), top, pt.x_of(t), top + plot_h);
    }
  });
  for (int d = r.p_decade_min; d <= r.p_decade_max; ++d) {
    const double p = std::pow(10.0, d);
    if (by_p) {
      pt.line(pt.x_of_p(p), top, pt.x_of_p(p), top + plot_h);
    } else {
      pt.line(left, pt.y_p(p), left + plot_w, pt.y_p(p));
    }
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  if (by_p) pt.colour_of(pressure_colour);
  for_each_tick(r, [&](double t) {
    if (by_p) {
      pt.line(left - 5, pt.y_t(t), left, pt.y_t(t));
      pt.text(number(t), left - 8, pt.y_t(t), 1, 0.5);
    } else {
      pt.line(pt.x_of(t), top + plot_h, pt.x_of(t), top + plot_h + 5);
      pt.text(number(t), pt.x_of(t), top + plot_h + 8, 0.5, 0);
    }
  });
  for (int d = r.p_decade_min; d <= r.p_decade_max; ++d) {
    const double p = std::pow(10.0, d);
    if (by_p) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      pt.line(pt.x_of_p(p), top + plot_h, pt.x_of_p(p), top + plot_h + 5);
      pt.text("10", pt.x_of_p(p) - 3, top + plot_h + 8, 0.5, 0, 12);
      pt.text(d < 0 ? "\u2212" + std::to_string(-d) : std::to_string(d), pt.x_of_p(p) + 4, top + plot_h + 4, 0, 0, 9);
    } else {
      pt.colour_of(pressure_colour);
      pt.line(left - 5, pt.y_p(p), left, pt.y_p(p));
      decade_label(pt, d, left - 8, pt.y_p(p), 1);
    }
  }
  for (int d = r.v_decade_min; d <= r.v_decade_max; ++d) {
    const double y = pt.y_v(std::pow(10.0, d));
    cairo_set_source_rgb(cr, 0.45, 0.2, 0.1);
    pt.line(left + plot_w, y, left + plot_w + 5, y);
    decade_label(pt, d, left + plot_w + 8, y, 0);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, left, top, plot_w, plot_h);
  cairo_stroke(cr);

  // The critical point: where liquid and vapour become one; by pressure, the
  // highest pressure of the line, at its highest temperature. A line across
  // the plot where it lies, and a dot on the curve of the quantity upright
  // where the upright axis reaches it.
  const bool critical_in_reach = critical_pressure <= std::pow(10.0, r.p_decade_max);
  if (r.critical_point_shown && (critical_in_reach || !by_p)) {
    const double x = by_p ? pt.x_of_p(critical_pressure) : pt.x_of(critical_temperature);
    const double dash[] = {4, 3};
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_dash(cr, dash, 2, 0);
    pt.line(x, top, x, top + plot_h);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (critical_in_reach) {
      pt.colour_of(pressure_colour);
      cairo_arc(cr, x, by_p ? pt.y_t(critical_temperature) : pt.y_p(critical_pressure), 4, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    pt.text("critical point 374.15 °C, 22.12 MPa", x + 3, top + plot_h * (by_p ? 0.6 : 0.5), 0.5, 0, 11,
            -M_PI / 2);
  }

  // The end of the equations for compressed water and for steam: beyond it
  // the volumes are extrapolations.
  if (r.volume_limit_shown) {
    const double dots[] = {1.5, 3};
    cairo_set_source_rgb(cr, 0.45, 0.2, 0.1);
    cairo_set_dash(cr, dots, 2, 0);
    if (by_p) {
      const double y = pt.y_t(volume_equations_limit);
      pt.line(left, y, left + plot_w, y);
      cairo_set_dash(cr, nullptr, 0, 0);
      pt.text("350 °C: end of the equations for the volumes", left + 8, y - 3, 0, 1, 11);
    } else {
      const double x = pt.x_of(volume_equations_limit);
      pt.line(x, top, x, top + plot_h);
      cairo_set_dash(cr, nullptr, 0, 0);
      pt.text("350 °C: end of the equations for the volumes", x - 3, top + plot_h * 0.45, 0.5, 1, 11,
              -M_PI / 2);
    }
  }

  if (rows.empty()) {
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    pt.text("no rows: the maximum is below the first step", left + plot_w / 2, top + plot_h / 2, 0.5, 0.5, 13);
  }

  // The curves.
  cairo_save(cr);
  cairo_rectangle(cr, left, top, plot_w, plot_h);
  cairo_clip(cr);
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The saturation pressure's equation holds up to the critical point, the
  // volumes' up to 350 deg C. Compared as the table's singles: the row
  // printed 374.150 is the critical point.
  const double critical = static_cast<float>(critical_temperature);
  pt.colour_of(pressure_colour);
  if (by_p) {
    series(pt, rows, &chart_row::TEMP, upright::temperature, critical);
  } else {
    series(pt, rows, &chart_row::PMPA, upright::pressure, critical);
  }
  pt.colour_of(liquid_colour);
  series(pt, rows, &chart_row::V1, upright::volume, volume_equations_limit);
  pt.colour_of(vapour_colour);
  series(pt, rows, &chart_row::V2, upright::volume, volume_equations_limit);
  cairo_restore(cr);

  // Legend.
  const struct {
    colour c;
    const char* label;
  } legend[] = {{pressure_colour, by_p ? "saturation temperature t (left axis)" : "saturation pressure p (left axis)"},
                {liquid_colour, "v1, saturated liquid (right axis)"},
                {vapour_colour, "v2, saturated vapour (right axis)"}};
  // By pressure the top left holds the 350 deg C line, and the temperature
  // never passes the critical point: the legend stands low on the right,
  // under the curves and clear of the critical pressure's line.
  const double legend_x = by_p ? pt.x_of_p(critical_pressure) - 290 : left;
  double y = by_p ? top + plot_h - 90 : top + 14;
  for (const auto& item : legend) {
    pt.colour_of(item.c);
    cairo_set_line_width(cr, 2.5);
    pt.line(legend_x + 12, y, legend_x + 36, y);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pt.text(item.label, legend_x + 42, y, 0, 0.5, 11);
    y += 17;
  }
  cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
  cairo_set_line_width(cr, 2.5);
  cairo_set_dash(cr, extrapolated_dash, 2, 0);
  pt.line(legend_x + 12, y, legend_x + 36, y);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pt.text(by_p ? "dashed: extrapolated (volumes above 350 °C)"
               : "dashed: extrapolated (volumes above 350 °C, pressure above 374.15 °C)",
          legend_x + 42, y, 0, 0.5, 11);

  // Title and axis labels.
  cairo_set_source_rgb(cr, 0, 0, 0);
  pt.text(chart_title, width / 2, 18, 0.5, 0, 15);
  pt.text(by_p ? "Pressure p (MPa)" : "Temperature t (°C)", left + plot_w / 2, height - 28, 0.5, 0, 13);
  pt.colour_of(pressure_colour);
  pt.text(by_p ? "Saturation temperature t (°C)" : "Saturation pressure p (MPa)", 24, top + plot_h / 2, 0.5, 0.5, 13,
          -M_PI / 2);
  cairo_set_source_rgb(cr, 0.45, 0.2, 0.1);
  pt.text("Specific volume v (m³/kg)", width - 24, top + plot_h / 2, 0.5, 0.5, 13, M_PI / 2);
}

}  // namespace

bool draw_chart_file(const vaptab_drawing_chart& chart, const vaptab_drawing_sink& bytes, std::string& cause) {
  const face* font = chart_face(cause);
  if (font == nullptr) return false;
  const std::span<const chart_row> rows(chart.rows, chart.count);
  const chart_range& r = *chart.range;
  const std::uint32_t format = chart.format;
  void* const sink = const_cast<vaptab_drawing_sink*>(&bytes);
  cairo_surface_t* surface = nullptr;
  switch (format) {
    case VAPTAB_DRAWING_CHART_SVG:
      surface = cairo_svg_surface_create_for_stream(write_to_sink, sink, width, height);
      break;
    case VAPTAB_DRAWING_CHART_PDF:
      surface = cairo_pdf_surface_create_for_stream(write_to_sink, sink, width, height);
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, chart_title);
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vaptab");
      break;
    case VAPTAB_DRAWING_CHART_PNG:
      // Twice the points in pixels, for a sharp picture.
      surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(2 * width), static_cast<int>(2 * height));
      break;
    default:
      cause = "cannot draw the chart: no format " + std::to_string(format);
      return false;
  }
  cairo_t* cr = cairo_create(surface);
  if (format == VAPTAB_DRAWING_CHART_PNG) cairo_scale(cr, 2, 2);
  // Set here, not taken from the user's font settings, so that the chart
  // comes out the same everywhere.
  cairo_font_options_t* font_options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(font_options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, font_options);
  cairo_font_options_destroy(font_options);
  draw(cr, rows, r, *font);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format == VAPTAB_DRAWING_CHART_PNG) status = cairo_surface_write_to_png_stream(surface, write_to_sink, sink);
  return finish_surface(surface, status, cause, "draw the chart");
}

}  // namespace vaptab::drawing
