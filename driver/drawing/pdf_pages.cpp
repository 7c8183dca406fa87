// Printed pages drawn as a PDF with Cairo and Pango: each line-printer page
// on a sheet of its own, each character on the printer's column grid.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include "drawing/cairo_stream.h"
#include "drawing/drawing.h"
#include "pages/pdf.h"

namespace vaptab::drawing {

using pages::font_family;
using pages::page_grid;
using pages::pdf_settings;
using pages::printed_line;
using pages::printed_page;

std::string font_problem() {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* wanted = pango_font_description_new();
  pango_font_description_set_family(wanted, std::string(font_family).c_str());
  pango_font_description_set_size(wanted, 10 * PANGO_SCALE);
  std::string problem;
  if (PangoFont* font = pango_font_map_load_font(map, context, wanted)) {
    PangoFontDescription* got = pango_font_describe(font);
    const char* family = pango_font_description_get_family(got);
    if (family == nullptr || ::strcasecmp(family, std::string(font_family).c_str()) != 0) {
      problem = "font " + std::string(font_family) + " not found (fontconfig offers " +
                (family != nullptr ? family : "no font") + "; Debian: fonts-ipafont-gothic)";
    }
    pango_font_description_free(got);
    g_object_unref(font);
  } else {
    problem = "font " + std::string(font_family) + " not found (Debian: fonts-ipafont-gothic)";
  }
  pango_font_description_free(wanted);
  g_object_unref(context);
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
void snap_to_grid(PangoLayoutLine* line, const line_text& t, double cell) {
  int column = 0;
  const auto x_of = [cell](int col) { return static_cast<int>(std::lround(col * cell * PANGO_SCALE)); };
  for (GSList* r = line->runs; r != nullptr; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    PangoGlyphString* glyphs = run->glyphs;
    const int item_end = run->item->offset + run->item->length;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      const int start = run->item->offset + glyphs->log_clusters[i];
      const bool first_of_cluster = i == 0 || glyphs->log_clusters[i] != glyphs->log_clusters[i - 1];
      if (!first_of_cluster) {
        glyphs->glyphs[i].geometry.width = 0;
        continue;
      }
      int end = item_end;
      for (int j = i + 1; j < glyphs->num_glyphs; ++j) {
        if (glyphs->log_clusters[j] != glyphs->log_clusters[i]) {
          end = run->item->offset + glyphs->log_clusters[j];
          break;
        }
      }
      int width = 0;
      for (int b = start; b < end && b < static_cast<int>(t.columns_at.size()); ++b) width += t.columns_at[static_cast<std::size_t>(b)];
      glyphs->glyphs[i].geometry.width = x_of(column + width) - x_of(column);
      glyphs->glyphs[i].geometry.x_offset = 0;
      column += width;
    }
  }
}

}  // namespace

bool make_pdf(pages::page_source& pages, const page_grid& grid, const pdf_settings& settings, output_device& pdf,
              std::string& cause) {
  if (std::string problem = font_problem(); !problem.empty()) {
    cause = std::move(problem);
    return false;
  }

  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(write_to_device, &pdf, settings.sheet.width_pt, settings.sheet.height_pt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, settings.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vaptab");
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* font_options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), font_options);
  cairo_font_options_destroy(font_options);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, std::string(font_family).c_str());
  pango_font_description_set_absolute_size(font, grid.type_size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  PangoLanguage* japanese = pango_language_from_string("ja");
  pango_context_set_language(pango_layout_get_context(layout), japanese);
  pango_layout_context_changed(layout);

  cairo_set_source_rgb(cr, 0, 0, 0);
  printed_page page;
  for (std::size_t s = 0; pages.next(page) || s == 0; ++s) {
    {
      const auto& lines = page.lines;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const line_text t = text_of(lines[i]);
        if (t.text.empty()) continue;
        pango_layout_set_text(layout, t.text.data(), static_cast<int>(t.text.size()));
        PangoLayoutLine* line = pango_layout_get_line(layout, 0);
        snap_to_grid(line, t, grid.cell);
        // The type stands in the middle of its line's box.
        const double top = grid.top + grid.pitch * static_cast<double>(i) + (grid.pitch - grid.type_size) / 2.0;
        cairo_move_to(cr, grid.left, top + static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE);
        pango_cairo_show_layout_line(cr, line);
      }
    }
    cairo_show_page(cr);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  return finish_surface(surface, CAIRO_STATUS_SUCCESS, cause, "make the PDF");
}

}  // namespace vaptab::drawing
