// SPDX-License-Identifier: MIT
// The version of the steam library: the version of the vaptab CMake package
// it is installed with (find_package(vaptab) gives it as vaptab_VERSION). The
// configure stops when the two differ.
//
// Every public header of the library includes this one first: the library is
// C++20, and a translation unit of an older standard stops here, at one
// error that says so, instead of at the first C++20 name it meets.
#pragma once

#if __cplusplus < 202002L
#error "steam needs C++20: compile with -std=c++20 or later (in CMake, linking vaptab::steam asks for it)"
#endif

#define STEAM_VERSION_MAJOR 1
#define STEAM_VERSION_MINOR 0
#define STEAM_VERSION_PATCH 0
#define STEAM_VERSION_STRING "1.0.0"
