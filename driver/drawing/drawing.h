// Drawing: printed pages made into a PDF and the chart of a table, through
// Cairo, HarfBuzz and fontconfig. They live in a shared library of their own
// that the program loads the first time it draws: those libraries and the
// thirty-odd they bring take longer to map at every start than a short table
// takes to write, and most runs draw nothing.
//
// The program finds the library beside itself (the build tree) or in
// lib/vaptab beside its bin directory (an installation); a process that has
// linked the library itself (the tests) uses that one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "pages/pdf.h"

namespace vaptab::drawing {

// What the library does, as pages::font_problem, pages::make_pdf and
// chart::draw_chart say.
struct entries {
  std::string (*font_problem)();
  bool (*make_pdf)(pages::page_source& pages, const pages::page_grid& grid, const pages::pdf_settings& settings,
                   output_device& pdf, std::string& cause);
  bool (*draw_chart)(const std::vector<row_values>& rows, chart::chart_format format, chart::chart_axis axis,
                     std::string& bytes, std::string& cause);
};

// Why there is no drawing in a build without Cairo and HarfBuzz.
inline constexpr std::string_view not_built = "built without PDF support";

// The library's entries, loaded on the first call (once, whichever thread
// asks); nullptr when there is no library, and then `why` says why not:
// not_built, or what stopped it from loading.
const entries* module(std::string& why);

// Inside the library.
std::string font_problem();
bool make_pdf(pages::page_source& pages, const pages::page_grid& grid, const pages::pdf_settings& settings,
              output_device& pdf, std::string& cause);
bool draw_chart(const std::vector<row_values>& rows, chart::chart_format format, chart::chart_axis axis,
                std::string& bytes, std::string& cause);

}  // namespace vaptab::drawing

// The one symbol the library exports.
extern "C" const vaptab::drawing::entries* vaptab_drawing_entries();
