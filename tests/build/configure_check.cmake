# SPDX-License-Identifier: MIT
# Configures SOURCE three ways in WORK and checks the targets each defines
# (through CMake's file API) and the lines it prints about missing packages:
#   stripped   GoogleTest, Google Benchmark and MPFR hidden: the program, and
#              one line for each part left out
#   no_mpfr    MPFR alone hidden: the tests without the soft-path ones
#   outer      added with add_subdirectory: the program, no tests, no benchmarks
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})

# Configures a source folder into WORK/<name>; sets <name>_output to what it
# printed and <name>_targets to the names of its targets.
function(configure name source)
  set(dir ${WORK}/${name})
  file(WRITE ${dir}/.cmake/api/v1/query/codemodel-v2 "")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source} -B ${dir} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
      -DVAPTAB_REQUIRE_TEST_PACKAGES=OFF ${ARGN}
    RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(r)
    message(FATAL_ERROR "${name}: the configure failed (${r}):\n${out}${err}")
  endif()
  if(err MATCHES "CMake (Warning|Error)")
    message(FATAL_ERROR "${name}: the configure warned:\n${err}")
  endif()
  file(GLOB index ${dir}/.cmake/api/v1/reply/index-*.json)
  file(READ "${index}" json)
  string(JSON model_file GET "${json}" reply codemodel-v2 jsonFile)
  file(READ ${dir}/.cmake/api/v1/reply/${model_file} json)
  string(JSON count LENGTH "${json}" configurations 0 targets)
  set(targets "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON target GET "${json}" configurations 0 targets ${i} name)
    list(APPEND targets ${target})
  endforeach()
  set(${name}_output "${out}" PARENT_SCOPE)
  set(${name}_targets "${targets}" PARENT_SCOPE)
endfunction()

function(expect_targets name)
  cmake_parse_arguments(arg "" "" "PRESENT;ABSENT" ${ARGN})
  foreach(t IN LISTS arg_PRESENT)
    if(NOT t IN_LIST ${name}_targets)
      message(FATAL_ERROR "${name}: no target ${t} among: ${${name}_targets}")
    endif()
  endforeach()
  foreach(t IN LISTS arg_ABSENT)
    if(t IN_LIST ${name}_targets)
      message(FATAL_ERROR "${name}: target ${t} should have been left out")
    endif()
  endforeach()
endfunction()

# The number of lines of OUTPUT that say PACKAGE was not found.
function(not_found_lines name package result)
  string(REGEX MATCHALL "-- ${package} not found: [^\n]+ \\(Debian: [a-z0-9-]+\\)\n" lines "${${name}_output}")
  list(LENGTH lines n)
  set(${result} ${n} PARENT_SCOPE)
endfunction()

function(expect_not_found name package times)
  not_found_lines(${name} "${package}" n)
  if(NOT n EQUAL times)
    message(FATAL_ERROR "${name}: ${n} lines say that ${package} was not found, not ${times}:\n${${name}_output}")
  endif()
endfunction()

set(hidden_all -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_MPFR=ON)
configure(stripped ${SOURCE} ${hidden_all})
expect_targets(stripped PRESENT vaptab steam driver ABSENT driver_tests steam_tests options_test row_bench
  soft_primitive_test soft_row_test)
expect_not_found(stripped GoogleTest 1)
expect_not_found(stripped "Google Benchmark" 1)
expect_not_found(stripped "GNU MPFR" 1)

configure(no_mpfr ${SOURCE} -DCMAKE_DISABLE_FIND_PACKAGE_MPFR=ON)
not_found_lines(no_mpfr GoogleTest gtest_missing)
if(gtest_missing EQUAL 0)
  expect_targets(no_mpfr PRESENT vaptab driver_tests steam_tests ABSENT soft_primitive_test soft_row_test)
  expect_not_found(no_mpfr "GNU MPFR" 1)
else()
  message(STATUS "GoogleTest is missing here: the tests without MPFR are not checked")
endif()

file(WRITE ${WORK}/outer-source/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES CXX)
add_subdirectory(\"${SOURCE}\" vaptab)
")
configure(outer ${WORK}/outer-source)
expect_targets(outer PRESENT vaptab steam driver ABSENT driver_tests row_bench write_floor test_support)
foreach(package GoogleTest "Google Benchmark" "GNU MPFR")
  expect_not_found(outer "${package}" 0)
endforeach()
