# SPDX-License-Identifier: MIT
# Where the extended precision of the property routines comes from.
#
# The routines are written against steam/src/arith.h, which carries extended
# precision either in the x87 80-bit long double ("native") or in software on
# GNU MPFR ("soft"), with the same results bit for bit. The native path is
# taken where long double is the 80-bit format; the soft path where it is not
# (ARM64, for one), or everywhere with -DVAPTAB_SOFT_EXTENDED=ON.

include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
#include <cfloat>
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381, "not x87 extended");
int main() { return 0; }
]=] VAPTAB_HAVE_X87_EXTENDED)

option(VAPTAB_SOFT_EXTENDED
  "Carry extended precision in software (GNU MPFR) even where long double is the x87 80-bit format" OFF)

if(VAPTAB_SOFT_EXTENDED OR NOT VAPTAB_HAVE_X87_EXTENDED)
  set(VAPTAB_EXTENDED_PATH soft)
else()
  set(VAPTAB_EXTENDED_PATH native)
endif()
message(STATUS "Extended precision: ${VAPTAB_EXTENDED_PATH}")

# Compiles TARGET's arithmetic on PATH (native or soft). The choice is passed
# on to the target's users: every user of arith.h must see the same path as
# the routines.
function(vaptab_extended_arithmetic target path)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  # The arithmetic header is not installed, so the installed static library
  # needs MPFR and GMP for its link alone: its package finds them again
  # (find_dependency), as MPFR::MPFR.
  if(path STREQUAL "soft")
    find_package(MPFR 4 REQUIRED)
    target_compile_definitions(${target} ${scope} $<BUILD_INTERFACE:VAPTAB_SOFT_EXTENDED=1>)
    target_link_libraries(${target} ${scope} MPFR::MPFR)
  elseif(path STREQUAL "native")
    if(NOT VAPTAB_HAVE_X87_EXTENDED)
      message(FATAL_ERROR "${target}: long double is not the x87 80-bit format here")
    endif()
    target_compile_definitions(${target} ${scope} $<BUILD_INTERFACE:VAPTAB_SOFT_EXTENDED=0>)
  else()
    message(FATAL_ERROR "${target}: extended arithmetic path '${path}' is neither native nor soft")
  endif()
endfunction()
