// SPDX-License-Identifier: MIT
// Whether the program under test draws printed pages (a build with Cairo and
// HarfBuzz), for tests that would otherwise meet both the program's namespace
// and the runner's vaptab().
#include "drawing/drawing.h"

namespace vaptab_test {
bool program_draws_pages() { return vaptab::drawing::available(); }
}  // namespace vaptab_test
