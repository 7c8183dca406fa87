#include "pages/page_printing_platform.h"

#include <cstdlib>

#include "pages/pdf_printer.h"

namespace vaptab::pages {

std::unique_ptr<output_device> page_printing_platform::open_printer() {
  if (auto pages = open_page_destination(setting_)) return pages;
  return inner_->open_printer();
}

void page_printing_platform::terminate(int status) {
  inner_->terminate(status);
  std::abort();  // a platform's terminate never returns
}

}  // namespace vaptab::pages
