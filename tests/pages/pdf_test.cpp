// SPDX-License-Identifier: MIT
// The PDF of printed pages, read back with the PDF tools: the text of each
// page, where every word stands, the font, the title and the paper.
#include "pages/pdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "pages/line_printer.h"
#include "pages/paper.h"
#include "pages_tools.h"
#include "program.h"

namespace {

using namespace pages_test;
namespace pg = vaptab::pages;

// The drawing and the PDF tools that read its files back; a macro, so that
// the skip ends the test.
#define REQUIRE_DRAWING()                                                                   \
  do {                                                                                      \
    SKIP_WITHOUT_DRAWING();                                                                 \
    for (const char* t : {"pdfinfo", "pdftotext", "pdffonts"}) {                            \
      if (find_tool(t).empty()) GTEST_SKIP() << t << " not found (Debian: poppler-utils)"; \
    }                                                                                       \
  } while (false)

std::string write_pdf(const vaptab_test::scratch_dir& dir, const std::vector<pg::printed_page>& pages,
                      const pg::pdf_settings& settings) {
  std::string pdf, cause;
  EXPECT_TRUE(pg::make_pdf(pages, settings, pdf, cause)) << cause;
  const std::string path = dir.file("pages.pdf");
  std::ofstream(path, std::ios::binary) << pdf;
  return path;
}

std::string unescaped(std::string s) {
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
  }
  return s;
}

// The lines of each page put back together from the words that the PDF
// holds and where it holds them: each word on the line and in the column of
// the printer's grid that its position falls in.
std::vector<std::vector<std::string>> lines_from_positions(const std::string& pdf, const pg::page_grid& grid) {
  const std::string html = tool_output("pdftotext", {"-bbox", pdf, "-"});
  std::vector<std::vector<std::string>> pages;
  const std::regex word_re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::stringstream in(html);
  std::vector<std::vector<std::string>>* out = &pages;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) out->emplace_back();
    std::smatch m;
    if (!std::regex_search(line, m, word_re)) continue;
    const double x = std::stod(m[1]);
    const double middle = (std::stod(m[2]) + std::stod(m[3])) / 2.0;
    const auto row = static_cast<std::size_t>(std::floor((middle - grid.top) / grid.pitch));
    long col = std::lround((x - grid.left) / grid.cell);
    auto& page = out->back();
    if (page.size() <= row) page.resize(row + 1);
    // Column by column, as the printer's line: a double-byte character takes
    // two.
    std::vector<std::string> cells;
    for (const auto& [text, c] : utf8_characters(page[row])) {
      cells.push_back(text);
      if (columns_of(c) == 2) cells.emplace_back();
    }
    for (const auto& [text, c] : utf8_characters(unescaped(m[4]))) {
      const auto at = static_cast<std::size_t>(col);
      if (cells.size() < at + 2) cells.resize(at + 2, " ");
      cells[at] = text;
      if (columns_of(c) == 2) cells[at + 1].clear();
      col += columns_of(c);
    }
    std::string joined;
    for (const auto& c : cells) joined += c;
    joined.erase(joined.find_last_not_of(' ') + 1);
    page[row] = joined;
  }
  return pages;
}

TEST(PagesPdf, EachSheetIsOneLinePrinterPageWordForWordAndColumnForColumn) {
  REQUIRE_DRAWING();
  const vaptab_test::scratch_dir dir;
  // 100 rows: three pages; the closing new page makes none.
  const auto pages = pg::lay_out_pages(table_stream(1.0f, 100.0f));
  ASSERT_EQ(pages.size(), 3u);
  const std::string pdf = write_pdf(dir, pages, {pg::a4, "t"});
  ASSERT_EQ(pdf_page_count(pdf), 3);

  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string n = std::to_string(p + 1);
    const auto layout = split_lines(tool_output("pdftotext", {"-layout", "-f", n, "-l", n, pdf, "-"}));
    // The text tool lays out blanks by its own measure (a run of them may
    // come out shorter or longer); the words, the lines and the empty lines
    // between them are the page's.
    std::vector<std::string> text = words_of_lines(layout);
    if (!text.empty() && text.back() == "\f") text.pop_back();
    for (auto& l : text) {
      if (!l.empty() && l.back() == '\f') l.pop_back();
    }
    while (!text.empty() && text.back().empty()) text.pop_back();
    EXPECT_EQ(text, words_of_lines(pages[p].text())) << "page " << n;
  }
  // Where the words stand: exactly the printer's lines and columns.
  const auto placed = lines_from_positions(pdf, pg::grid_for(pages, pg::a4));
  ASSERT_EQ(placed.size(), pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) EXPECT_EQ(placed[p], pages[p].text()) << "page " << p + 1;
}

TEST(PagesPdf, OverprintedAndWideLinesKeepTheGrid) {
  REQUIRE_DRAWING();
  const vaptab_test::scratch_dir dir;
  // A line wider than 80 columns widens the grid to fit the sheet between
  // its margins; half-width and double-byte characters side by side; an
  // overprint after CR.
  std::string wide(150, 'x');
  const auto pages = pg::lay_out_pages("\xa2\x89\xb7\x93\x78\xa3 ab\r\nABC\r  Z\r\n" + wide);
  const std::string pdf = write_pdf(dir, pages, {pg::letter, "t"});
  const auto grid = pg::grid_for(pages, pg::letter);
  EXPECT_NEAR(grid.left, 36.0, 1e-9);
  EXPECT_NEAR(grid.cell * 150, pg::letter.width_pt - 72, 1e-9);
  const auto placed = lines_from_positions(pdf, grid);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0], (std::vector<std::string>{"｢温度｣ ab", "ABZ", wide}));
}

// A character that no font has is no plain glyph: its line is shaped as a
// whole, on the same grid as the lines around it.
TEST(PagesPdf, ALineWithACharacterNoFontHasKeepsTheGrid) {
  REQUIRE_DRAWING();
  const vaptab_test::scratch_dir dir;
  pg::printed_page page;
  page.lines.resize(2);
  page.lines[0].columns = {"a", "b", "\xF4\x8F\xBF\xBD", "c", "d"};  // U+10FFFD, private use
  page.lines[1].columns = {"A", "B", " ", "C", "D"};
  const std::vector<pg::printed_page> pages{page};
  const std::string pdf = write_pdf(dir, pages, {pg::a4, "t"});
  const auto placed = lines_from_positions(pdf, pg::grid_for(pages, pg::a4));
  ASSERT_EQ(placed.size(), 1u);
  ASSERT_EQ(placed[0].size(), 2u);
  // Whatever the reader makes of the box drawn for it, c and d stand in the
  // fourth and fifth columns.
  const std::string& first = placed[0][0];
  // The reader gives one character there: the character itself, or a mark
  // for the box.
  ASSERT_TRUE(first.starts_with("ab") && first.ends_with("cd") && first.size() > 4) << first;
  const std::string between = first.substr(2, first.size() - 4);
  const auto lead = static_cast<unsigned char>(between[0]);
  const std::size_t one_character = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  EXPECT_EQ(between.size(), one_character) << first;
  EXPECT_EQ(placed[0][1], "AB CD");
}

TEST(PagesPdf, TheJapaneseFontIsEmbedded) {
  REQUIRE_DRAWING();
  const vaptab_test::scratch_dir dir;
  const std::string pdf = write_pdf(dir, pg::lay_out_pages(table_stream(10.0f, 100.0f)), {pg::a4, "t"});
  const auto fonts = split_lines(tool_output("pdffonts", {pdf}));
  int ipa = 0;
  for (const auto& line : fonts) {
    if (line.find("IPAGothic") == std::string::npos) continue;
    ++ipa;
    std::stringstream f(line);
    std::vector<std::string> fields;
    for (std::string w; f >> w;) fields.push_back(w);
    // name, type (one or two words), encoding, emb, sub, uni, object, generation
    ASSERT_GE(fields.size(), 7u) << line;
    EXPECT_EQ(fields[fields.size() - 5], "yes") << "not embedded: " << line;
  }
  EXPECT_GE(ipa, 1) << "no IPAGothic in\n" << tool_output("pdffonts", {pdf});
  for (const auto& line : fonts) {
    if (line.find("IPAGothic") == std::string::npos && line.find("TrueType") != std::string::npos) {
      ADD_FAILURE() << "another font: " << line;
    }
  }
}

TEST(PagesPdf, TitleAndPaper) {
  REQUIRE_DRAWING();
  const vaptab_test::scratch_dir dir;
  const auto pages = pg::lay_out_pages(table_stream(10.0f, 100.0f));
  struct paper_case {
    pg::paper sheet;
    const char* size;
  };
  for (const auto& c : {paper_case{pg::a4, "595.276 x 841.89 pts (A4)"}, paper_case{pg::letter, "612 x 792 pts (letter)"}}) {
    const std::string title = pg::table_title(10.0f, 100.0f);
    const std::string info = tool_output("pdfinfo", {write_pdf(dir, pages, {c.sheet, title})});
    EXPECT_NE(info.find("Page size:       " + std::string(c.size)), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           " + title + "\n"), std::string::npos) << info;
  }
  // ASCII, so that every queue shows the job's name as it is.
  EXPECT_EQ(pg::table_title(0.01f, 374.15f), "Saturated water and steam (IFC-67): step 0.01 deg C, maximum 374.15 deg C");
  EXPECT_EQ(pg::table_title(10.0f, 370.0f), "Saturated water and steam (IFC-67): step 10 deg C, maximum 370 deg C");
}

TEST(PagesPdf, NoPagesAreOneEmptySheet) {
  REQUIRE_DRAWING();
  const vaptab_test::scratch_dir dir;
  EXPECT_EQ(pdf_page_count(write_pdf(dir, {}, {pg::a4, "t"})), 1);
}

TEST(Paper, ByNameAndByTheLocalesSize) {
  EXPECT_EQ(pg::paper_named("a4")->name, "a4");
  EXPECT_EQ(pg::paper_named("letter")->name, "letter");
  EXPECT_FALSE(pg::paper_named("legal").has_value());
  EXPECT_EQ(pg::paper_of_size(216, 279).name, "letter");
  EXPECT_EQ(pg::paper_of_size(210, 297).name, "a4");
  EXPECT_EQ(pg::paper_of_size(279, 216).name, "a4");
  EXPECT_NEAR(pg::a4.width_pt, 595.276, 1e-3);
  EXPECT_NEAR(pg::a4.height_pt, 841.890, 1e-3);
}

// The locale's paper, with an en_US locale of the test's own (compiled with
// localedef into a folder that LOCPATH names), so that nothing on the machine
// needs to be set up for it.
TEST(Paper, FromTheLocaleWithoutTouchingTheProgramsLocale) {
  const std::string localedef = find_tool("localedef");
  if (localedef.empty() || !std::filesystem::exists("/usr/share/i18n/locales/en_US")) {
    GTEST_SKIP() << "localedef or the en_US locale source is missing (Debian: libc-bin, locales)";
  }
  const vaptab_test::scratch_dir dir;
  vaptab_test::program_run run;
  run.arguments = {"-i", "en_US", "-f", "UTF-8", dir.file("en_US.UTF-8")};
  run.timeout = std::chrono::seconds(120);
  const auto made = vaptab_test::run_program(localedef, run);
  if (!std::filesystem::exists(dir.file("en_US.UTF-8/LC_PAPER"))) GTEST_SKIP() << "localedef failed: " << made.err;

  struct saved_env {
    std::map<std::string, std::string> values;
    std::vector<std::string> names{"LOCPATH", "LC_ALL", "LC_PAPER", "LANG"};
    saved_env() {
      for (const auto& n : names) {
        if (const char* v = std::getenv(n.c_str())) values[n] = v;
      }
    }
    ~saved_env() {
      for (const auto& n : names) {
        if (values.count(n) != 0) {
          ::setenv(n.c_str(), values[n].c_str(), 1);
        } else {
          ::unsetenv(n.c_str());
        }
      }
    }
  } restore;
  ::setenv("LOCPATH", dir.path().c_str(), 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LANG");
  ::setenv("LC_PAPER", "en_US.UTF-8", 1);
  EXPECT_EQ(pg::locale_paper().name, "letter");
  ::setenv("LC_ALL", "C", 1);  // LC_ALL comes first
  EXPECT_EQ(pg::locale_paper().name, "a4");
  ::unsetenv("LC_ALL");
  ::setenv("LC_PAPER", "xx_NOWHERE.UTF-8", 1);  // not installed
  EXPECT_EQ(pg::locale_paper().name, "a4");
  ::unsetenv("LC_PAPER");
  ::setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(pg::locale_paper().name, "letter");
  EXPECT_STREQ(std::setlocale(LC_PAPER, nullptr), "C");
}

}  // namespace

namespace {

// A long table's PDF leaves as it is drawn: the pages are taken one at a
// time, and most of the file has reached the device before the last page is
// taken, so that memory does not grow with the pages.
TEST(PdfStream, ALongTableIsWrittenWhileItIsDrawn) {
  REQUIRE_DRAWING();
  class counted final : public pg::page_source {
   public:
    explicit counted(std::string_view stream) : reader_(stream) {}
    bool next(pg::printed_page& page) override {
      const bool more = reader_.next(page);
      taken += more ? 1 : 0;
      return more;
    }
    int taken = 0;

   private:
    pg::page_reader reader_;
  };
  class watching final : public vaptab::output_device {
   public:
    explicit watching(const counted& pages) : pages_(pages) {}
    int write(std::string_view bytes) override {
      bytes_.append(bytes);
      taken_at.push_back(pages_.taken);
      sizes.push_back(bytes.size());
      return 0;
    }
    std::string bytes_;
    std::vector<int> taken_at;
    std::vector<std::size_t> sizes;

   private:
    const counted& pages_;
  };
  const std::string stream = table_stream(0.1f, 1000.0f);  // 10,000 rows, 223 pages
  const auto laid_out = pg::lay_out_pages(stream);
  const int page_count = static_cast<int>(laid_out.size());
  counted pages(stream);
  watching device(pages);
  std::string cause;
  ASSERT_TRUE(pg::make_pdf(pages, pg::grid_for(laid_out, pg::a4), {pg::a4, "t"}, device, cause))
      << cause;
  EXPECT_EQ(pages.taken, page_count);
  std::size_t before_last = 0;
  for (std::size_t i = 0; i < device.sizes.size(); ++i) {
    if (device.taken_at[i] < page_count) before_last += device.sizes[i];
  }
  EXPECT_GT(before_last, device.bytes_.size() / 2)
      << before_last << " of " << device.bytes_.size() << " bytes before the last page";

  // The same file as the pages at hand give (but for the moment it was made).
  std::string at_hand;
  ASSERT_TRUE(pg::make_pdf(laid_out, {pg::a4, "t"}, at_hand, cause)) << cause;
  const std::regex date("/CreationDate \\([^)]*\\)");
  EXPECT_TRUE(std::regex_replace(at_hand, date, "") == std::regex_replace(device.bytes_, date, ""));
}

}  // namespace
