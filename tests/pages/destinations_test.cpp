// Where printed pages go: a PDF file named by the printer setting, or by
// --pdf, from the dialogue and from the command line; the same pages each
// way, in whichever encoding the printer is set to take.
#include <gtest/gtest.h>

#include <string>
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
  if (!vaptab::pages::drawing_supported()) GTEST_SKIP() << "built without Cairo and Pango";
  if (const std::string p = vaptab::pages::font_problem(); !p.empty()) GTEST_SKIP() << p;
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

}  // namespace
