# SPDX-License-Identifier: MIT
# The program needs nothing but the compiler and CMake; the tests and the
# benchmarks need more (GoogleTest, Google Benchmark, GNU MPFR). Each of those
# is looked up without being required, and what cannot be built without it is
# left out with one line that says so.
#
# A test run that quietly leaves tests out would still pass, so where every
# test must run (CI sets CI in the environment, or -DVAPTAB_REQUIRE_TEST_PACKAGES=ON)
# a missing package stops the configure instead.
if("$ENV{CI}")
  set(_vaptab_require_default ON)
else()
  set(_vaptab_require_default OFF)
endif()
option(VAPTAB_REQUIRE_TEST_PACKAGES
  "Stop the configure when a package of the tests or benchmarks is missing" ${_vaptab_require_default})
unset(_vaptab_require_default)

# vaptab_find_optional(<package> NAME <readable name> DEBIAN <package> SKIPS <what is left out>
#                      [ARGS <find_package arguments>...])
# Sets <package>_FOUND as find_package does. A macro, so that the imported
# targets and the variables land in the caller's scope.
macro(vaptab_find_optional _vfo_package)
  cmake_parse_arguments(_vfo "" "NAME;DEBIAN;SKIPS" "ARGS" ${ARGN})
  find_package(${_vfo_package} ${_vfo_ARGS} QUIET)
  if(NOT ${_vfo_package}_FOUND)
    if(VAPTAB_REQUIRE_TEST_PACKAGES)
      message(FATAL_ERROR "${_vfo_NAME} not found (Debian: ${_vfo_DEBIAN}), and VAPTAB_REQUIRE_TEST_PACKAGES "
        "is on (its default where CI is set in the environment): ${_vfo_SKIPS}")
    endif()
    message(STATUS "${_vfo_NAME} not found: ${_vfo_SKIPS} (Debian: ${_vfo_DEBIAN})")
  endif()
endmacro()
