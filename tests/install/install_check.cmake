# SPDX-License-Identifier: MIT
# Installs a build into a fresh prefix, checks the package's target, builds a
# consumer project and the README's library example against it, runs both,
# and (for the whole install) runs the installed program and renders its
# manual page.
#
#   BUILD_DIR   the build to install, all of it
#   BUILD_PATH  its extended arithmetic, native or soft
#   SOFT_SOURCE instead: configure this source folder on the software extended
#               path, build the library alone and install its component
#   README      the README, whose library example is built
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})

set(component "")
# The build installed as it is links MPFR when it was configured on the
# software path.
if(BUILD_PATH STREQUAL "soft")
  set(expect_mpfr ON)
else()
  set(expect_mpfr OFF)
endif()
if(SOFT_SOURCE)
  set(BUILD_DIR ${WORK}/build)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOFT_SOURCE} -B ${BUILD_DIR} -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_BUILD_TYPE=Release -DVAPTAB_SOFT_EXTENDED=ON -DVAPTAB_BUILD_TESTS=OFF -DVAPTAB_BUILD_BENCH=OFF
    RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(r)
    message(FATAL_ERROR "configure on the software path failed:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target steam
    RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(r)
    message(FATAL_ERROR "the library on the software path did not build:\n${out}")
  endif()
  set(component --component library)
  set(expect_mpfr ON)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix ${component}
  RESULT_VARIABLE r OUTPUT_QUIET)
if(r)
  message(FATAL_ERROR "install failed: ${r}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${INSPECT} -B ${WORK}/inspect -DCMAKE_PREFIX_PATH=${WORK}/prefix
  -DCMAKE_CXX_COMPILER=${CXX} -DEXPECT_MPFR=${expect_mpfr} RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(r)
  message(FATAL_ERROR "the package's target is not clean:\n${out}")
endif()
file(READ ${WORK}/inspect/version.txt package_version)

# The consumer as its author wrote it, and the README's example beside it.
file(COPY ${CONSUMER}/ DESTINATION ${WORK}/consumer-source)
file(READ ${README} readme)
string(FIND "${readme}" "\n## The library\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} has no section \"The library\"")
endif()
string(SUBSTRING "${readme}" ${at} -1 readme)
if(NOT readme MATCHES "\n```cpp\n(.*)")
  message(FATAL_ERROR "the README's library section has no cpp example")
endif()
set(example "${CMAKE_MATCH_1}")
string(FIND "${example}" "\n```" end)
string(SUBSTRING "${example}" 0 ${end} example)
file(WRITE ${WORK}/consumer-source/readme_example.cpp "${example}\n")

# A sanitized build installs a sanitized library, which needs the sanitizers'
# runtime in the program that links it.
set(link_flags "")
if(SANITIZE)
  set(link_flags -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
elseif(SANITIZE_THREAD)
  set(link_flags -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/consumer-source -B ${WORK}/consumer
  -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_CXX_COMPILER=${CXX} ${link_flags}
  RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(r)
  message(FATAL_ERROR "consumer configure failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(r)
  message(FATAL_ERROR "consumer build failed:\n${out}")
endif()
execute_process(COMMAND ${WORK}/consumer/consumer RESULT_VARIABLE r OUTPUT_VARIABLE out)
# The library's version, the package's; then the README's example: the
# singles the table prints for 100 C, the saturation temperature at one
# atmosphere, a pressure refused, the division by zero caught.
set(example_output "100 C: 0.101325266 MPa, 10332.3 kgf/m2, v1 0.001043708 m3/kg, v2 1.672997 m3/kg, 0.5977298 kg/m3
0.101325 MPa: 99.9999313 C
30 MPa: not on the saturation line
zero pressure: division by zero in STVL68(7)
")
set(expected "steam ${package_version} ${package_version}\n${example_output}")
if(r OR NOT out STREQUAL expected)
  message(FATAL_ERROR "consumer printed [${out}], status ${r}; expected [${expected}]")
endif()
execute_process(COMMAND ${WORK}/consumer/readme_example RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(r OR NOT out STREQUAL example_output)
  message(FATAL_ERROR "the README's example printed [${out}] [${err}], status ${r}; expected [${example_output}]")
endif()
if(SOFT_SOURCE)
  return()
endif()

foreach(f bin/vaptab include/steam/steam.h include/steam/fault.h include/steam/saturation.h include/steam/version.h)
  if(NOT EXISTS ${WORK}/prefix/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# The installed program finds its drawing library where it was installed.
if(DRAWING)
  execute_process(COMMAND ${WORK}/prefix/bin/vaptab --step 10 --max 100 --pdf ${WORK}/table.pdf
    RESULT_VARIABLE r OUTPUT_QUIET ERROR_VARIABLE err)
  file(READ ${WORK}/table.pdf head LIMIT 5)
  if(r OR NOT head MATCHES "^%PDF-")
    message(FATAL_ERROR "the installed program made no PDF (status ${r}): ${err}")
  endif()
endif()
file(GLOB_RECURSE page ${WORK}/prefix/*/vaptab.1)
if(NOT page)
  message(FATAL_ERROR "manual page not installed")
endif()
execute_process(COMMAND man -l ${page} RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(r OR NOT out MATCHES "VAPTAB_PRINTER" OR NOT out MATCHES "EXIT STATUS" OR err MATCHES "warning")
  message(FATAL_ERROR "man -l failed (${r}): ${err}")
endif()
