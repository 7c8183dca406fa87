# SPDX-License-Identifier: MIT
# Build settings shared by every target, as INTERFACE targets that targets link to.

# The floating-point model. The table's last digits depend on every operation
# being carried out exactly as written: no fused multiply-add, no reassociation,
# no fast-math in any form.
add_library(vaptab_fp_model INTERFACE)
target_compile_options(vaptab_fp_model INTERFACE
  -ffp-contract=off -fno-fast-math)

# Warnings for all project code.
add_library(vaptab_warnings INTERFACE)
target_compile_options(vaptab_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual)

# The property routines: no conversion between widths may happen unseen, so
# every rounding goes through the named store helpers.
add_library(vaptab_strict_conversions INTERFACE)
target_compile_options(vaptab_strict_conversions INTERFACE
  -Wconversion -Wsign-conversion -Wdouble-promotion -Wfloat-conversion
  -Werror=conversion -Werror=double-promotion -Werror=float-conversion -Werror=sign-conversion)

# Sanitizers, switched on by the asan and tsan presets.
option(VAPTAB_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VAPTAB_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(VAPTAB_SANITIZE AND VAPTAB_SANITIZE_THREAD)
  message(FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot be combined")
endif()
add_library(vaptab_sanitizers INTERFACE)
if(VAPTAB_SANITIZE)
  target_compile_options(vaptab_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(vaptab_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(VAPTAB_SANITIZE_THREAD)
  target_compile_options(vaptab_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vaptab_sanitizers INTERFACE -fsanitize=thread)
endif()

add_library(vaptab_options INTERFACE)
target_link_libraries(vaptab_options INTERFACE vaptab_fp_model vaptab_warnings vaptab_sanitizers)
