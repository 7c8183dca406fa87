// SPDX-License-Identifier: MIT
// Printed pages drawn as a PDF with Cairo and HarfBuzz: each line-printer page
// on a sheet of its own, each character on the printer's column grid.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>

#include "drawing/cairo_stream.h"
#include "drawing/drawing_abi.h"
#include "drawing/fonts.h"
#include "drawing/library.h"

namespace vaptab::drawing {

bool find_pages_font(std::string& cause) { return pages_face(cause) != nullptr; }

namespace {

using page_grid = vaptab_drawing_grid;

// One line's text and, for each of its bytes, the columns that the
// character starting there takes (0 where none starts).
struct line_text {
  std::string_view text;
  std::span<const std::uint8_t> columns_at;
};

line_text text_of(const vaptab_drawing_line& line) {
  return {std::string_view(line.text, line.size), std::span<const std::uint8_t>(line.columns_at, line.size)};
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

// Shaping a line is most of the cost of a page, and a table has few distinct
// characters: each is shaped once, alone, in the pages' face, size and
// language. A character that is not one glyph alone (a cluster of several,
// one the face lacks) is marked, and its line is shaped whole instead.
class glyph_cache {
 public:
  glyph_cache(const face& font, double size) : font_(font), size_(size) {}

  // A character of one to four bytes of UTF-8: its glyph, placed from the
  // origin of its cell on the baseline; nullptr when it is not one glyph.
  const cairo_glyph_t* of(std::string_view character) {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
      const entry*& ascii = ascii_[static_cast<unsigned char>(character[0])];
      if (ascii == nullptr) ascii = &of_any(character);
      return ascii->plain ? &ascii->glyph : nullptr;
    }
    const entry& e = of_any(character);
    return e.plain ? &e.glyph : nullptr;
  }

 private:
  struct entry {
    bool plain = false;
    cairo_glyph_t glyph{};
  };

  const entry& of_any(std::string_view character) {
    std::uint32_t key = 0;
    for (const char b : character) key = key << 8 | static_cast<unsigned char>(b);
    auto [at, fresh] = shaped_.try_emplace(key);
    if (fresh) {
      const shaped_words words = shape(font_, character, size_, "ja");
      if (words.glyphs.size() == 1 && words.glyphs[0].index != 0) {
        at->second.plain = true;
        at->second.glyph = words.glyphs[0];
        at->second.glyph.x = 0;  // the cell's start, as snap_to_grid puts it
      }
    }
    return at->second;
  }

  const face& font_;
  double size_;
  std::unordered_map<std::uint32_t, entry> shaped_;  // its elements stay where they are
  const entry* ascii_[0x80] = {};
};

// The glyphs of one page, drawn in one call: Cairo's cost is much more per
// call than per glyph. Each glyph is one cluster of its own character, so
// that the PDF's text (to search and copy) is the page's characters.
class page_glyphs {
 public:
  // Adds the line's glyphs, each at the start of its column as snap_to_grid
  // puts it, on the baseline y. False, adding nothing, when a character is
  // not one glyph.
  bool add_line(const line_text& t, glyph_cache& cache, const page_grid& grid, double y) {
    const std::size_t glyphs_before = glyphs_.size(), text_before = text_.size(), clusters_before = clusters_.size();
    int column = 0;
    for (std::size_t b = 0; b < t.text.size();) {
      std::size_t end = b + 1;
      while (end < t.text.size() && t.columns_at[end] == 0) ++end;
      const cairo_glyph_t* g = end - b <= 4 ? cache.of(std::string_view(t.text).substr(b, end - b)) : nullptr;
      if (g == nullptr) {
        glyphs_.resize(glyphs_before);
        text_.resize(text_before);
        clusters_.resize(clusters_before);
        return false;
      }
      glyphs_.push_back({g->index, grid.left + column * grid.cell + g->x, y + g->y});
      text_.append(t.text, b, end - b);
      clusters_.push_back({static_cast<int>(end - b), 1});
      column += t.columns_at[b];
      b = end;
    }
    return true;
  }

  void draw(cairo_t* cr, const face& font, double size) {
    if (!glyphs_.empty()) {
      cairo_set_font_face(cr, font.cairo);
      cairo_set_font_size(cr, size);
      cairo_show_text_glyphs(cr, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                             static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                             cairo_text_cluster_flags_t{});
      cairo_new_path(cr);
    }
    glyphs_.clear();
    text_.clear();
    clusters_.clear();
  }

 private:
  std::vector<cairo_glyph_t> glyphs_;
  std::string text_;
  std::vector<cairo_text_cluster_t> clusters_;
};

}  // namespace

bool draw_pages(const vaptab_drawing_pages& pages, const page_grid& grid, const vaptab_drawing_sheet& sheet,
                const vaptab_drawing_sink& pdf, std::string& cause) {
  const face* font = pages_face(cause);
  if (font == nullptr) return false;

  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      write_to_sink, const_cast<vaptab_drawing_sink*>(&pdf), sheet.width_pt, sheet.height_pt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, sheet.title);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vaptab");
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* font_options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, font_options);
  cairo_font_options_destroy(font_options);
  const double baseline = font->ascender * grid.type_size / font->units_per_em;

  cairo_set_source_rgb(cr, 0, 0, 0);
  glyph_cache cache(*font, grid.type_size);
  page_glyphs plain;
  vaptab_drawing_page page{nullptr, 0};
  int got = 0;
  for (std::size_t s = 0; (got = pages.next(pages.context, &page)) > 0 || (got == 0 && s == 0); ++s) {
    if (got == 0) page = {nullptr, 0};  // no pages: one empty sheet
    {
      for (std::size_t i = 0; i < page.count; ++i) {
        const line_text t = text_of(page.lines[i]);
        if (t.text.empty()) continue;
        // The type stands in the middle of its line's box.
        const double top = grid.top + grid.pitch * static_cast<double>(i) + (grid.pitch - grid.type_size) / 2.0;
        if (plain.add_line(t, cache, grid, top + baseline)) continue;
        // Shaped as Japanese whatever the user's locale, as the printer
        // prints it.
        shaped_words words = shape(*font, t.text, grid.type_size, "ja");
        snap_to_grid(words, t, grid.cell);
        cairo_move_to(cr, grid.left, top + baseline);
        show(cr, *font, grid.type_size, t.text, words);
      }
    }
    plain.draw(cr, *font, grid.type_size);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Pages that could not be had end the document where they stopped.
  const bool finished = finish_surface(surface, CAIRO_STATUS_SUCCESS, cause, "make the PDF");
  if (finished && got < 0) cause = "cannot make the PDF: its pages could not be laid out";
  return finished && got >= 0;
}

}  // namespace vaptab::drawing
