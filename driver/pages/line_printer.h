// SPDX-License-Identifier: MIT
// The pages that a line printer makes of its byte stream.
//
// The printer has a print head on a line of the current page: a character is
// struck at the head's column and moves it on (a double-byte Shift-JIS
// character two columns, every other character one), CR takes the head back
// to the first column, LF feeds one line, FF ejects the page and BS moves the
// head back one column. Continuous forms have a fixed length: a line feed
// past the last line of a form is the first line of the next one. Other
// control bytes move nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vaptab::pages {

// One printed line: what each column shows, in UTF-8. A blank column holds
// " "; the column after a double-width character holds "" (it is covered).
struct printed_line {
  std::vector<std::string> columns;
  // The line as text, without the blanks at its end.
  std::string text() const;
};

// The lines of one page from its top to its last printed line.
struct printed_page {
  std::vector<printed_line> lines;
  std::vector<std::string> text() const;
};

// The classic form: 11 inches at 6 lines to the inch.
inline constexpr int form_lines = 66;

// The pages of a stream of Shift-JIS bytes. A page that nothing was printed
// on after the last eject (the table's closing new page) is no page: the
// printer would not have fed a sheet for it. An empty page between two
// ejects stays, as the sheet that it was.
//
// A character struck where another is already printed replaces it (an
// overprint after CR); a blank struck leaves the column as it was, as a
// blank does on paper.
std::vector<printed_page> lay_out_pages(std::string_view stream, int lines_per_form = form_lines);

// The widest line (in columns) and the longest page (in lines, up to its last
// printed line) of pages: of pages at hand, or of those that lay_out_pages
// makes of a stream, found without making them.
struct page_extent {
  std::size_t columns = 0;
  std::size_t lines = 0;
  void take_in(const printed_page& page) {
    if (page.lines.size() > lines) lines = page.lines.size();
    for (const auto& l : page.lines) {
      if (l.columns.size() > columns) columns = l.columns.size();
    }
  }
};
page_extent measure_pages(std::string_view stream, int lines_per_form = form_lines);

// Pages handed over one at a time, in order.
class page_source {
 public:
  page_source() = default;
  page_source(const page_source&) = delete;
  page_source& operator=(const page_source&) = delete;
  virtual ~page_source() = default;
  // The next page into `page`; false when there is none left.
  virtual bool next(printed_page& page) = 0;
};

// The pages of a stream as lay_out_pages makes them, one at a time, so that
// a long table never has all its pages laid out at once. The stream must
// outlive the reader.
class page_reader final : public page_source {
 public:
  explicit page_reader(std::string_view stream, int lines_per_form = form_lines);
  ~page_reader() override;
  bool next(printed_page& page) override;

  class printer;  // the line printer itself

 private:
  std::string_view stream_;
  std::size_t at_ = 0;
  std::unique_ptr<printer> printer_;
  bool finished_ = false;
};

}  // namespace vaptab::pages
