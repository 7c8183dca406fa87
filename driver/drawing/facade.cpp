// SPDX-License-Identifier: MIT
// The drawing's face in the program: what is to be drawn turned into the
// interface's plain data, handed to the library's entries, and its answers
// turned back.
#include <cerrno>
#include <exception>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "drawing/drawing_abi.h"
#include "drawing/loader.h"

namespace vaptab::drawing {
namespace {

// What a callback met that the interface has no words for (an exception,
// out of memory): nothing is thrown through the library, which is told
// only that the callback failed; it is thrown again once the library has
// returned, as if nothing stood between.
class held_exception {
 public:
  // Runs a callback's body and turns an exception into `failed`, which has to be the value that
  // callback's interface reads as failure: an errno value for a sink, -1 for the pages. Only the
  // first exception is kept, since later ones may merely follow from it.
  template <class Call>
  int guard(int failed, Call&& call) noexcept {
    try {
      return call();
    } catch (...) {
      if (!held_) held_ = std::current_exception();
      return failed;
    }
  }
  // For use once the library's entry has returned, when no frame of the library is left to unwind
  // through. Does nothing when no callback threw.
  void rethrow() const {
    if (held_) std::rethrow_exception(held_);
  }

 private:
  std::exception_ptr held_;
};

// Collects the library's bytes in a string of the caller's. sink() hands out this object's own
// address, so the object must stay in place until the entry returns.
struct string_sink {
  std::string& bytes;
  held_exception& held;
  vaptab_drawing_sink sink() { return {this, &string_sink::write}; }
  static int write(void* context, const char* data, size_t size) {
    auto* s = static_cast<string_sink*>(context);
    // Appending fails only by throwing, so the body itself reports 0 and ENOMEM stands for the
    // exception.
    return s->held.guard(ENOMEM, [&] {
      s->bytes.append(data, size);
      return 0;
    });
  }
};

struct device_sink {
  output_device& device;
  held_exception& held;
  vaptab_drawing_sink sink() { return {this, &device_sink::write}; }
  static int write(void* context, const char* data, size_t size) {
    auto* s = static_cast<device_sink*>(context);
    // The device's own result goes back to the library unchanged; EIO is used only when the device
    // throws.
    return s->held.guard(EIO, [&] { return s->device.write(std::string_view(data, size)); });
  }
};

// Turns the program's pages into the interface's, one for each call. The two vectors own what the
// library is pointed at, so a page stays readable until the next one is asked for, which
// overwrites both.
struct page_feed {
  page_lines& pages;
  held_exception& held;
  std::vector<line_text> lines;
  std::vector<vaptab_drawing_line> handed;
  vaptab_drawing_pages source() { return {this, &page_feed::next}; }
  static int next(void* context, vaptab_drawing_page* page) {
    auto* f = static_cast<page_feed*>(context);
    return f->held.guard(-1, [&] {
      if (!f->pages.next(f->lines)) return 0;
      f->handed.clear();
      for (line_text& l : f->lines) {
        l.columns_at.resize(l.text.size(), 0);  // the library reads one for each byte
        // Only pointers are stored, into strings and vectors that `lines` owns, so `lines` must
        // not change after this loop. With 4 bytes of text and 3 entries in columns_at, the resize
        // above adds one 0, and the size of 4 then holds for both.
        f->handed.push_back({l.text.data(), l.columns_at.data(), l.text.size()});
      }
      *page = {f->handed.data(), f->handed.size()};
      return 1;
    });
  }
};

}  // namespace

bool available() noexcept {
  std::string why;
  return module(why) != nullptr;
}

// `why` serves twice: for the reason the library could not be had, then as the sink for what
// find_font says.
std::string font_problem() {
  std::string why;
  const vaptab_drawing_entries* d = module(why);
  if (d == nullptr) return why;
  held_exception held;
  string_sink cause{why, held};
  const bool found = d->find_font(cause.sink()) != 0;
  held.rethrow();
  if (found) return {};
  // An empty answer means that the font is there, so a failure without a reason still needs some
  // text.
  return why.empty() ? "the drawing library finds no font" : why;
}

// The pages are pulled and the PDF pushed out during the one make_pdf call, through callbacks that
// share a single held exception, whichever of them fails first.
bool pdf_of_pages(page_lines& pages, const page_grid& grid, const sheet& paper, output_device& pdf,
                  std::string& cause) {
  const vaptab_drawing_entries* d = module(cause);
  if (d == nullptr) return false;
  held_exception held;
  page_feed feed{pages, held, {}, {}};
  device_sink into{pdf, held};
  std::string why;
  string_sink said{why, held};
  const vaptab_drawing_grid g{grid.left, grid.top, grid.cell, grid.pitch, grid.type_size};
  const vaptab_drawing_sheet s{paper.width_pt, paper.height_pt, paper.title.c_str()};
  const bool made = d->make_pdf(feed.source(), &g, &s, into.sink(), said.sink()) != 0;
  // Comes before the result is looked at: a callback's exception reaches the caller as itself, not
  // as the library's account of a failed callback.
  held.rethrow();
  if (!made) cause = why;
  return made;
}

bool chart_of_rows(std::span<const chart_row> rows, const chart_range& range, chart_format format,
                   std::string& bytes, std::string& cause) {
  // Cleared before the library is asked for, so that bytes is empty on that early return as well.
  bytes.clear();
  const vaptab_drawing_entries* d = module(cause);
  if (d == nullptr) return false;
  std::vector<vaptab_drawing_chart_row> handed;
  handed.reserve(rows.size());
  for (const chart_row& r : rows) handed.push_back({r.TEMP, r.PMPA, r.V1, r.V2});
  // Filled by position, so the order here must be that of the interface's struct. The two flags
  // turn from bool into 0 or 1.
  const vaptab_drawing_chart_range r{range.t_min,
                                     range.t_max,
                                     range.t_axis_min,
                                     range.t_axis_max,
                                     range.t_tick,
                                     range.p_decade_min,
                                     range.p_decade_max,
                                     range.v_decade_min,
                                     range.v_decade_max,
                                     range.volume_limit_shown,
                                     range.critical_point_shown,
                                     range.axis == chart_axis::pressure ? VAPTAB_DRAWING_AXIS_PRESSURE
                                                                        : VAPTAB_DRAWING_AXIS_TEMPERATURE,
                                     range.critical_temperature,
                                     range.critical_pressure,
                                     range.volume_equations_limit};
  const std::uint32_t f = format == chart_format::svg   ? VAPTAB_DRAWING_CHART_SVG
                          : format == chart_format::png ? VAPTAB_DRAWING_CHART_PNG
                                                        : VAPTAB_DRAWING_CHART_PDF;
  const vaptab_drawing_chart chart{handed.data(), handed.size(), &r, f};
  held_exception held;
  string_sink into{bytes, held};
  std::string why;
  string_sink said{why, held};
  const bool drawn = d->draw_chart(&chart, into.sink(), said.sink()) != 0;
  held.rethrow();
  if (!drawn) {
    // The library may have written part of the chart before it failed, and the caller is promised
    // no bytes then.
    bytes.clear();
    cause = why;
  }
  return drawn;
}

}  // namespace vaptab::drawing
