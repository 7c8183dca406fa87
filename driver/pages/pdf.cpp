// SPDX-License-Identifier: MIT
#include "pages/pdf.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "pages/line_printer.h"

namespace vaptab::pages {
namespace {

std::string shortest(float v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

}  // namespace

// ASCII alone, "deg C" as the program's menu writes it: the spooler passes
// the title on as the job's name, and a queue that takes it for Latin-1
// showed a degree sign as "Â°".
std::string table_title(float pitch, float tmax) {
  return "Saturated water and steam (IFC-67): step " + shortest(pitch) + " deg C, maximum " + shortest(tmax) + " deg C";
}

std::string pressure_table_title(std::string_view first, std::string_view last, std::size_t count) {
  std::string title = "Saturated water and steam (IFC-67) by pressure: ";
  title += first;
  if (count > 1) {
    title += count == 2 ? " and " : " to ";
    title += last;
  }
  title += " MPa";
  if (count > 2) title += ", " + std::to_string(count) + " pressures";
  return title;
}

namespace {

// A printed line as the drawing takes it, into `t`, whose buffers serve line
// after line: its characters without the blanks at its end, each character's
// first byte marked with the columns it takes, two where the column after it
// is covered.
void text_of(const printed_line& line, drawing::line_text& t) {
  t.text.clear();
  t.columns_at.clear();
  const auto& cols = line.columns;
  std::size_t end = cols.size();
  while (end > 0 && (cols[end - 1] == " ")) --end;
  for (std::size_t c = 0; c < end; ++c) {
    if (cols[c].empty()) continue;
    const std::uint8_t width = (c + 1 < cols.size() && cols[c + 1].empty()) ? 2 : 1;
    t.columns_at.resize(t.text.size() + cols[c].size(), 0);
    t.columns_at[t.text.size()] = width;
    t.text += cols[c];
  }
}

// The pages' lines, a page at a time.
class lines_of final : public drawing::page_lines {
 public:
  explicit lines_of(page_source& pages) : pages_(pages) {}
  bool next(std::vector<drawing::line_text>& lines) override {
    if (!pages_.next(page_)) return false;
    lines.resize(page_.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) text_of(page_.lines[i], lines[i]);
    return true;
  }

 private:
  page_source& pages_;
  printed_page page_;
};

}  // namespace

bool make_pdf(page_source& pages, const page_grid& grid, const pdf_settings& settings, output_device& pdf,
              std::string& cause) {
  lines_of lines(pages);
  return drawing::pdf_of_pages(lines, grid, {settings.sheet.width_pt, settings.sheet.height_pt, settings.title}, pdf,
                               cause);
}

bool make_pdf(const std::vector<printed_page>& pages, const pdf_settings& settings, std::string& pdf,
              std::string& cause) {
  class at_hand final : public page_source {
   public:
    explicit at_hand(const std::vector<printed_page>& pages) : pages_(pages) {}
    bool next(printed_page& page) override {
      if (at_ == pages_.size()) return false;
      page = pages_[at_++];
      return true;
    }

   private:
    const std::vector<printed_page>& pages_;
    std::size_t at_ = 0;
  } source(pages);
  class into_string final : public output_device {
   public:
    explicit into_string(std::string& bytes) : bytes_(bytes) {}
    int write(std::string_view bytes) override {
      bytes_.append(bytes);
      return 0;
    }

   private:
    std::string& bytes_;
  } sink(pdf);
  pdf.clear();
  const bool made = make_pdf(source, grid_for(pages, settings.sheet), settings, sink, cause);
  if (!made) pdf.clear();
  return made;
}

}  // namespace vaptab::pages
