// SPDX-License-Identifier: MIT
// The faces the drawing sets its words in, and their words shaped into
// glyphs.
//
// A face is found by what it is, its PostScript name, in the fonts that
// fontconfig lists, and then loaded from its own file: never by a family
// name, which fontconfig gives in the language of the user's locale
// (IPAGothic is "IPAゴシック" in a Japanese one), and never through a match
// that the locale's language or the user's font rules could turn to another
// font. The words are shaped with HarfBuzz in a language fixed by the caller
// and drawn with Cairo. Nothing here starts a thread, so drawing works under
// a process limit that leaves no room for one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>
#include <hb.h>

namespace vaptab::drawing {

struct face {
  std::string file;  // where it was loaded from
  hb_font_t* shaper;
  cairo_font_face_t* cairo;
  double units_per_em, ascender, descender;  // font units; the descender below the baseline is negative
};

// The monospaced IPA Gothic of the printed pages; nullptr, with the cause
// and the package to install, when it is not there.
const face* pages_face(std::string& cause);
// The proportional IPA P Gothic of the chart, from the same package, or the
// pages' face where only that one is there.
const face* chart_face(std::string& cause);

// Words shaped in a face at a size: glyphs placed from an origin on the
// baseline, each with the byte of `text` its cluster starts at, the clusters
// Cairo needs to keep the words searchable in a PDF, and the width.
struct shaped_words {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<unsigned> cluster_of;  // by glyph: the byte its cluster starts at
  std::vector<cairo_text_cluster_t> clusters;
  double width;
};
// language: a BCP 47 tag ("ja", "en"); never the locale's.
shaped_words shape(const face& f, std::string_view text, double size, const char* language);

// Draws shaped words with their origin at the current point.
void show(cairo_t* cr, const face& f, double size, std::string_view text, const shaped_words& words);

}  // namespace vaptab::drawing
