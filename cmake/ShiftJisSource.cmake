# SPDX-License-Identifier: MIT
# Sources whose string literals are written in UTF-8 and must be stored as
# Shift-JIS (code page 932) bytes.
#
# GCC converts them itself (-fexec-charset=CP932). Clang knows no execution
# character set but UTF-8, so for it the build writes a copy of the source in
# which every run of non-ASCII characters is replaced by its Shift-JIS bytes
# as octal escapes, converted by iconv as GCC's converter does it. Octal
# escapes, because a Shift-JIS second byte may be 0x5C (the backslash) and a
# hexadecimal escape would swallow a following digit or letter.
#
# Included: defines vaptab_shift_jis_source(TARGET SOURCE).
# Run as a script (cmake -DIN=... -DOUT=... -P ShiftJisSource.cmake): writes
# the escaped copy.

if(CMAKE_SCRIPT_MODE_FILE)
  find_program(ICONV iconv REQUIRED)
  file(READ "${IN}" rest)
  set(text "")
  set(scratch "${OUT}.run")
  while(rest MATCHES "[^\t\n\r -~]+")
    set(run "${CMAKE_MATCH_0}")
    string(FIND "${rest}" "${run}" at)
    string(SUBSTRING "${rest}" 0 ${at} before)
    string(LENGTH "${run}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    file(WRITE "${scratch}" "${run}")
    execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP932 "${scratch}"
                    OUTPUT_FILE "${scratch}.sjis" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${IN}: no Shift-JIS for \"${run}\"")
    endif()
    file(READ "${scratch}.sjis" hex HEX)
    string(REGEX MATCHALL ".." bytes "${hex}")
    string(APPEND text "${before}")
    foreach(byte IN LISTS bytes)
      math(EXPR v "0x${byte}")
      math(EXPR d1 "${v} / 64")
      math(EXPR d2 "(${v} / 8) % 8")
      math(EXPR d3 "${v} % 8")
      string(APPEND text "\\${d1}${d2}${d3}")
    endforeach()
  endwhile()
  string(APPEND text "${rest}")
  file(REMOVE "${scratch}" "${scratch}.sjis")
  file(WRITE "${OUT}" "${text}")
  return()
endif()

function(vaptab_shift_jis_source target source)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-fexec-charset=CP932")
    return()
  endif()
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  get_filename_component(name "${source}" NAME_WE)
  get_filename_component(input "${source}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${name}.shift_jis.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DIN=${input}" "-DOUT=${output}" -P "${script}"
    DEPENDS "${input}" "${script}"
    COMMENT "Shift-JIS literals of ${source}"
    VERBATIM)
  set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE "${output}")
endfunction()
