// SPDX-License-Identifier: MIT
// Where printed pages go: a PDF file named by the printer setting, or by
// --pdf, from the dialogue and from the command line; the same pages each
// way, in whichever encoding the printer is set to take.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pages/pdf.h"
#include "pages_tools.h"
#include "program.h"

namespace {

using namespace pages_test;
using vaptab_test::file_bytes;
using vaptab_test::program_run;
using vaptab_test::run_result;
using vaptab_test::scratch_dir;

struct way {
  const char* name;
  program_run run;
};

TEST(PageDestinations, APdfFileFromEveryWayHoldsTheSamePages) {
  SKIP_WITHOUT_DRAWING();
  if (find_tool("pdftotext").empty()) GTEST_SKIP() << "pdftotext not found (Debian: poppler-utils)";
  scratch_dir dir;
  const std::vector<std::string> table = {"--step", "10", "--max", "500"};  // 50 rows: two pages
  std::vector<way> ways;
  ways.push_back({"--pdf", {}});
  ways.back().run.arguments = table;
  ways.back().run.arguments.insert(ways.back().run.arguments.end(), {"--pdf", dir.file("option.pdf")});
  ways.push_back({"pdf: with --printer", {}});
  ways.back().run.arguments = table;
  ways.back().run.arguments.emplace_back("--printer");
  ways.back().run.environment = {{"VAPTAB_PRINTER", "pdf:" + dir.file("setting.pdf")}};
  // A printer set to take UTF-8 must not get the pages' own text recoded.
  ways.push_back({"pdf: with --printer --encoding utf-8", ways.back().run});
  ways.back().run.arguments.insert(ways.back().run.arguments.end(), {"--encoding", "utf-8"});
  ways.back().run.environment = {{"VAPTAB_PRINTER", "pdf:" + dir.file("utf8.pdf")}};
  ways.push_back({"pdf: from the dialogue", {}});
  ways.back().run.input = "4\n500\n1\n\n";
  ways.back().run.environment = {{"VAPTAB_PRINTER", "pdf:" + dir.file("dialogue.pdf")}};
  const std::vector<std::string> files = {dir.file("option.pdf"), dir.file("setting.pdf"), dir.file("utf8.pdf"),
                                          dir.file("dialogue.pdf")};

  std::string first_text;
  for (std::size_t i = 0; i < ways.size(); ++i) {
    SCOPED_TRACE(ways[i].name);
    const run_result got = vaptab_test::vaptab(ways[i].run);
    ASSERT_TRUE(got.exited) << vaptab_test::describe_end(got);
    EXPECT_EQ(got.status, 0) << got.err;
    ASSERT_EQ(file_bytes(files[i]).substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf_page_count(files[i]), 2);
    const std::string text = tool_output("pdftotext", {"-layout", files[i], "-"});
    EXPECT_NE(text.find("水蒸気の比容積・比重量"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("500.000"), std::string::npos);
    if (i == 0) {
      first_text = text;
    } else {
      EXPECT_EQ(text, first_text);
    }
  }
}

// The table by pressure makes pages as the table by temperature does: its
// header on every page, its title in the document, the paper asked for.
TEST(PageDestinations, TheTableByPressureAsAPdf) {
  SKIP_WITHOUT_DRAWING();
  if (find_tool("pdftotext").empty()) GTEST_SKIP() << "pdftotext not found (Debian: poppler-utils)";
  scratch_dir dir;
  program_run run;
  run.arguments = {"--pressures", "0.1:0.1:4.6", "--pdf", dir.file("p.pdf"), "--paper", "letter"};  // 46 rows
  const run_result got = vaptab_test::vaptab(run);
  ASSERT_TRUE(got.exited) << vaptab_test::describe_end(got);
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(pdf_page_count(dir.file("p.pdf")), 2);
  const std::string info = tool_output("pdfinfo", {dir.file("p.pdf")});
  EXPECT_NE(info.find("Title:           Saturated water and steam (IFC-67) by pressure: 0.1 to 4.6 MPa, 46 pressures\n"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("(letter)"), std::string::npos) << info;
  const std::string text = tool_output("pdftotext", {"-layout", dir.file("p.pdf"), "-"});
  std::size_t headers = 0;
  for (std::size_t at = text.find("飽和温度(deg)"); at != std::string::npos; at = text.find("飽和温度(deg)", at + 1)) ++headers;
  EXPECT_EQ(headers, 2u) << text;
  EXPECT_NE(text.find("圧力(MPa)"), std::string::npos);
  std::string words = " ";
  std::stringstream in(text);
  for (std::string w; in >> w;) words += w + " ";
  EXPECT_NE(words.find(" 4.60000000 258.754 469069.40000 .00127246 .0430384 23.235070 "), std::string::npos) << words;
  EXPECT_EQ(vaptab::pages::pressure_table_title("0.1", "0.1", 1), "Saturated water and steam (IFC-67) by pressure: 0.1 MPa");
  EXPECT_EQ(vaptab::pages::pressure_table_title("5", "1", 2), "Saturated water and steam (IFC-67) by pressure: 5 and 1 MPa");
}

// The drawing libraries are loaded only by a run that draws: a table on the
// screen maps none of them, a PDF maps them. The dynamic loader's own
// account (LD_DEBUG=files) names every object it opens.
TEST(PageDestinations, OnlyARunThatDrawsLoadsTheDrawingLibraries) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  scratch_dir dir;
  const auto loaded = [](const std::string& err, const std::string& library) {
    for (std::size_t at = 0; at < err.size();) {
      const std::size_t end = std::min(err.find('\n', at), err.size());
      const std::string_view line = std::string_view(err).substr(at, end - at);
      const std::size_t file = line.find("file=");
      if (file != std::string_view::npos && line.find(library, file) != std::string_view::npos) return true;
      at = end + 1;
    }
    return false;
  };
  program_run screen;
  screen.arguments = {"--step", "10", "--max", "100"};
  screen.environment = {{"LD_DEBUG", "files"}};
  const run_result plain = vaptab_test::vaptab(screen);
  ASSERT_TRUE(plain.exited && plain.status == 0) << vaptab_test::describe_end(plain) << plain.err.substr(0, 400);
  EXPECT_FALSE(loaded(plain.err, "libvaptab-drawing.so"));
  EXPECT_FALSE(loaded(plain.err, "libcairo.so"));
  EXPECT_FALSE(loaded(plain.err, "libharfbuzz.so"));

  program_run pdf = screen;
  pdf.arguments.insert(pdf.arguments.end(), {"--pdf", dir.file("t.pdf")});
  const run_result drawn = vaptab_test::vaptab(pdf);
  ASSERT_TRUE(drawn.exited) << vaptab_test::describe_end(drawn);
  EXPECT_TRUE(loaded(drawn.err, "libvaptab-drawing.so"));
  EXPECT_TRUE(loaded(drawn.err, "libcairo.so"));
}

// A copy of the program away from its drawing library still prints its
// tables; asked for a PDF it says it cannot load the library and fails,
// writing no file.
TEST(PageDestinations, AProgramWithoutItsDrawingLibrarySaysSo) {
  if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";
  scratch_dir dir;
  const std::string copy = dir.file("vaptab");
  std::filesystem::copy_file(VAPTAB_PROGRAM, copy);
  program_run screen;
  screen.arguments = {"--step", "10", "--max", "100"};
  const run_result plain = vaptab_test::run_program(copy, screen);
  ASSERT_TRUE(plain.exited) << vaptab_test::describe_end(plain);
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("100.000"), std::string::npos);

  program_run pdf = screen;
  pdf.arguments.insert(pdf.arguments.end(), {"--pdf", dir.file("t.pdf")});
  const run_result drawn = vaptab_test::run_program(copy, pdf);
  ASSERT_TRUE(drawn.exited) << vaptab_test::describe_end(drawn);
  EXPECT_NE(drawn.status, 0);
  EXPECT_NE(drawn.err.find("cannot load the drawing library"), std::string::npos) << drawn.err;
  EXPECT_FALSE(vaptab_test::file_exists(dir.file("t.pdf")));
}

}  // namespace
