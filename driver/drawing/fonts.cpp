// SPDX-License-Identifier: MIT
#include "drawing/fonts.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace vaptab::drawing {
namespace {

constexpr const char* install_hint = "Debian: fonts-ipafont-gothic";
// By their PostScript names: what they are, in every locale.
constexpr const char* pages_font = "IPAGothic";
constexpr const char* chart_font = "IPAPGothic";

struct found {
  face f{};
  std::string cause;
  bool ok = false;
};

// The font files fontconfig lists under one PostScript name, in the order
// of their paths, so that the same one is taken every time.
std::vector<std::pair<std::string, int>> files_named(const char* postscript_name) {
  std::vector<std::pair<std::string, int>> files;
  FcPattern* wanted = FcPatternCreate();
  FcPatternAddString(wanted, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postscript_name));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  if (FcFontSet* listed = FcFontList(nullptr, wanted, objects)) {
    for (int i = 0; i < listed->nfont; ++i) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(listed->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      if (FcPatternGetInteger(listed->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      files.emplace_back(reinterpret_cast<const char*>(file), index);
    }
    FcFontSetDestroy(listed);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(wanted);
  std::sort(files.begin(), files.end());
  return files;
}

// The first of those files that HarfBuzz can read as that face.
found load(const char* postscript_name) {
  found r;
  for (const auto& [file, index] : files_named(postscript_name)) {
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    const bool empty = hb_blob_get_length(blob) == 0;
    hb_face_t* hb_face = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    if (empty || hb_face_get_upem(hb_face) == 0) {
      hb_face_destroy(hb_face);
      continue;
    }
    r.f.file = file;
    r.f.shaper = hb_font_create(hb_face);
    r.f.units_per_em = hb_face_get_upem(hb_face);
    hb_face_destroy(hb_face);
    hb_font_extents_t extents{};
    hb_font_get_h_extents(r.f.shaper, &extents);
    r.f.ascender = extents.ascender;
    r.f.descender = extents.descender;
    // That file and face and nothing else: a pattern that names them is not
    // matched against the other fonts.
    FcPattern* exact = FcPatternCreate();
    FcPatternAddString(exact, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(exact, FC_INDEX, index);
    r.f.cairo = cairo_ft_font_face_create_for_pattern(exact);
    FcPatternDestroy(exact);
    if (cairo_font_face_status(r.f.cairo) != CAIRO_STATUS_SUCCESS) {
      r.cause = "cannot load the font " + file + ": " + cairo_status_to_string(cairo_font_face_status(r.f.cairo));
      return r;
    }
    r.ok = true;
    return r;
  }
  r.cause = std::string("font ") + postscript_name + " not found (" + install_hint + ")";
  return r;
}

}  // namespace

// Found once, whichever thread asks first, and kept for the rest of the run.
const face* pages_face(std::string& cause) {
  static const found gothic = load(pages_font);
  if (!gothic.ok) cause = gothic.cause;
  return gothic.ok ? &gothic.f : nullptr;
}

const face* chart_face(std::string& cause) {
  static const found p_gothic = load(chart_font);
  if (p_gothic.ok) return &p_gothic.f;
  return pages_face(cause);
}

shaped_words shape(const face& f, std::string_view text, double size, const char* language) {
  shaped_words w{};
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  // Set before the guess, which would otherwise take the locale's language.
  hb_buffer_set_language(buffer, hb_language_from_string(language, -1));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(f.shaper, buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
  const double scale = size / f.units_per_em;
  double pen = 0;
  for (unsigned i = 0; i < n; ++i) {
    w.glyphs.push_back({info[i].codepoint, (pen + pos[i].x_offset) * scale, -pos[i].y_offset * scale});
    w.cluster_of.push_back(info[i].cluster);
    pen += pos[i].x_advance;
    // Left to right, a cluster's glyphs stand together: a new cluster
    // starts where the byte changes.
    if (i == 0 || info[i].cluster != info[i - 1].cluster) {
      w.clusters.push_back({0, 0});
    }
    ++w.clusters.back().num_glyphs;
  }
  for (std::size_t c = 0, g = 0; c < w.clusters.size(); g += static_cast<std::size_t>(w.clusters[c].num_glyphs), ++c) {
    const std::size_t next = g + static_cast<std::size_t>(w.clusters[c].num_glyphs);
    const unsigned end = next < w.cluster_of.size() ? w.cluster_of[next] : static_cast<unsigned>(text.size());
    const unsigned start = c == 0 ? 0 : w.cluster_of[g];  // the clusters cover every byte
    w.clusters[c].num_bytes = static_cast<int>(end - start);
  }
  w.width = pen * scale;
  hb_buffer_destroy(buffer);
  return w;
}

void show(cairo_t* cr, const face& f, double size, std::string_view text, const shaped_words& words) {
  if (words.glyphs.empty()) return;
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  std::vector<cairo_glyph_t> placed = words.glyphs;
  for (auto& g : placed) g.x += x, g.y += y;
  cairo_set_font_face(cr, f.cairo);
  cairo_set_font_size(cr, size);
  cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), placed.data(), static_cast<int>(placed.size()),
                         words.clusters.data(), static_cast<int>(words.clusters.size()), cairo_text_cluster_flags_t{});
  cairo_new_path(cr);
}

}  // namespace vaptab::drawing
