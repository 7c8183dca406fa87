// The chart of a table: its file types and the range its axes show.
#include "chart/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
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
    EXPECT_EQ(r.critical_point_shown, rows.back().TEMP >= 374.15f) << what;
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

TEST(Chart, EachFormatIsAFileOfItsType) {
  if (!vaptab::pages::drawing_supported()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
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
  std::string bytes, cause;
  EXPECT_FALSE(ch::draw_chart({}, ch::chart_format::png, bytes, cause));
  EXPECT_EQ(cause, "no rows to draw");
}

// The PDF chart's words, read back: the title names the formulation, the
// axes their quantities and units, and the temperature axis ends at the last
// row.
TEST(Chart, ItsWordsNameTheFormulationTheUnitsAndTheRange) {
  if (!vaptab::pages::drawing_supported()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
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
  // Temperature ticks every 100 deg C, none past the last row, 380.
  for (const char* tick : {" 100 ", " 300 "}) EXPECT_NE(text.find(tick), std::string::npos) << tick << text;
  EXPECT_EQ(text.find(" 400 "), std::string::npos) << text;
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

}  // namespace
