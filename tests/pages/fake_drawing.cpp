// SPDX-License-Identifier: MIT
// A drawing library of another interface than the program's: its table of
// entries differs in its version (FAKE_NEWER_VERSION) or in its size
// (FAKE_LONGER_TABLE), as a library built from another form of the shared
// header would. The program must refuse it without calling an entry; each
// of them ends the process.
#include <cstdlib>

#include "drawing/drawing_abi.h"

namespace {

int find_font(vaptab_drawing_sink) { std::abort(); }
int make_pdf(vaptab_drawing_pages, const vaptab_drawing_grid*, const vaptab_drawing_sheet*, vaptab_drawing_sink,
             vaptab_drawing_sink) {
  std::abort();
}
int draw_chart(const vaptab_drawing_chart*, vaptab_drawing_sink, vaptab_drawing_sink) { std::abort(); }

#if FAKE_NEWER_VERSION
constexpr unsigned version = VAPTAB_DRAWING_ABI_VERSION + 1;
constexpr unsigned size = sizeof(vaptab_drawing_entries);
#elif FAKE_LONGER_TABLE
constexpr unsigned version = VAPTAB_DRAWING_ABI_VERSION;
constexpr unsigned size = sizeof(vaptab_drawing_entries) + sizeof(void*);  // one entry more
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) const vaptab_drawing_entries* vaptab_drawing_entry_table(void) {
  static constexpr vaptab_drawing_entries e{version, size, &find_font, &make_pdf, &draw_chart};
  return &e;
}
