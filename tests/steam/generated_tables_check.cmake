# SPDX-License-Identifier: MIT
# steam/src/extended_tables.h is what tools/extended_tables.cpp writes: a
# table edited by hand, or a generator changed without the header written
# again, fails here.
#   cmake -DWRITER=... -DHEADER=... -DOUT=... -P generated_tables_check.cmake
execute_process(COMMAND "${WRITER}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${WRITER} failed: ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${HEADER}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${HEADER} is not what ${WRITER} writes (${OUT}); write it again:\n"
    "  g++ -std=c++20 -O1 tools/extended_tables.cpp -lmpfr -lgmp -o extended_tables\n"
    "  ./extended_tables > steam/src/extended_tables.h")
endif()
