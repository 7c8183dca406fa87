// SPDX-License-Identifier: MIT
// The library's one exported symbol, and its entries: each turns the
// interface's data into the library's calls, and keeps every exception
// inside the library.
#include <exception>
#include <string>

#include "drawing/drawing_abi.h"
#include "drawing/library.h"

namespace {

// A sink with a null write drops the reason. The result of write is ignored too, since a reason
// that cannot be delivered has nowhere else to go.
void say(const vaptab_drawing_sink& cause, const std::string& text) noexcept {
  if (cause.write != nullptr) (void)cause.write(cause.context, text.data(), text.size());
}

// Runs one entry's work with an empty reason for it to fill. True becomes 1; false becomes 0 once
// that reason is passed on. An exception also becomes 0, and its reason is built from `what`: a
// std::bad_alloc out of make_pdf is reported as "cannot make the PDF: " and then its what() text.
template <class Call>
int guarded(const vaptab_drawing_sink& cause, const char* what, Call&& call) noexcept {
  try {
    std::string why;
    if (call(why)) return 1;
    say(cause, why);
  } catch (const std::exception& e) {
    say(cause, std::string("cannot ") + what + ": " + e.what());
  } catch (...) {
    say(cause, std::string("cannot ") + what);
  }
  return 0;
}

int find_font(vaptab_drawing_sink cause) {
  return guarded(cause, "find the font", [](std::string& why) { return vaptab::drawing::find_pages_font(why); });
}

// grid and sheet are dereferenced without a test, so the caller must pass both.
int make_pdf(vaptab_drawing_pages pages, const vaptab_drawing_grid* grid, const vaptab_drawing_sheet* sheet,
             vaptab_drawing_sink pdf, vaptab_drawing_sink cause) {
  return guarded(cause, "make the PDF",
                 [&](std::string& why) { return vaptab::drawing::draw_pages(pages, *grid, *sheet, pdf, why); });
}

int draw_chart(const vaptab_drawing_chart* chart, vaptab_drawing_sink bytes, vaptab_drawing_sink cause) {
  return guarded(cause, "draw the chart",
                 [&](std::string& why) { return vaptab::drawing::draw_chart_file(*chart, bytes, why); });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const vaptab_drawing_entries* vaptab_drawing_entry_table(void) {
  // Static, so that the pointer handed out stays valid after the return. The values are given by
  // position and must follow the order of the struct's fields.
  static constexpr vaptab_drawing_entries e{VAPTAB_DRAWING_ABI_VERSION, sizeof(vaptab_drawing_entries), &find_font,
                                            &make_pdf, &draw_chart};
  return &e;
}
