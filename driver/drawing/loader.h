// SPDX-License-Identifier: MIT
// Finding, loading and checking the drawing library: the part of drawing.h's
// face that decides which file is loaded, and whether what it offers is used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_abi.h"

namespace vaptab::drawing {

// The files the program tries for its drawing library: the one in
// lib/vaptab beside the bin folder that holds the program (in the build
// tree as in an installation), or none at all in a program started setuid
// or setgid (`secure`): a link to such a program can be made in a folder of
// anyone's choosing, with a library of theirs beside it.
std::vector<std::string> library_paths(std::string_view program_folder, bool secure);

// Empty when a library's entries are of this program's interface (its
// version, its table's size, every entry there); otherwise why they are
// refused, naming the library by `where`.
std::string refusal(const vaptab_drawing_entries* entries, std::string_view where);

// For a test program that has linked the library itself: its entries are
// taken from there, and no file is loaded. Called before the first drawing.
void use_linked_library(vaptab_drawing_entry_function entries) noexcept;

// The library's entries, loaded and checked on the first call (once,
// whichever thread asks); nullptr when there are none to use, and then
// `why` says why not: not_built, or what stopped them from loading or had
// them refused.
const vaptab_drawing_entries* module(std::string& why);

}  // namespace vaptab::drawing
