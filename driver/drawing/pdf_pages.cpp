// Printed pages drawn as a PDF with Cairo and HarfBuzz: each line-printer page
// on a sheet of its own, each character on the printer's column grid.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>

#include "drawing/cairo_stream.h"
#include "drawing/drawing.h"
#include "drawing/fonts.h"
#include "pages/pdf.h"

namespace vaptab::drawing {

using pages::page_grid;
using pages::pdf_settings;
using pages::printed_line;
using pages::printed_page;

std::string font_problem() {
  std::string problem;
  (void)pages_face(problem);
  return problem;
}

namespace {

// One line's text and, for each byte that starts a character, the columns
// that the character takes.
struct line_text {
  std::string text;
  std::vector<int> columns_at;  // by byte; 0 where no character starts
};

line_text text_of(const printed_line& line) {
  line_text t;
  const auto& cols = line.columns;
  std::size_t end = cols.size();
  while (end > 0 && (cols[end - 1] == " ")) --end;
  for (std::size_t c = 0; c < end; ++c) {
    if (cols[c].empty()) continue;
    const int width = (c + 1 < cols.size() && cols[c + 1].empty()) ? 2 : 1;
    t.columns_at.resize(t.text.size() + cols[c].size(), 0);
    t.columns_at[t.text.size()] = width;
    t.text += cols[c];
  }
  t.columns_at.resize(t.text.size() + 1, 0);
  return t;
}

// Puts every glyph on the column grid: a cluster of characters spans as many
// cells as its characters take columns, whatever the font's own advances.
void snap_to_grid(shaped_words& words, const line_text& t, double cell) {
  int column = 0;
  double cluster_x = 0;  // where the font put the cluster's first glyph
  for (std::size_t i = 0; i < words.glyphs.size(); ++i) {
    auto& glyph = words.glyphs[i];
    if (i > 0 && words.cluster_of[i] == words.cluster_of[i - 1]) {
      // A mark of the cluster keeps its place beside the first glyph.
      glyph.x = column * cell + (glyph.x - cluster_x);
      continue;
    }
    const std::size_t end = i + 1 < words.glyphs.size() ? words.cluster_of[i + 1] : t.text.size();
    int width = 0;
    for (std::size_t b = words.cluster_of[i]; b < end && b < t.columns_at.size(); ++b) width += t.columns_at[b];
    cluster_x = glyph.x;
    glyph.x = column * cell;
    column += width;
  }
}

}  // namespace

bool make_pdf(const std::vector<printed_page>& pages, const pdf_settings& settings, std::string& pdf,
              std::string& cause) {
  if (std::string problem = font_problem(); !problem.empty()) {
    cause = std::move(problem);
    return false;
  }
  const page_grid grid = grid_for(pages, settings.sheet);

  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_to_string, &pdf, settings.sheet.width_pt, settings.sheet.height_pt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, settings.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vaptab");
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* font_options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, font_options);
  cairo_font_options_destroy(font_options);
  std::string found_above;
  const face& font = *pages_face(found_above);  // font_problem() said it is there
  const double baseline = font.ascender * grid.type_size / font.units_per_em;

  cairo_set_source_rgb(cr, 0, 0, 0);
  const std::size_t sheets = std::max<std::size_t>(pages.size(), 1);
  for (std::size_t s = 0; s < sheets; ++s) {
    if (s < pages.size()) {
      const auto& lines = pages[s].lines;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const line_text t = text_of(lines[i]);
        if (t.text.empty()) continue;
        // Shaped as Japanese whatever the user's locale, as the printer
        // prints it.
        shaped_words words = shape(font, t.text, grid.type_size, "ja");
        snap_to_grid(words, t, grid.cell);
        // The type stands in the middle of its line's box.
        const double top = grid.top + grid.pitch * static_cast<double>(i) + (grid.pitch - grid.type_size) / 2.0;
        cairo_move_to(cr, grid.left, top + baseline);
        show(cr, font, grid.type_size, t.text, words);
      }
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  return finish_stream(surface, CAIRO_STATUS_SUCCESS, pdf, cause, "make the PDF");
}

}  // namespace vaptab::drawing
