// SPDX-License-Identifier: MIT
// The sheet that printed pages are laid out on.
#pragma once

#include <optional>
#include <string_view>

namespace vaptab::pages {

struct paper {
  std::string_view name;
  double width_pt;   // in PostScript points, 1/72 inch
  double height_pt;
};

inline constexpr paper a4{"a4", 210.0 / 25.4 * 72.0, 297.0 / 25.4 * 72.0};
inline constexpr paper letter{"letter", 8.5 * 72.0, 11.0 * 72.0};

// "a4" or "letter".
std::optional<paper> paper_named(std::string_view name);

// The paper of a locale's LC_PAPER size in millimetres: US Letter for
// 216 x 279, A4 for everything else (A4 is the world's paper).
paper paper_of_size(int width_mm, int height_mm);

// The paper of the user's locale (LC_ALL, LC_PAPER, LANG), looked up without
// changing the program's own locale; A4 when the locale is not installed.
paper locale_paper();

}  // namespace vaptab::pages
