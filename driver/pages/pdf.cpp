#include "pages/pdf.h"

#include <charconv>
#include <string>
#include <vector>

#include "drawing/drawing.h"

namespace vaptab::pages {
namespace {

std::string shortest(float v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

}  // namespace

// ASCII alone, "deg C" as the program's menu writes it: the spooler passes
// the title on as the job's name, and a queue that takes it for Latin-1
// showed a degree sign as "Â°".
std::string table_title(float pitch, float tmax) {
  return "Saturated water and steam (IFC-67): step " + shortest(pitch) + " deg C, maximum " + shortest(tmax) + " deg C";
}

std::string pressure_table_title(std::string_view first, std::string_view last, std::size_t count) {
  std::string title = "Saturated water and steam (IFC-67) by pressure: ";
  title += first;
  if (count > 1) {
    title += count == 2 ? " and " : " to ";
    title += last;
  }
  title += " MPa";
  if (count > 2) title += ", " + std::to_string(count) + " pressures";
  return title;
}

bool drawing_supported() noexcept {
  std::string why;
  return drawing::module(why) != nullptr;
}

std::string font_problem() {
  std::string why;
  const drawing::entries* d = drawing::module(why);
  return d != nullptr ? d->font_problem() : why;
}

bool make_pdf(page_source& pages, const page_grid& grid, const pdf_settings& settings, output_device& pdf,
              std::string& cause) {
  const drawing::entries* d = drawing::module(cause);
  return d != nullptr && d->make_pdf(pages, grid, settings, pdf, cause);
}

bool make_pdf(const std::vector<printed_page>& pages, const pdf_settings& settings, std::string& pdf,
              std::string& cause) {
  class at_hand final : public page_source {
   public:
    explicit at_hand(const std::vector<printed_page>& pages) : pages_(pages) {}
    bool next(printed_page& page) override {
      if (at_ == pages_.size()) return false;
      page = pages_[at_++];
      return true;
    }

   private:
    const std::vector<printed_page>& pages_;
    std::size_t at_ = 0;
  } source(pages);
  class into_string final : public output_device {
   public:
    explicit into_string(std::string& bytes) : bytes_(bytes) {}
    int write(std::string_view bytes) override {
      bytes_.append(bytes);
      return 0;
    }

   private:
    std::string& bytes_;
  } sink(pdf);
  pdf.clear();
  const bool made = make_pdf(source, grid_for(pages, settings.sheet), settings, sink, cause);
  if (!made) pdf.clear();
  return made;
}

}  // namespace vaptab::pages
