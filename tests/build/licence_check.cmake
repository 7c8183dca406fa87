# SPDX-License-Identifier: MIT
# Every source file of the project names its licence in its first lines:
# C++ sources and headers, CMake files, shell scripts, sanitizer
# suppressions and the manual page (data, fixtures and fuzz inputs aside).
#
#   SOURCE  the project's source folder
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files RELATIVE ${SOURCE} LIST_DIRECTORIES false
  ${SOURCE}/*.cpp ${SOURCE}/*.h ${SOURCE}/*.cmake ${SOURCE}/*.cmake.in ${SOURCE}/CMakeLists.txt
  ${SOURCE}/*.sh ${SOURCE}/*.supp ${SOURCE}/docs/*.1 ${SOURCE}/.ci/*)
set(missing "")
set(count 0)
foreach(f IN LISTS files)
  # Build trees are ignored as .gitignore ignores them (/build*/, /out/):
  # the ARM64 check configures into build-arm64-check/, whose CMake files
  # are generated, not ours.
  if(f MATCHES "^(build[^/]*|out)/" OR f MATCHES "/(corpus|regressions)/")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  file(STRINGS ${SOURCE}/${f} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: MIT")
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "no SPDX-License-Identifier line at the head of:\n  ${missing}")
endif()
message(STATUS "${count} files name their licence")
