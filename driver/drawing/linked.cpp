// SPDX-License-Identifier: MIT
// Compiled into a test program that links the drawing library itself: the
// loader takes the library's entries from the program instead of looking
// for its file beside the program (a test is not the program, and has no
// lib/vaptab beside it). The reference to the entry also keeps the library
// among the program's needed ones: the linker drops a library nothing
// refers to.
#include "drawing/drawing_abi.h"
#include "drawing/loader.h"

extern "C" const vaptab_drawing_entries* vaptab_drawing_entry_table(void);

namespace {
[[maybe_unused]] const bool linked = (vaptab::drawing::use_linked_library(&vaptab_drawing_entry_table), true);
}  // namespace
