// Whether the program under test draws printed pages (a build with Cairo and
// HarfBuzz), for tests that would otherwise meet both the program's namespace
// and the runner's vaptab().
#include "pages/pdf.h"

namespace vaptab_test {
bool program_draws_pages() { return vaptab::pages::drawing_supported(); }
}  // namespace vaptab_test
