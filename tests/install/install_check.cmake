# Installs the build into a fresh prefix, builds a consumer project against
# it, runs it, and renders the installed manual page.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix
  RESULT_VARIABLE r OUTPUT_QUIET)
if(r)
  message(FATAL_ERROR "install failed: ${r}")
endif()
# A sanitized build installs a sanitized library, which needs the sanitizers'
# runtime in the program that links it.
set(link_flags "")
if(SANITIZE)
  set(link_flags -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
elseif(SANITIZE_THREAD)
  set(link_flags -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/consumer -DCMAKE_PREFIX_PATH=${WORK}/prefix
  -DCMAKE_CXX_COMPILER=${CXX} ${link_flags} RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(r)
  message(FATAL_ERROR "consumer configure failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(r)
  message(FATAL_ERROR "consumer build failed:\n${out}")
endif()
execute_process(COMMAND ${WORK}/consumer/consumer RESULT_VARIABLE r OUTPUT_VARIABLE out)
# The README's example: the singles the table prints for 100 C, the
# saturation temperature at one atmosphere, a pressure refused, the division
# by zero caught.
set(expected "100 C: 0.101325266 MPa, 10332.3 kgf/m2, v1 0.001043708 m3/kg, v2 1.672997 m3/kg, 0.5977298 kg/m3
0.101325 MPa: 99.9999313 C
30 MPa: not on the saturation line
zero pressure: division by zero in STVL68(7)
")
if(r OR NOT out STREQUAL expected)
  message(FATAL_ERROR "consumer printed [${out}], status ${r}")
endif()
foreach(f bin/vaptab include/steam/steam.h include/steam/fault.h include/steam/saturation.h)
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
