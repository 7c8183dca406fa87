// SPDX-License-Identifier: MIT
#include "pages/paper.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>

namespace vaptab::pages {

// Picks a sheet by name, by size in millimetres or from the locale, whose two paper numbers
// locale_paper() passes to paper_of_size().
std::optional<paper> paper_named(std::string_view name) {
  if (name == "a4" || name == "A4") return a4;
  if (name == "letter" || name == "Letter") return letter;
  return std::nullopt;
}

paper paper_of_size(int width_mm, int height_mm) {
  // Both sides must match in this order: 279 x 216 gives A4.
  return width_mm == 216 && height_mm == 279 ? letter : a4;
}

paper locale_paper() {
  const locale_t loc = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return a4;
  // glibc returns these two numbers in the pointer itself, not as text.
  const auto number = [loc](nl_item item) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(item, loc)));
  };
  // Both numbers are read before freelocale(), because the lambda still uses loc.
  const paper p = paper_of_size(number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT));
  ::freelocale(loc);
  return p;
}

}  // namespace vaptab::pages
