#include "drawing/drawing.h"

extern "C" __attribute__((visibility("default"))) const vaptab::drawing::entries* vaptab_drawing_entries() {
  static constexpr vaptab::drawing::entries e{&vaptab::drawing::font_problem, &vaptab::drawing::make_pdf,
                                              &vaptab::drawing::draw_chart};
  return &e;
}
