// SPDX-License-Identifier: MIT
#include "printed_table.h"

#include <algorithm>
#include <cstdio>

namespace vaptab_test {
namespace {

// Turns captured program output into rows, fields and readable differences for the tests to
// compare. Both readers first cut the stream with split_lines, whose views point into the caller's
// bytes, and copy what they keep into the result. Lines they cannot place are reported in the
// result, not thrown, so a test has to look at that list as well as at the rows.
constexpr std::string_view crlf = "\r\n";
constexpr std::string_view page_break = "\f\b \r";  // what "1" leaves between two line ends
constexpr std::string_view stop_line = "Stop - Program terminated.";

// The backslash is escaped too, as \x5C, so an escape in a message can't be confused with the same
// characters in the stream.
std::string escaped(std::string_view bytes) {
  std::string s;
  for (const char c : bytes) {
    // Without the cast, a byte above 0x7f could be negative where char is signed and would print
    // as more than two digits.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '\\') {
      s += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      s += buf;
    }
  }
  return s;
}

// The lines between line ends; the piece after the last line end is the last
// element (empty when the stream ends with one).
std::vector<std::string_view> split_lines(std::string_view s, std::string_view line_end = crlf) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t at = s.find(line_end);
    if (at == std::string_view::npos) break;
    lines.push_back(s.substr(0, at));
    s.remove_prefix(at + line_end.size());
  }
  lines.push_back(s);
  return lines;
}

}  // namespace

table_lines read_table(std::string_view stream, std::string_view shown_header, std::string_view line_end) {
  table_lines t;
  const std::vector<std::string_view> lines = split_lines(stream, line_end);
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != shown_header) ++i;
  if (i == lines.size()) return t;
  t.header_found = true;
  for (++i; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line == shown_header || line == page_break) continue;
    // The message counts as the stop only when nothing but empty lines follow; anywhere else it is
    // reported as unexpected.
    if (line == stop_line && std::all_of(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end(),
                                         [](std::string_view l) { return l.empty(); })) {
      continue;  // the stop's message after a table on the screen
    }
    // Length alone makes a row, 77 bytes as shown; the fields are not examined here.
    if (line.size() == row_record_bytes - 1) {
      t.rows.emplace_back(line);
    } else {
      t.unexpected.push_back("line " + std::to_string(i + 1) + ": \"" + escaped(line) + "\"");
    }
  }
  return t;
}

csv_lines read_csv(std::string_view text) {
  csv_lines c;
  std::vector<std::string_view> lines = split_lines(text);
  // An unfinished last line is reported and then dropped, so it never becomes the header or a row.
  if (!lines.back().empty()) c.unexpected.push_back("no line end after \"" + escaped(lines.back()) + "\"");
  lines.pop_back();
  if (lines.empty()) return c;
  c.header = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty()) {
      c.unexpected.push_back("line " + std::to_string(i + 1) + " is empty");
      continue;
    }
    std::vector<std::string> fields;
    for (;;) {
      const std::size_t comma = line.find(',');
      // Empty fields are kept: "a,,b" gives three, and a trailing comma adds an empty last one.
      fields.emplace_back(line.substr(0, comma));
      if (comma == std::string_view::npos) break;
      line.remove_prefix(comma + 1);
    }
    c.rows.push_back(std::move(fields));
  }
  return c;
}

std::string hex_difference(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // The window starts up to two lines of 16 before the differing one and ends two after it: offset
  // 100 shows 64 to 143. The min stops the unsigned subtraction from wrapping near the start, so
  // offset 37 begins at 0.
  const std::size_t from = (at / 16) * 16 - std::min<std::size_t>((at / 16) * 16, 32);
  const std::size_t to = (at / 16) * 16 + 48;
  auto dump = [&](std::string_view s) {
    std::string out;
    if (from >= s.size()) return std::string("    (ends at ") + std::to_string(s.size()) + ")\n";
    for (std::size_t line = from; line < std::min(to, s.size()); line += 16) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "    %08zx ", line);
      out += buf;
      std::string chars;
      for (std::size_t k = line; k < line + 16; ++k) {
        if (k < s.size()) {
          const auto u = static_cast<unsigned char>(s[k]);
          std::snprintf(buf, sizeof buf, k == at ? "[%02x]" : " %02x ", u);
          out += buf;
          chars += (u >= 0x20 && u < 0x7f) ? static_cast<char>(u) : '.';
        } else {
          // Blanks as wide as a byte keep the character column aligned on a short last line.
          out += "    ";
        }
      }
      out += " |" + chars + "|\n";
      if (s.size() < to && line + 16 >= s.size()) out += "    (ends at " + std::to_string(s.size()) + ")\n";
    }
    return out;
  };
  char head[160];
  std::snprintf(head, sizeof head, "first difference at offset %zu (0x%zx); expected %zu bytes, actual %zu\n", at, at,
                expected.size(), actual.size());
  return head + std::string("  expected:\n") + dump(expected) + "  actual:\n" + dump(actual);
}

}  // namespace vaptab_test
