// SPDX-License-Identifier: MIT
// The line printer's pages of a byte stream: lines, ejects, the column grid.
#include "pages/line_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages_tools.h"

namespace {

using pages_test::table_stream;
using vaptab::pages::lay_out_pages;
using pages_text = std::vector<std::vector<std::string>>;

pages_text text_of(const std::vector<vaptab::pages::printed_page>& pages) {
  pages_text t;
  for (const auto& p : pages) t.push_back(p.text());
  return t;
}

struct split_case {
  const char* what;
  std::string stream;
  pages_text pages;
};

TEST(LinePrinterPages, SplitsTheStreamAsThePrinterDid) {
  const std::vector<split_case> cases{
      {"nothing at all is no page", "", {}},
      {"line ends come ahead of the line", "\r\nAB\r\nCD", {{"", "AB", "CD"}}},
      {"the closing eject and the close feed no sheet", "AB\r\n\f\b \rCD\r\n\f\b \r\r\n", {{"AB"}, {"CD"}}},
      {"a blank after an eject is nothing printed", "A\r\n\f\b \r  \r\n \r\n", {{"A"}}},
      {"an empty page between ejects is a sheet", "A\r\f\fB", {{"A"}, {}, {"B"}}},
      {"an eject feeds paper and leaves the head in its column", "AB\fC", {{"AB"}, {"  C"}}},
      {"empty lines inside a page stay, those at its end go", "\r\n\r\nA\r\n\r\n\r\n\fB", {{"", "", "A"}, {"B"}}},
      {"LF alone keeps the column", "ab\ncd", {{"ab", "  cd"}}},
      {"CR alone overprints from the first column", "ABC\rx", {{"xBC"}}},
      {"a blank struck leaves what is printed", "ABC\r  Z", {{"ABZ"}}},
      {"BS moves back one column", "AB\bC", {{"AC"}}},
      {"BS stops at the first column", "\b\bA", {{"A"}}},
      {"other control bytes move nothing", "a\tb\x1b" "c", {{"abc"}}},
      {"double-byte characters, half-width signs", "\xa2\x90\x85\x8f\xf6\x8b\x43\xa3(deg)", {{"｢水蒸気｣(deg)"}}},
      {"a double-byte character struck over half of another removes it whole",
       "\x89\xb7\x93\x78\r \x82\xa0", {{" あ"}}},
      {"a narrow character on the right half of a wide one", "\x89\xb7\r x", {{" x"}}},
      {"a lead byte at the very end is no character", "A\x89", {{"A\xEF\xBF\xBD"}}},
  };
  for (const auto& c : cases) {
    const auto pages = lay_out_pages(c.stream);
    EXPECT_EQ(text_of(pages), c.pages) << c.what;
    // Measured without laying the pages out: how far the pages reach.
    vaptab::pages::page_extent laid_out;
    for (const auto& p : pages) laid_out.take_in(p);
    const vaptab::pages::page_extent measured = vaptab::pages::measure_pages(c.stream);
    EXPECT_EQ(measured.columns, laid_out.columns) << c.what;
    EXPECT_EQ(measured.lines, laid_out.lines) << c.what;
  }
}

// The widest line and the longest page of a stream, measured as the pages
// are laid out: lines past the form's end and wide overprints count, blank
// columns and empty lines after the last character do not.
TEST(LinePrinterPages, AreMeasuredWithoutBeingLaidOut) {
  struct measure_case {
    const char* what;
    std::string stream;
    int lines_per_form;
    std::size_t columns, lines;
  };
  const measure_case cases[] = {
      {"the table", table_stream(10.0f, 1000.0f), vaptab::pages::form_lines, 0, 0},
      {"forms of three lines", "a\r\nb\r\nc\r\nd\r\n\r\n", 3, 1, 3},
      {"a wide character at the end of the widest line", "ab\r\n\x89\xb7\x89\xb7\x89\xb7", 66, 6, 2},
      {"blanks after the last character", "ab     \r\n\r\n\r\n", 66, 2, 1},
      {"an overprint further right, and the column kept past an eject", "abc\r      d\fx", 66, 8, 1},
  };
  for (const auto& c : cases) {
    vaptab::pages::page_extent laid_out;
    for (const auto& p : lay_out_pages(c.stream, c.lines_per_form)) laid_out.take_in(p);
    const vaptab::pages::page_extent measured = vaptab::pages::measure_pages(c.stream, c.lines_per_form);
    EXPECT_EQ(measured.columns, laid_out.columns) << c.what;
    EXPECT_EQ(measured.lines, laid_out.lines) << c.what;
    if (c.columns != 0) {
      EXPECT_EQ(measured.columns, c.columns) << c.what;
      EXPECT_EQ(measured.lines, c.lines) << c.what;
    }
  }
}

TEST(LinePrinterPages, DoubleByteCharactersTakeTwoColumns) {
  // 温度 then "(": the parenthesis stands in the fifth column.
  const auto pages = lay_out_pages("\x89\xb7\x93\x78(");
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].lines.size(), 1u);
  const std::vector<std::string> columns{"温", "", "度", "", "("};
  EXPECT_EQ(pages[0].lines[0].columns, columns);
  // ｢ (0xA2) is one byte and one column.
  EXPECT_EQ(lay_out_pages("\xa2(")[0].lines[0].columns, (std::vector<std::string>{"｢", "("}));
}

TEST(LinePrinterPages, AFormFedPastItsLastLineContinuesOnTheNext) {
  EXPECT_EQ(text_of(lay_out_pages("a\r\nb\r\nc\r\nd", 3)), (pages_text{{"a", "b", "c"}, {"d"}}));
  // The classic form holds 66 lines.
  std::string stream = "top";
  for (int i = 0; i < 66; ++i) stream += "\r\n";
  stream += "next";
  const auto pages = lay_out_pages(stream);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].text(), std::vector<std::string>{"top"});
  EXPECT_EQ(pages[1].text(), std::vector<std::string>{"next"});
}

TEST(LinePrinterPages, ATableOfTenRowsIsOnePage) {
  const pages_text expected{{
      "",
      " ｢水蒸気の比容積・比重量｣の計算 (Ver.1.00) (94-12-18)",
      " Saturated water and steam by the IFC-67 formula",
      "",
      " 温度(deg)     (MPa)         (KG/m2 A)     v1(m3/Kg)   v2(m3/Kg) (1/v2)(KG/m3)",
      "",
      "  10.000     .00122699       125.11780     .00100025  106.4298000     .009396",
      "  20.000     .00233656       238.26290     .00100172   57.8383300     .017290",
      "  30.000     .00424149       432.51160     .00100431   32.9289000     .030368",
      "  40.000     .00737501       752.04160     .00100781   19.5461100     .051161",
      "  50.000     .01233527      1257.84700     .00101211   12.0457000     .083017",
      "",
      "  60.000     .01992019      2031.29400     .00101714    7.6785370     .130233",
      "  70.000     .03116200      3177.63900     .00102285    5.0462670     .198166",
      "  80.000     .04735982      4829.35700     .00102919    3.4090860     .293334",
      "  90.000     .07010885      7149.11200     .00103615    2.3612960     .423496",
      " 100.000     .10132530     10332.30000     .00104371    1.6729970     .597730",
  }};
  EXPECT_EQ(text_of(lay_out_pages(table_stream(10.0f, 100.0f))), expected);
}

TEST(LinePrinterPages, EveryFortyFiveRowsANewPageWithItsHeader) {
  // 100 rows: 45, 45 and 10, and no sheet for the closing new page.
  const auto pages = lay_out_pages(table_stream(1.0f, 100.0f));
  ASSERT_EQ(pages.size(), 3u);
  const std::string header = " 温度(deg)     (MPa)         (KG/m2 A)     v1(m3/Kg)   v2(m3/Kg) (1/v2)(KG/m3)";
  // The first page: an empty line, the banner's two, an empty line, the
  // header, an empty line, then nine groups of five rows with an empty line
  // after each.
  const auto first = pages[0].text();
  ASSERT_EQ(first.size(), 6u + 9u * 6u - 1u);
  EXPECT_EQ(first[4], header);
  EXPECT_EQ(first[6].substr(0, 8), "   1.000");
  EXPECT_EQ(first.back().substr(0, 8), "  45.000");
  // The pages after it: the head left on the first line by the eject, one
  // empty line, the header, an empty line, the rows.
  for (std::size_t p = 1; p < 3; ++p) {
    const auto page = pages[p].text();
    ASSERT_GE(page.size(), 5u) << p;
    EXPECT_EQ(page[0], "") << p;
    EXPECT_EQ(page[1], "") << p;
    EXPECT_EQ(page[2], header) << p;
    EXPECT_EQ(page[3], "") << p;
    EXPECT_EQ(page[4].substr(0, 8), p == 1 ? "  46.000" : "  91.000") << p;
  }
  EXPECT_EQ(pages[2].text().back().substr(0, 8), " 100.000");
}

}  // namespace
