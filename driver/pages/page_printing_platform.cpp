// SPDX-License-Identifier: MIT
#include "pages/page_printing_platform.h"

#include "pages/pdf_printer.h"

namespace vaptab::pages {

// Asks for a page destination first and turns to the inner platform when that gives null.
std::unique_ptr<output_device> page_printing_platform::open_printer() {
  if (auto pages = open_page_destination(setting_)) return pages;
  return inner().open_printer();
}

}  // namespace vaptab::pages
