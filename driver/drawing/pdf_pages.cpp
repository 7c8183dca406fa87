// Printed pages drawn as a PDF with Cairo and Pango: each line-printer page
// on a sheet of its own, each character on the printer's column grid.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Into `t`, whose buffers serve line after line.
void text_of(const printed_line& line, line_text& t) {
  t.text.clear();
  t.columns_at.clear();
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

// One character as the font draws it alone: one glyph of one font, its
// offset from the baseline, and where a line of it alone has its baseline
// (Pango units). A character that is not one plain glyph (a cluster of
// several, one that no font has) is left to Pango's own line layout.
struct shaped_character {
  bool plain = false;
  PangoFont* font = nullptr;
  PangoGlyph glyph = 0;
  int y_offset = 0;
  int baseline = 0;
};

// Shaping a line is most of the cost of a page, and a table has few distinct
// characters: each is shaped once, on the layout and so in the font, the
// language and the options that the lines have.
class glyph_cache {
 public:
  explicit glyph_cache(PangoLayout* layout) : layout_(layout) {}
  glyph_cache(const glyph_cache&) = delete;
  glyph_cache& operator=(const glyph_cache&) = delete;
  ~glyph_cache() {
    for (auto& entry : shaped_) {
      if (entry.second.font != nullptr) g_object_unref(entry.second.font);
    }
  }

  // A character of one to four bytes of UTF-8.
  const shaped_character& of(std::string_view character) {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
      const shaped_character*& ascii = ascii_[static_cast<unsigned char>(character[0])];
      if (ascii == nullptr) ascii = &of_any(character);
      return *ascii;
    }
    return of_any(character);
  }

 private:
  const shaped_character& of_any(std::string_view character) {
    std::uint32_t key = 0;
    for (const char b : character) key = key << 8 | static_cast<unsigned char>(b);
    auto [at, fresh] = shaped_.try_emplace(key);
    if (fresh) at->second = shape(character);
    return at->second;
  }

  shaped_character shape(std::string_view character) {
    shaped_character c;
    pango_layout_set_text(layout_, character.data(), static_cast<int>(character.size()));
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    if (line == nullptr || line->runs == nullptr || line->runs->next != nullptr) return c;
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    if (run->glyphs->num_glyphs != 1) return c;
    const PangoGlyphInfo& g = run->glyphs->glyphs[0];
    if (g.glyph == PANGO_GLYPH_EMPTY || (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return c;
    c.plain = true;
    c.font = PANGO_FONT(g_object_ref(run->item->analysis.font));
    c.glyph = g.glyph;
    c.y_offset = g.geometry.y_offset;
    c.baseline = pango_layout_get_baseline(layout_);
    return c;
  }

  PangoLayout* layout_;
  std::unordered_map<std::uint32_t, shaped_character> shaped_;  // its elements stay where they are
  const shaped_character* ascii_[0x80] = {};
};

// The glyphs of one page in one font, drawn in one call: Cairo's cost is
// much more per call than per glyph. Each glyph is one character, so that
// the PDF's text (to search and copy) comes from the font's own map of its
// characters; for every character of the table that is the text Pango
// would have given, to the byte.
struct glyph_batch {
  PangoFont* font = nullptr;
  std::vector<cairo_glyph_t> glyphs;
};

class page_glyphs {
 public:
  // Adds the line's glyphs, each at the start of its column as snap_to_grid
  // puts it. False, adding nothing, when a character is not plain.
  bool add_line(const line_text& t, glyph_cache& cache, const page_grid& grid, double top) {
    shaped_.clear();
    starts_.clear();
    int baseline = 0;
    for (std::size_t b = 0; b < t.text.size();) {
      std::size_t end = b + 1;
      while (end < t.text.size() && t.columns_at[end] == 0) ++end;
      if (end - b > 4) return false;
      const shaped_character& c = cache.of(std::string_view(t.text).substr(b, end - b));
      if (!c.plain) return false;
      shaped_.push_back(&c);
      starts_.push_back(b);
      baseline = std::max(baseline, c.baseline);
      b = end;
    }
    const auto x_of = [this, &grid](int col) {
      while (x_at_.size() <= static_cast<std::size_t>(col)) {
        x_at_.push_back(static_cast<double>(std::lround(static_cast<double>(x_at_.size()) * grid.cell * PANGO_SCALE)) /
                        PANGO_SCALE);
      }
      return x_at_[static_cast<std::size_t>(col)];
    };
    const double y = top + static_cast<double>(baseline) / PANGO_SCALE;
    int column = 0;
    for (std::size_t i = 0; i < shaped_.size(); ++i) {
      const shaped_character& c = *shaped_[i];
      batch_of(c.font).glyphs.push_back(
          {c.glyph, grid.left + x_of(column), y + static_cast<double>(c.y_offset) / PANGO_SCALE});
      column += t.columns_at[starts_[i]];
    }
    return true;
  }

  void draw(cairo_t* cr) {
    for (glyph_batch& b : batches_) {
      if (b.glyphs.empty()) continue;
      cairo_set_scaled_font(cr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(b.font)));
      cairo_show_glyphs(cr, b.glyphs.data(), static_cast<int>(b.glyphs.size()));
      b.glyphs.clear();
    }
  }

 private:
  glyph_batch& batch_of(PangoFont* font) {
    for (glyph_batch& b : batches_) {
      if (b.font == font) return b;
    }
    batches_.emplace_back().font = font;
    return batches_.back();
  }

  std::vector<const shaped_character*> shaped_;
  std::vector<std::size_t> starts_;  // byte of each character in the line's text
  std::vector<glyph_batch> batches_;
  std::vector<double> x_at_;  // where each column starts, from the grid's left edge
};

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
  glyph_cache cache(layout);
  page_glyphs plain;
  line_text t;
  printed_page page;
  for (std::size_t s = 0; pages.next(page) || s == 0; ++s) {
    {
      const auto& lines = page.lines;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        text_of(lines[i], t);
        if (t.text.empty()) continue;
        // The type stands in the middle of its line's box.
        const double top = grid.top + grid.pitch * static_cast<double>(i) + (grid.pitch - grid.type_size) / 2.0;
        if (plain.add_line(t, cache, grid, top)) continue;
        pango_layout_set_text(layout, t.text.data(), static_cast<int>(t.text.size()));
        PangoLayoutLine* line = pango_layout_get_line(layout, 0);
        snap_to_grid(line, t, grid.cell);
        cairo_move_to(cr, grid.left, top + static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE);
        pango_cairo_show_layout_line(cr, line);
      }
    }
    plain.draw(cr);
    cairo_show_page(cr);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  return finish_surface(surface, CAIRO_STATUS_SUCCESS, cause, "make the PDF");
}

}  // namespace vaptab::drawing
