// SPDX-License-Identifier: MIT
#include "cli/pressure_list.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "cli/options.h"

namespace vaptab {
namespace {

// Wide enough for a value of most_pressure_digits digits brought to a scale
// of as many decimals more: below 10^36.
__extension__ typedef __int128 int128;

// An exact decimal: `digits` x 10^-scale.
struct decimal {
  int128 digits = 0;
  int scale = 0;
};

// The value's decimal, or nullopt when it is not one (error says why).
std::optional<decimal> read_decimal(std::string_view text, std::string& error) {
  // Only the first point splits the text. A second one stays in the fraction and fails the digit
  // test, while "5." and ".5" pass with one side empty and "." alone fails on the zero total.
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  const auto all_digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  if (whole.size() + fraction.size() == 0 || !all_digits(whole) || !all_digits(fraction)) {
    error = "must give pressures in MPa as plain decimals (such as 0.101325), not " + quoted_value(text);
    return std::nullopt;
  }
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Counted after the zeros are dropped, so that padding such as 1.500000 is not refused. It also
  // keeps `scale` within 0 to 18.
  if (whole.size() + fraction.size() > static_cast<std::size_t>(most_pressure_digits)) {
    error = "takes values of at most " + std::to_string(most_pressure_digits) + " digits, not " + quoted_value(text);
    return std::nullopt;
  }
  decimal d;
  // The two parts run together as one integer: 0.101325 has an empty whole part here and gives
  // digits 101325 with scale 6.
  for (const std::string_view part : {whole, fraction}) {
    for (const char c : part) d.digits = d.digits * 10 + (c - '0');
  }
  d.scale = static_cast<int>(fraction.size());
  return d;
}

int128 power_of_ten(int n) {
  int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The plain text of digits x 10^-scale, with no zeros that carry nothing.
std::string text_of(int128 digits, int scale) {
  while (scale > 0 && digits % 10 == 0) digits /= 10, --scale;
  std::string reversed;
  // Figures come out last first. Going on while k <= scale supplies the zeros after the point and
  // the one before it: digits 5 with scale 2 gives "50.0", reversed to "0.05", and zero gives "0".
  for (int k = 0; digits != 0 || k <= scale; ++k) {
    if (k == scale && scale > 0) reversed += '.';
    reversed += static_cast<char>('0' + static_cast<int>(digits % 10));
    digits /= 10;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

// The float is read from the stored text, so the two always agree. The result needs no check,
// since the text comes from text_of and its value fits a float.
given_pressure pressure_of(std::string text) {
  given_pressure p{std::move(text), 0.0f};
  // from_chars rounds to nearest, ties to even, and knows no locale.
  (void)std::from_chars(p.text.data(), p.text.data() + p.text.size(), p.MPA);
  return p;
}

bool read_range(std::string_view list, std::vector<given_pressure>& pressures, std::string& error) {
  std::string_view part[3];
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t colon = list.find(':', at);
    // One test for both faults: the first two parts must end at a colon, and the third must have
    // none after it.
    if ((k < 2) == (colon == std::string_view::npos)) {
      error = "range must be START:STEP:END, not " + quoted_value(list);
      return false;
    }
    part[k] = list.substr(at, k < 2 ? colon - at : std::string_view::npos);
    at = colon + 1;
  }
  decimal d[3];
  for (int k = 0; k < 3; ++k) {
    if (part[k].empty()) {
      error = "range must be START:STEP:END, not " + quoted_value(list);
      return false;
    }
    const std::optional<decimal> v = read_decimal(part[k], error);
    if (!v) return false;
    d[k] = *v;
  }
  // All three at the finest of their scales: START + k STEP is then exact.
  const int scale = std::max({d[0].scale, d[1].scale, d[2].scale});
  // For 0.1:0.05:1 the common scale is 2, and the three become 10, 5 and 100.
  const int128 start = d[0].digits * power_of_ten(scale - d[0].scale);
  const int128 step = d[1].digits * power_of_ten(scale - d[1].scale);
  const int128 end = d[2].digits * power_of_ten(scale - d[2].scale);
  if (step == 0) {
    error = "range has a step of 0: " + quoted_value(list);
    return false;
  }
  if (start > end) {
    error = "range runs downward, START above END: " + quoted_value(list);
    return false;
  }
  // Needs the two checks above: a step above 0 and START not above END. The division drops a
  // remainder, so END is included only when a step lands on it: 0.1:0.2:1 gives 9 / 2 + 1 = 5
  // values, the last 0.9.
  const int128 count = (end - start) / step + 1;
  if (count > static_cast<int128>(most_pressures)) {
    error = "range " + quoted_value(list) + " gives more than " + std::to_string(most_pressures) + " values";
    return false;
  }
  pressures.clear();
  pressures.reserve(static_cast<std::size_t>(count));
  // Each value is computed from START in integers, so no rounding builds up along the range.
  for (int128 k = 0; k < count; ++k) pressures.push_back(pressure_of(text_of(start + k * step, scale)));
  return true;
}

}  // namespace

bool read_pressure_list(std::string_view list, std::vector<given_pressure>& pressures, std::string& error) {
  pressures.clear();
  if (list.empty()) {
    error = "needs pressures in MPa: P,P,... or START:STEP:END";
    return false;
  }
  // A single colon anywhere makes the whole list a range, so commas and ranges cannot be mixed.
  if (list.find(':') != std::string_view::npos) return read_range(list, pressures, error);
  for (std::size_t at = 0;;) {
    const std::size_t comma = list.find(',', at);
    const std::string_view item = list.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    // Also catches a trailing comma: `at` then equals the list's length, and substr gives an empty
    // item.
    if (item.empty()) {
      error = "has an empty value in " + quoted_value(list);
      return false;
    }
    const std::optional<decimal> d = read_decimal(item, error);
    if (!d) return false;
    if (pressures.size() == most_pressures) {
      error = "gives more than " + std::to_string(most_pressures) + " values";
      return false;
    }
    // Written anew from the decimal, so 00.50 is kept as 0.5. Repeated values stay in the list.
    pressures.push_back(pressure_of(text_of(d->digits, d->scale)));
    if (comma == std::string_view::npos) return true;
    at = comma + 1;
  }
}

}  // namespace vaptab
