// SPDX-License-Identifier: MIT
// Fuzz target: the two keyboard field readers, any bytes as the typed line.
//
// Beyond not crashing, two properties must hold for every line and width:
//   - what follows the field is never looked at: the line with a comma and
//     arbitrary bytes after it reads exactly as the line alone (the line end
//     and a comma end the field alike, and a field already complete is not
//     extended by anything after it);
//   - a real field that reads without an error is a finite single.
// A violation traps, which libFuzzer reports as a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "records/keyboard_field.h"

namespace {

constexpr int widths[] = {1, 2, 3, 10, 18, 40, 132};

template <class T>
bool same(const vaptab::field_value<T>& a, const vaptab::field_value<T>& b) {
  return a.error == b.error && std::memcmp(&a.value, &b.value, sizeof(T)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is the line, then optionally a NUL and the bytes put after a
  // comma for the second reading.
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = all.find('\0');
  const std::string_view line = all.substr(0, nul);
  const std::string_view after = nul == std::string_view::npos ? std::string_view{} : all.substr(nul + 1);
  std::string extended(line);
  extended += ',';
  extended += after;

  for (int w : widths) {
    const auto i = vaptab::read_integer_field(line, w);
    if (!same(i, vaptab::read_integer_field(extended, w))) __builtin_trap();

    const auto r = vaptab::read_real_field(line, w);
    if (r.ok() && !std::isfinite(r.value)) __builtin_trap();
    if (!same(r, vaptab::read_real_field(extended, w))) __builtin_trap();
  }
  return 0;
}
