// SPDX-License-Identifier: MIT
// Keyboard fields: the conversion of the start of one typed line into an
// integer or a real value, or an input error.
#pragma once

#include <cstdint>
#include <string_view>

namespace vaptab {

enum class field_error {
  none,
  bad_character,   // a character the field's syntax has no place for
  bad_radix,       // a radix outside 2 to 36, a second '#', or a digit not below the radix
  bad_exponent,    // an exponent letter or sign with no digit after it
  out_of_range,    // beyond a 32-bit integer, or beyond the single range
};

template <class T>
struct field_value {
  T value{};
  field_error error = field_error::none;
  constexpr bool ok() const noexcept { return error == field_error::none; }
};

// line: the typed line without its line end. width: the field's columns
// (blanks and tabs dropped, not counted; a comma ends the field early).
field_value<std::int32_t> read_integer_field(std::string_view line, int width) noexcept;
field_value<float> read_real_field(std::string_view line, int width) noexcept;

}  // namespace vaptab
