// Printed pages as a PDF: each line-printer page on a sheet of its own, each
// character on the printer's column grid, in a Japanese font whose Latin
// letters are exactly half as wide as its ideographs, embedded so that the
// pages look the same on every printer and viewer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pages/line_printer.h"
#include "pages/paper.h"

namespace vaptab::pages {

// The font family asked of fontconfig.
inline constexpr std::string_view font_family = "IPAGothic";

// Whether the program was built with Cairo and Pango.
bool drawing_supported() noexcept;

// Empty when the font is there; otherwise why it is not (no drawing at all
// in this build, or fontconfig offering another family in its place).
std::string font_problem();

struct pdf_settings {
  paper sheet = a4;
  std::string title;  // the document's title
};

// The PDF of the pages into `pdf`; false, with the reason in `cause`, when it
// cannot be made. No pages give one empty sheet: a PDF has at least one.
bool make_pdf(const std::vector<printed_page>& pages, const pdf_settings& settings, std::string& pdf,
              std::string& cause);

// The title of a table's document: what it is, its step and its maximum.
std::string table_title(float pitch, float tmax);

}  // namespace vaptab::pages
