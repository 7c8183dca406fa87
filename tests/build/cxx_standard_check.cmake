# SPDX-License-Identifier: MIT
# The public headers against the standard of the translation unit that
# includes them: under C++17 each header, and all of them together, stop at
# one error that says C++20 is needed (not at the C++20 names behind it);
# under C++20 all of them together compile.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(GLOB headers RELATIVE ${INCLUDE} ${INCLUDE}/steam/*.h)
if(NOT headers)
  message(FATAL_ERROR "no public headers in ${INCLUDE}/steam")
endif()

# Compiles a translation unit that includes HEADERS under STANDARD; sets
# status and diagnostics in the caller.
function(compile name standard)
  set(source "")
  foreach(h IN LISTS ARGN)
    string(APPEND source "#include <${h}>\n")
  endforeach()
  string(APPEND source "int main() { return 0; }\n")
  string(MAKE_C_IDENTIFIER "${name}" file)
  file(WRITE ${WORK}/${file}.cpp "${source}")
  execute_process(COMMAND ${CXX} -std=${standard} -fsyntax-only -I${INCLUDE} ${WORK}/${file}.cpp
    RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(status ${r} PARENT_SCOPE)
  set(diagnostics "${out}" PARENT_SCOPE)
endfunction()

list(JOIN headers "+" all)
foreach(name IN LISTS headers ITEMS "${all}")
  string(REPLACE "+" ";" included "${name}")
  compile("cxx17 ${name}" c++17 ${included})
  string(REGEX MATCHALL "error:[^\n]*" errors "${diagnostics}")
  list(LENGTH errors n)
  if(status EQUAL 0 OR NOT n EQUAL 1 OR NOT diagnostics MATCHES "steam needs C\\+\\+20")
    message(FATAL_ERROR "C++17 with ${name}: status ${status}, ${n} errors, not one that asks for C++20:\n${diagnostics}")
  endif()
endforeach()

compile("cxx20 ${all}" c++20 ${headers})
if(NOT status EQUAL 0 OR NOT diagnostics STREQUAL "")
  message(FATAL_ERROR "C++20 with ${all}: status ${status}:\n${diagnostics}")
endif()
