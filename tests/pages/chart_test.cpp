// SPDX-License-Identifier: MIT
// The chart of a table: its file types and the range its axes show.
#include "chart/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "pages/pdf.h"
#include "pages_tools.h"
#include "program.h"
#include "table/table.h"

namespace {

namespace ch = vaptab::chart;

std::vector<vaptab::row_values> rows_of(float pitch, float tmax) {
  std::vector<vaptab::row_values> rows;
  for (std::int32_t i = 1; i <= vaptab::row_count(tmax, pitch); ++i) rows.push_back(vaptab::table_row_values(i, pitch));
  return rows;
}

TEST(Chart, FormatByExtension) {
  struct format_case {
    const char* path;
    bool known;
    ch::chart_format format;
  };
  for (const auto& c : std::vector<format_case>{{"t.svg", true, ch::chart_format::svg},
                                                {"dir.x/T.PNG", true, ch::chart_format::png},
                                                {"a.b.pdf", true, ch::chart_format::pdf},
                                                {"t.jpg", false, {}},
                                                {"svg", false, {}},
                                                {"t.pdf/x", false, {}},
                                                {"t.", false, {}}}) {
    ch::chart_format f{};
    EXPECT_EQ(ch::format_of(c.path, f), c.known) << c.path;
    if (c.known) {
      EXPECT_EQ(f, c.format) << c.path;
    }
  }
}

// The axes hold the rows: from the first temperature to the last, and the
// whole decades just around the smallest and the largest pressure and volume.
TEST(Chart, TheAxesSpanTheRows) {
  struct range_case {
    float pitch, tmax;
  };
  for (const auto& c : {range_case{10, 100}, range_case{1, 370}, range_case{0.1f, 374.2f}, range_case{10, 10}}) {
    const auto rows = rows_of(c.pitch, c.tmax);
    const ch::chart_range r = ch::range_of(rows);
    double p_lo = HUGE_VAL, p_hi = 0, v_lo = HUGE_VAL, v_hi = 0;
    for (const auto& row : rows) {
      p_lo = std::min<double>(p_lo, row.PMPA);
      p_hi = std::max<double>(p_hi, row.PMPA);
      for (const float v : {row.V1, row.V2}) {
        v_lo = std::min<double>(v_lo, v);
        v_hi = std::max<double>(v_hi, v);
      }
    }
    const std::string what = std::to_string(c.pitch) + " up to " + std::to_string(c.tmax);
    EXPECT_EQ(r.t_min, rows.front().TEMP) << what;
    EXPECT_EQ(r.t_max, rows.back().TEMP) << what;
    EXPECT_LE(std::pow(10.0, r.p_decade_min), p_lo) << what;
    EXPECT_GT(std::pow(10.0, r.p_decade_min + 1), p_lo) << what;
    EXPECT_GE(std::pow(10.0, r.p_decade_max), p_hi) << what;
    EXPECT_LT(std::pow(10.0, r.p_decade_max - 1), p_hi) << what;
    EXPECT_LE(std::pow(10.0, r.v_decade_min), v_lo) << what;
    EXPECT_GT(std::pow(10.0, r.v_decade_min + 1), v_lo) << what;
    EXPECT_GE(std::pow(10.0, r.v_decade_max), v_hi) << what;
    EXPECT_LT(std::pow(10.0, r.v_decade_max - 1), v_hi) << what;
    EXPECT_LE(r.t_axis_min, r.t_min) << what;
    EXPECT_GE(r.t_axis_max, r.t_max) << what;
  }
  // Ten rows of 10 deg C: pressures from 0.00123 to 0.101 MPa, volumes from
  // 0.001 to 106 m3/kg.
  const ch::chart_range r = ch::range_of(rows_of(10, 100));
  EXPECT_EQ(r.p_decade_min, -3);
  EXPECT_EQ(r.p_decade_max, 0);
  EXPECT_EQ(r.v_decade_min, -3);
  EXPECT_EQ(r.v_decade_max, 3);
  // The row printed 374.150 is the critical point.
  EXPECT_TRUE(ch::range_of(rows_of(0.01f, 374.15f)).critical_point_shown);
}

// The temperature axis runs from a whole tick to a whole tick around the
// rows, and marks 350 deg C and the critical point wherever it reaches them,
// the rows or not: rows up to 374 reach the critical point on their axis to
// 400. A single row stands in the middle of its axis.
TEST(Chart, TheTemperatureAxisEndsAtWholeTicksAndShowsTheMarksItReaches) {
  struct axis_case {
    float pitch, tmax;
    double from, to, tick;
    bool limit, critical;
  };
  const axis_case cases[] = {
      {10, 100, 0, 100, 20, false, false},      {10, 300, 0, 300, 50, false, false},
      {1, 340, 0, 400, 100, true, true},        {10, 350, 0, 400, 100, true, true},
      {1, 374, 0, 400, 100, true, true},        {0.01f, 374, 0, 400, 100, true, true},
      {0.1f, 374.2f, 0, 400, 100, true, true},  {10, 10, 0, 20, 5, false, false},
      {0.01f, 0.01f, 0, 0.02, 0.005, false, false}, {10, 5, 0, 1, 0.2, false, false},
      {1, 2000, 0, 1200, 200, true, true},  // the rows end with the overflow near 1,180
  };
  for (const axis_case& c : cases) {
    std::vector<vaptab::row_values> rows;
    for (std::int32_t i = 1; i <= vaptab::row_count(c.tmax, c.pitch) && static_cast<float>(i) * c.pitch <= 1180; ++i) {
      rows.push_back(vaptab::table_row_values(i, c.pitch));
    }
    const ch::chart_range r = ch::range_of(rows);
    const std::string what = std::to_string(c.pitch) + " up to " + std::to_string(c.tmax);
    // The single row's axis is twice its single: 0.02 is 2 x 0.00999999977.
    EXPECT_NEAR(r.t_axis_min, c.from, 1e-6 * c.to) << what;
    EXPECT_NEAR(r.t_axis_max, c.to, 1e-6 * c.to) << what;
    EXPECT_NEAR(r.t_tick, c.tick, 1e-6 * c.tick) << what;
    EXPECT_EQ(r.volume_limit_shown, c.limit) << what;
    EXPECT_EQ(r.critical_point_shown, c.critical) << what;
  }
}

// The paths of an SVG chart, by their style: colour, dashes, and the x of
// their points.
struct svg_path {
  std::string stroke, fill, dashes;
  double stroke_width = 0;
  double x_min = HUGE_VAL, x_max = -HUGE_VAL;
};

std::vector<svg_path> paths_of(const std::string& svg) {
  std::vector<svg_path> paths;
  const auto part = [](const std::string& style, const std::string& key) {
    const std::size_t at = style.find(key + ":");
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + key.size() + 1;
    return style.substr(from, style.find(';', from) - from);
  };
  const std::string style_at = "<path style=\"", d_at = "\" d=\"";
  for (std::size_t at = svg.find(style_at); at != std::string::npos; at = svg.find(style_at, at)) {
    at += style_at.size();
    const std::size_t style_end = svg.find(d_at, at);
    if (style_end == std::string::npos) break;
    const std::string style = svg.substr(at, style_end - at);
    const std::size_t d_from = style_end + d_at.size();
    const std::string d_text = svg.substr(d_from, svg.find('"', d_from) - d_from);
    svg_path p;
    p.stroke = part(style, "stroke");
    p.fill = part(style, "fill");
    p.dashes = part(style, "stroke-dasharray");
    const std::string width = part(style, "stroke-width");
    p.stroke_width = width.empty() ? 0 : std::stod(width);
    // Every command's numbers come in x, y pairs.
    std::istringstream d(d_text);
    std::vector<double> numbers;
    for (std::string token; d >> token;) {
      if (token.find_first_of("0123456789") != std::string::npos) numbers.push_back(std::stod(token));
    }
    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) {
      p.x_min = std::min(p.x_min, numbers[k]);
      p.x_max = std::max(p.x_max, numbers[k]);
    }
    paths.push_back(p);
  }
  return paths;
}

std::string svg_chart(const std::vector<vaptab::row_values>& rows) {
  std::string bytes, cause;
  EXPECT_TRUE(ch::draw_chart(rows, ch::chart_format::svg, bytes, cause)) << cause;
  return bytes;
}

constexpr const char* pressure_stroke = "rgb(0%,35%,75%)";
constexpr const char* liquid_stroke = "rgb(10%,55%,20%)";
constexpr const char* vapour_stroke = "rgb(80%,20%,10%)";
constexpr double curve_width = 1.8;

// The curves are solid where the formulation's equations hold and dashed
// where they are extrapolated: the volumes beyond 350 deg C, the pressure
// beyond the critical point. The marks stand where the dashes begin.
TEST(Chart, ExtrapolatedRowsAreDashedFromTheMarksOn) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  struct curve_case {
    float pitch, tmax;
    bool volumes_dashed, pressure_dashed;
  };
  for (const curve_case& c : {curve_case{1, 300, false, false}, curve_case{1, 374, true, false},
                              curve_case{0.1f, 374.1f, true, false}, curve_case{1, 600, true, true}}) {
    const std::string what = std::to_string(c.pitch) + " up to " + std::to_string(c.tmax);
    const std::vector<svg_path> paths = paths_of(svg_chart(rows_of(c.pitch, c.tmax)));
    const ch::chart_range r = ch::range_of(rows_of(c.pitch, c.tmax));
    const double step_x = c.pitch / (r.t_axis_max - r.t_axis_min) * 720;  // the plot is 720 wide
    ASSERT_GT(paths.size(), 20u) << what;
    // The marks: 350 deg C dotted, the critical point dashed, across the plot.
    double limit_x = HUGE_VAL, critical_x = HUGE_VAL;
    for (const svg_path& p : paths) {
      if (p.dashes == "1.5,3") limit_x = p.x_min;
      if (p.dashes == "4,3") critical_x = p.x_min;
    }
    const bool marked = c.tmax > 300;
    EXPECT_EQ(limit_x != HUGE_VAL, marked) << what;
    EXPECT_EQ(critical_x != HUGE_VAL, marked) << what;
    if (marked) {
      EXPECT_LT(limit_x, critical_x) << what;
    }
    for (const char* stroke : {pressure_stroke, liquid_stroke, vapour_stroke}) {
      const bool pressure = std::string(stroke) == pressure_stroke;
      const double from = pressure ? critical_x : limit_x;
      int solid = 0, dashed = 0;
      for (const svg_path& p : paths) {
        if (p.stroke != stroke || p.stroke_width != curve_width) continue;
        if (p.dashes.empty()) {
          ++solid;
          EXPECT_LE(p.x_max, from + 0.01) << what << ": a solid " << stroke << " beyond its equations";
        } else {
          ++dashed;
          EXPECT_EQ(p.dashes, "7,4") << what;
          // From the last row within, at most one step before the mark.
          EXPECT_GE(p.x_min, from - step_x - 0.01) << what << ": a dashed " << stroke << " within its equations";
        }
      }
      EXPECT_EQ(solid, 1) << what << " " << stroke;
      EXPECT_EQ(dashed, (pressure ? c.pressure_dashed : c.volumes_dashed) ? 1 : 0) << what << " " << stroke;
    }
  }
}

// A single row: each quantity a dot, on an axis with ticks.
TEST(Chart, OneRowIsADotForEachQuantity) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  const std::vector<svg_path> paths = paths_of(svg_chart(rows_of(10, 10)));
  const ch::chart_range r = ch::range_of(rows_of(10, 10));
  for (const char* colour : {pressure_stroke, liquid_stroke, vapour_stroke}) {
    int dots = 0;
    for (const svg_path& p : paths) {
      if (p.fill == colour) {
        ++dots;
        EXPECT_NEAR((p.x_min + p.x_max) / 2, 90 + (10 - r.t_axis_min) / (r.t_axis_max - r.t_axis_min) * 720, 0.01);
      }
    }
    EXPECT_EQ(dots, 1) << colour;
  }
}

// The critical point, handed to the drawing with the axes, is a dot on the
// pressure's curve: at 374.15 deg C against temperature, at 22.12 MPa
// against pressure.
TEST(Chart, TheCriticalPointIsADotWhereItLies) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  const auto rows = rows_of(1, 380);
  const ch::chart_range by_t = ch::range_of(rows);
  std::vector<vaptab::row_values> by_p_rows;
  for (const float p : {0.001f, 0.1f, 1.0f, 10.0f, 22.12f}) by_p_rows.push_back(vaptab::pressure_row_values(p));
  const ch::chart_range by_p = ch::range_of(by_p_rows, ch::chart_axis::pressure);
  std::string by_p_svg, cause;
  ASSERT_TRUE(ch::draw_chart(by_p_rows, ch::chart_format::svg, by_p_svg, cause, ch::chart_axis::pressure)) << cause;
  const struct {
    const char* what;
    std::string svg;
    double x;
  } cases[] = {
      {"against temperature", svg_chart(rows),
       90 + (374.15 - by_t.t_axis_min) / (by_t.t_axis_max - by_t.t_axis_min) * 720},
      {"against pressure", by_p_svg,
       90 + (std::log10(22.12) - by_p.p_decade_min) / (by_p.p_decade_max - by_p.p_decade_min) * 720},
  };
  for (const auto& c : cases) {
    int dots = 0;
    for (const svg_path& p : paths_of(c.svg)) {
      if (p.fill != pressure_stroke) continue;
      ++dots;
      EXPECT_NEAR((p.x_min + p.x_max) / 2, c.x, 0.01) << c.what;
    }
    EXPECT_EQ(dots, 1) << c.what;
  }
}

TEST(Chart, EachFormatIsAFileOfItsType) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  const auto rows = rows_of(1, 370);
  struct type_case {
    ch::chart_format format;
    std::string magic;
  };
  for (const auto& c : {type_case{ch::chart_format::png, "\x89PNG\r\n\x1a\n"}, type_case{ch::chart_format::pdf, "%PDF-"},
                        type_case{ch::chart_format::svg, "<?xml"}}) {
    std::string bytes, cause;
    ASSERT_TRUE(ch::draw_chart(rows, c.format, bytes, cause)) << cause;
    EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
    EXPECT_GT(bytes.size(), 10000u);  // curves, axes and labels, not an empty picture
    EXPECT_LT(bytes.size(), 4000000u);
    if (c.format == ch::chart_format::png) {
      // IHDR: width and height, big-endian, after the 8-byte signature and 8 bytes of chunk head.
      const auto be32 = [&](std::size_t at) {
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
      };
      EXPECT_EQ(be32(16), 1800u);
      EXPECT_EQ(be32(20), 1200u);
    }
    if (c.format == ch::chart_format::svg) {
      EXPECT_NE(bytes.find("<svg"), std::string::npos);
    }
  }
  // No rows: the axes alone, as a CSV of no rows is its header.
  std::string bytes, cause;
  ASSERT_TRUE(ch::draw_chart({}, ch::chart_format::png, bytes, cause)) << cause;
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// The PDF chart's words, read back: the title names the formulation, the
// axes their quantities and units, and the temperature axis ends at the
// first whole tick from the last row on.
TEST(Chart, ItsWordsNameTheFormulationTheUnitsAndTheRange) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  if (pages_test::find_tool("pdftotext").empty()) GTEST_SKIP() << "pdftotext not found (Debian: poppler-utils)";
  const vaptab_test::scratch_dir dir;
  std::string bytes, cause;
  ASSERT_TRUE(ch::draw_chart(rows_of(1, 380), ch::chart_format::pdf, bytes, cause)) << cause;
  const std::string path = dir.file("chart.pdf");
  std::ofstream(path, std::ios::binary) << bytes;
  // Words only: the upright axis labels come out one word a line.
  std::string text = " ";
  std::stringstream words(pages_test::tool_output("pdftotext", {"-raw", path, "-"}));
  for (std::string w; words >> w;) text += w + " ";
  for (const char* phrase : {"IFC-67 Formulation for Industrial Use", "Temperature t (°C)", "Saturation pressure p (MPa)",
                             "Specific volume v (m³/kg)", "critical point 374.15 °C"}) {
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase << " not in\n" << text;
  }
  // Temperature ticks every 100 deg C up to 400, the first past the last
  // row, 380, and none after it.
  for (const char* tick : {" 0 100 200 300 400 "}) EXPECT_NE(text.find(tick), std::string::npos) << tick << text;
  EXPECT_EQ(text.find(" 500 "), std::string::npos) << text;
  // The decades drawn, pressure then volume, are those of the rows' range.
  const ch::chart_range r = ch::range_of(rows_of(1, 380));
  std::string decades = " ";
  const auto label = [](int n) { return "10 " + (n < 0 ? "\u2212" + std::to_string(-n) : std::to_string(n)) + " "; };
  for (int d = r.p_decade_min; d <= r.p_decade_max; ++d) decades += label(d);
  for (int d = r.v_decade_min; d <= r.v_decade_max; ++d) decades += label(d);
  EXPECT_NE(text.find(decades), std::string::npos) << decades << " not in\n" << text;
  EXPECT_EQ(r.p_decade_min, -4);
  EXPECT_EQ(r.p_decade_max, 2);
}

// The table by pressure is drawn against the pressure: its decades across,
// the saturation temperature upright on the left, the volumes on the right.
std::vector<vaptab::row_values> pressure_rows(std::initializer_list<float> pressures) {
  std::vector<vaptab::row_values> rows;
  for (const float p : pressures) rows.push_back(vaptab::pressure_row_values(p));
  return rows;
}

TEST(Chart, TheTableByPressureAgainstItsPressures) {
  const auto rows = pressure_rows({0.001f, 0.01f, 0.1f, 1.0f, 10.0f, 22.0f});
  const ch::chart_range r = ch::range_of(rows, ch::chart_axis::pressure);
  EXPECT_EQ(r.axis, ch::chart_axis::pressure);
  EXPECT_EQ(r.p_decade_min, -3);
  EXPECT_EQ(r.p_decade_max, 2);
  EXPECT_EQ(r.t_min, rows.front().TEMP);
  EXPECT_EQ(r.t_max, rows.back().TEMP);
  // Marked where the temperature axis reaches them: 22 MPa boils below
  // 374.15 deg C, but its axis runs on to 400; rows up to 1 MPa (180 deg C)
  // end their axis at 200.
  EXPECT_TRUE(r.critical_point_shown);
  EXPECT_TRUE(r.volume_limit_shown);
  const ch::chart_range low = ch::range_of(pressure_rows({0.001f, 0.01f, 0.1f, 1.0f}), ch::chart_axis::pressure);
  EXPECT_FALSE(low.critical_point_shown);
  EXPECT_FALSE(low.volume_limit_shown);

  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  if (pages_test::find_tool("pdftotext").empty()) GTEST_SKIP() << "pdftotext not found (Debian: poppler-utils)";
  const vaptab_test::scratch_dir dir;
  std::string bytes, cause;
  ASSERT_TRUE(ch::draw_chart(rows, ch::chart_format::pdf, bytes, cause, ch::chart_axis::pressure)) << cause;
  const std::string path = dir.file("chart.pdf");
  std::ofstream(path, std::ios::binary) << bytes;
  std::string text = " ";
  std::stringstream words(pages_test::tool_output("pdftotext", {"-raw", path, "-"}));
  for (std::string w; words >> w;) text += w + " ";
  for (const char* phrase : {"Pressure p (MPa)", "Saturation temperature t (°C)", "saturation temperature t (left axis)",
                             "Specific volume v (m³/kg)"}) {
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase << " not in\n" << text;
  }
  EXPECT_EQ(text.find("Temperature t (°C)"), std::string::npos) << text;
  // The rows' 7 to 374 deg C stand between round ticks, every 100 deg C up
  // to the one above them.
  for (const char* tick : {" 100 ", " 200 ", " 300 ", " 400 "}) EXPECT_NE(text.find(tick), std::string::npos) << tick << text;
  EXPECT_EQ(text.find(" 500 "), std::string::npos) << text;
}

TEST(Chart, FromTheCommandLineByPressure) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  if (pages_test::find_tool("pdftotext").empty()) GTEST_SKIP() << "pdftotext not found (Debian: poppler-utils)";
  const vaptab_test::scratch_dir dir;
  vaptab_test::program_run run;
  run.arguments = {"--pressures", "1,0.01,22,0.1", "--chart", dir.file("c.pdf")};  // in any order
  const vaptab_test::run_result got = vaptab_test::vaptab(run);
  ASSERT_TRUE(got.exited && got.status == 0) << vaptab_test::describe_end(got) << got.err;
  std::string text = " ";
  std::stringstream words(pages_test::tool_output("pdftotext", {"-raw", dir.file("c.pdf"), "-"}));
  for (std::string w; words >> w;) text += w + " ";
  EXPECT_NE(text.find("Pressure p (MPa)"), std::string::npos) << text;
  EXPECT_NE(text.find("Saturation temperature t (°C)"), std::string::npos) << text;
}

// The program's chart of a table by temperature is the chart of every row
// of that table, from the first to the last.
TEST(Chart, FromTheCommandLineEveryRowOfTheTable) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  const vaptab_test::scratch_dir dir;
  vaptab_test::program_run run;
  run.arguments = {"--step", "10", "--max", "100", "--chart", dir.file("t.svg")};
  const vaptab_test::run_result got = vaptab_test::vaptab(run);
  ASSERT_TRUE(got.exited && got.status == 0) << vaptab_test::describe_end(got) << got.err;
  EXPECT_EQ(vaptab_test::file_bytes(dir.file("t.svg")), svg_chart(rows_of(10, 100)));
}

// The words of a PDF chart of these rows, one blank between two.
std::string chart_words(const vaptab_test::scratch_dir& dir, const std::vector<vaptab::row_values>& rows) {
  std::string bytes, cause;
  EXPECT_TRUE(ch::draw_chart(rows, ch::chart_format::pdf, bytes, cause)) << cause;
  const std::string path = dir.file("chart.pdf");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::string text = " ";
  std::stringstream words(pages_test::tool_output("pdftotext", {"-raw", path, "-"}));
  for (std::string w; words >> w;) text += w + " ";
  return text;
}

// The README's chart, up to 374 deg C, names both marks and the dashes; a
// chart that ends before 350 names neither; a single row gets its ticks; no
// rows say so.
TEST(Chart, TheMarksTheDashesAndAnEmptyOrOneRowChartAreNamed) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  if (pages_test::find_tool("pdftotext").empty()) GTEST_SKIP() << "pdftotext not found (Debian: poppler-utils)";
  const vaptab_test::scratch_dir dir;
  const std::string limit = " 350 °C: end of the equations for the volumes ";
  const std::string critical = " critical point 374.15 °C, 22.12 MPa ";
  const std::string dashes = " dashed: extrapolated (volumes above 350 °C, pressure above 374.15 °C) ";
  const std::string to_374 = chart_words(dir, rows_of(1, 374));
  for (const std::string& phrase : {limit, critical, dashes}) {
    EXPECT_NE(to_374.find(phrase), std::string::npos) << phrase << " not in\n" << to_374;
  }
  const std::string to_300 = chart_words(dir, rows_of(1, 300));
  EXPECT_EQ(to_300.find(limit), std::string::npos) << to_300;
  EXPECT_EQ(to_300.find(critical), std::string::npos) << to_300;
  const std::string one = chart_words(dir, rows_of(10, 10));
  EXPECT_NE(one.find(" 0 5 10 15 20 "), std::string::npos) << one;
  const std::string none = chart_words(dir, {});
  EXPECT_NE(none.find(" no rows: the maximum is below the first step "), std::string::npos) << none;
}

// A chart of no rows ends as the CSV of no rows: status 0, its file made.
TEST(Chart, OfNoRowsEndsAsTheCsvOfNoRows) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  const vaptab_test::scratch_dir dir;
  vaptab_test::program_run run;
  run.arguments = {"--step", "10", "--max", "5", "--csv"};
  const vaptab_test::run_result csv = vaptab_test::vaptab(run);
  ASSERT_TRUE(csv.exited) << vaptab_test::describe_end(csv);
  run.arguments = {"--step", "10", "--max", "5", "--chart", dir.file("none.svg")};
  const vaptab_test::run_result chart = vaptab_test::vaptab(run);
  ASSERT_TRUE(chart.exited) << vaptab_test::describe_end(chart);
  EXPECT_EQ(chart.status, csv.status);
  EXPECT_EQ(chart.status, 0);
  EXPECT_EQ(chart.err, "");
  EXPECT_NE(vaptab_test::file_bytes(dir.file("none.svg")).find("<svg"), std::string::npos);
}

}  // namespace
