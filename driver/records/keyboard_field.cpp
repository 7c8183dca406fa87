// SPDX-License-Identifier: MIT
// read_integer_field, read_real_field: one keyboard field converted to a
// 32-bit integer or to a single.
//
// Given:  line   the typed line, without its line end
//         width  w, the field's columns
// Return: the value, or the kind of input error; an empty field is 0
//
// The field is the start of the line: up to w characters other than blanks
// and tabs (a blank does not use up a column, so "- 3" in two columns is -3),
// ended early by the line end or by a comma, which belongs to the field.
// Whatever follows the field is not looked at.
//
// Integer field: [sign] digits, or [sign] [radix] '#' digits of that radix
// (radix 2 to 36, 16 when none is typed; letters in either case). The value
// must fit 32 bits, with the sign applied before the check, so -2147483648
// reads and 2147483648 does not.
//
// Real field: [sign] digits with at most one point, then an optional exponent:
// E or D (either case) with an optional sign and digits, or a sign straight
// after the mantissa (1+2 is 100). At most 18 significant digits are used;
// those after them only move the point. The decimal value goes to the nearest
// double and that to the nearest single: two roundings, never one straight to
// single, so a decimal just above a single's halfway point can still come out
// on the lower side. Beyond the single range is an error; below the smallest
// denormal the value goes to zero without one.
#include "records/keyboard_field.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace vaptab {
namespace {

constexpr int max_significant = 18;            // digits of a real mantissa that count
constexpr std::int64_t exponent_limit = 100000; // beyond any double: saturate here
constexpr std::int64_t int32_magnitude = 2147483648;  // |INT32_MIN|

// The field's characters: the line start up to w non-blank characters or a
// comma, blanks and tabs skipped on the way.
class field_reader {
public:
  field_reader(std::string_view line, int width) noexcept {
    std::size_t i = 0;
    int taken = 0;
    while (i < line.size() && taken < width) {
      const char c = line[i];
      if (c == '\n') break;  // a line end left in the line
      if (c == ',') break;
      ++i;
      if (c != ' ' && c != '\t') ++taken;
    }
    text_ = line.substr(0, i);
    skip_blanks();
  }

  bool at_end() const noexcept { return pos_ >= text_.size(); }
  char peek() const noexcept { return at_end() ? '\0' : text_[pos_]; }
  void advance() noexcept {
    ++pos_;
    skip_blanks();
  }

private:
  void skip_blanks() noexcept {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Value of c as a digit of radices up to 36, or 36 for anything else.
int digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 36;
}

// Appends the decimal of v to the buffer at p; returns the new end.
char* put_decimal(char* p, std::int64_t v) noexcept {
  char reversed[24];
  int n = 0;
  const bool negative = v < 0;
  std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  do {
    reversed[n++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (negative) *p++ = '-';
  while (n > 0) *p++ = reversed[--n];
  return p;
}

}  // namespace

field_value<std::int32_t> read_integer_field(std::string_view line, int width) noexcept {
  field_reader f(line, width);

  bool negative = false;
  if (f.peek() == '+' || f.peek() == '-') {
    negative = (f.peek() == '-');
    f.advance();
  }

  // Decimal digits: the value, or the radix when a '#' follows. The magnitude
  // stops growing past 2^31 so that long runs of digits cannot overflow.
  std::int64_t magnitude = 0;
  bool any_digit = false;
  while (is_digit(f.peek())) {
    if (magnitude <= int32_magnitude) magnitude = magnitude * 10 + (f.peek() - '0');
    any_digit = true;
    f.advance();
  }

  if (f.peek() == '#') {
    const std::int64_t radix = any_digit ? magnitude : 16;
    if (radix < 2 || radix > 36) return {0, field_error::bad_radix};
    f.advance();
    magnitude = 0;
    while (!f.at_end()) {
      const char c = f.peek();
      if (c == '#') return {0, field_error::bad_radix};
      const int v = digit_value(c);
      if (v == 36) return {0, field_error::bad_character};
      if (v >= radix) return {0, field_error::bad_radix};
      if (magnitude <= int32_magnitude) magnitude = magnitude * radix + v;
      f.advance();
    }
  }

  if (!f.at_end()) return {0, field_error::bad_character};
  if (magnitude > (negative ? int32_magnitude : int32_magnitude - 1)) {
    return {0, field_error::out_of_range};
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  return {static_cast<std::int32_t>(value), field_error::none};
}

field_value<float> read_real_field(std::string_view line, int width) noexcept {
  field_reader f(line, width);

  bool negative = false;
  if (f.peek() == '+' || f.peek() == '-') {
    negative = (f.peek() == '-');
    f.advance();
  }

  // Mantissa: the first 18 significant digits, and the power of ten that the
  // point and the digits dropped after them give to the last digit kept.
  char digits[max_significant];
  int n_digits = 0;
  std::int64_t scale = 0;  // value = 0.digits... scaled: digits x 10^scale
  bool any_digit = false;
  bool point = false;
  for (;;) {
    const char c = f.peek();
    if (is_digit(c)) {
      any_digit = true;
      if (n_digits == 0 && c == '0') {
        if (point) --scale;  // a leading zero after the point moves the value down
      } else if (n_digits < max_significant) {
        digits[n_digits++] = c;
        if (point) --scale;
      } else if (!point) {
        if (scale < exponent_limit) ++scale;  // a dropped digit before the point
      }
      f.advance();
    } else if (c == '.') {
      if (point) break;  // a second point: left over, an error below
      point = true;
      f.advance();
    } else {
      break;
    }
  }

  // Exponent: E or D with an optional sign, or a sign alone; at least one digit.
  std::int64_t exponent = 0;
  const char c = f.peek();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == '+' || c == '-') {
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = (c == '-');
      f.advance();
    } else {
      f.advance();
      if (f.peek() == '+' || f.peek() == '-') {
        exponent_negative = (f.peek() == '-');
        f.advance();
      }
    }
    if (!is_digit(f.peek())) return {0.0f, field_error::bad_exponent};
    while (is_digit(f.peek())) {
      if (exponent < exponent_limit) exponent = exponent * 10 + (f.peek() - '0');
      f.advance();
    }
    if (exponent_negative) exponent = -exponent;
  }

  if (!f.at_end()) return {0.0f, field_error::bad_character};
  if (!any_digit) return {0.0f, field_error::none};
  if (n_digits == 0) return {negative ? -0.0f : 0.0f, field_error::none};

  // "DDD...De<power>", each part far inside its limits, read exactly as a
  // double without any locale.
  std::int64_t power = scale + exponent;
  if (power > exponent_limit) power = exponent_limit;
  if (power < -exponent_limit) power = -exponent_limit;
  char text[max_significant + 24];
  char* end = text;
  for (int i = 0; i < n_digits; ++i) *end++ = digits[i];
  *end++ = 'e';
  end = put_decimal(end, power);

  double wide = 0.0;
  const std::from_chars_result r = std::from_chars(text, end, wide);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large for a double is too large for a single; too small rounds to zero.
    if (power > 0) return {0.0f, field_error::out_of_range};
    wide = 0.0;
  } else if (r.ec != std::errc{}) {
    return {0.0f, field_error::bad_character};  // cannot happen: the text is well formed
  }

  const float single = static_cast<float>(wide);
  if (std::isinf(single)) return {0.0f, field_error::out_of_range};
  return {negative ? -single : single, field_error::none};
}

}  // namespace vaptab
