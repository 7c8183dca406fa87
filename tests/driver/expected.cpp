// SPDX-License-Identifier: MIT
#include "expected.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace vaptab_test {

namespace {

// `bytes` converted by iconv from one character set to another; every byte
// must convert.
std::string converted(std::string_view bytes, const char* from, const char* to) {
  // iconv_open takes the target first, the reverse of this function's order.
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
  // Room enough for one call: a half-width kana is one byte in CP932 and three in UTF-8, the
  // largest growth in either direction. Neither character set has shift states, so no closing call
  // is needed to flush one.
  std::string out(bytes.size() * 3 + 4, '\0');
  // iconv wants a pointer to non-const characters but only reads the input.
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* o = out.data();
  std::size_t o_left = out.size();
  const std::size_t r = ::iconv(cd, &in, &in_left, &o, &o_left);
  ::iconv_close(cd);
  // An invalid sequence, one cut off at the end and a full buffer all return -1, so a partial
  // result never reaches a test.
  if (r == static_cast<std::size_t>(-1) || in_left != 0) {
    throw std::runtime_error(std::string("not convertible from ") + from + " to " + to + ": " + escaped(bytes));
  }
  // o_left is what iconv left unused of the buffer; without the cut the text would end in zero
  // bytes.
  out.resize(out.size() - o_left);
  return out;
}

}  // namespace

// Throws when a character has no CP932 form, so a wrong expected text shows up at once.
std::string sjis(std::string_view utf8) { return converted(utf8, "UTF-8", "CP932"); }

std::string utf8_of_sjis(std::string_view sjis_bytes) { return converted(sjis_bytes, "CP932", "UTF-8"); }

std::string hex(std::string_view bytes) {
  std::string out;
  char b[4];
  for (const char c : bytes) {
    // The cast keeps bytes from 80 up from being extended with their sign: 8A prints as "8A".
    std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(c));
    if (!out.empty()) out += ' ';
    out += b;
  }
  return out;
}

// Makes bytes printable in failure messages. The backslash is doubled, so a real one cannot be
// taken for the start of an escape; the byte 1A becomes \x1A. An empty input gives an empty
// result, which the tests use to check for silence on standard error.
std::string escaped(std::string_view bytes) {
  std::string out;
  char b[8];
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\b': out += "\\b"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (u < 0x20 || u >= 0x7F) {
          std::snprintf(b, sizeof b, "\\x%02X", u);
          out += b;
        } else {
          out += c;
        }
    }
  }
  return out;
}

::testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // Ends at the first difference, or at the length of the shorter stream when that one is the
  // beginning of the other.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Up to 60 bytes before the difference are shown: for offset 80 the excerpt starts at 20.
  const std::size_t from = at > 60 ? at - 60 : 0;
  auto around = [&](std::string_view s) {
    // True only for an empty stream, since `at` never passes the end of either one.
    if (from >= s.size()) return std::string("(ends before)");
    return escaped(s.substr(from, at - from)) + "  <<HERE>>  " + escaped(s.substr(at, 60));
  };
  return ::testing::AssertionFailure() << "byte streams differ at offset " << at << " (actual " << actual.size()
                                       << " bytes, expected " << expected.size() << ")\n  actual:   "
                                       << around(actual) << "\n  expected: " << around(expected);
}

const texts& text() {
  // Built at the first call, so a failing conversion throws inside a test and not before main. The
  // values are matched to the members of texts by position, so their order must stay that of the
  // declaration.
  static const texts t{
      sjis("｢水蒸気の比容積・比重量｣の計算 (Ver.1.00)"),
      " (94-12-18)",
      "Saturated water and steam by the IFC-67 formula",
      sjis("*  計算ピッチ選択表  *"),
      sjis("  計算ピッチを選択: "),
      sjis("  計算する最大温度: "),
      sjis(" （1 ･･ 印字する 2 ･･ 印字しない）:"),
      sjis(" 入力エラーです。"),
      sjis(" もう一度最大温度を入力！"),
      sjis(" 計算結果は印字しますか？"),
      sjis(" 用紙をセットして下さい: "),
      sjis("0 温度(deg)     (MPa)         (KG/m2 A)     v1(m3/Kg)   v2(m3/Kg) (1/v2)(KG/m3)"),
  };
  return t;
}

// Replaces the record's first byte, its carriage control, with the line break. The record must not
// be empty, because substr(1) would throw.
std::string on_new_line(std::string_view record) { return std::string(crlf) + std::string(record.substr(1)); }

std::string opening(std::string_view clear) {
  const texts& t = text();
  const std::string stars(22, '*');
  // Each record brings its line break in front, not behind, so the text can be continued by
  // whatever is written next. A "0" record brings two.
  std::string s(clear);                             // the first record: its blank sends nothing
  s += "\r\n\r\n " + t.title + t.date;              // "0"
  s += "\r\n " + t.notice;
  s += "\r\n\r\n " + stars;                         // "0"
  s += "\r\n " + t.menu_title;
  s += "\r\n " + stars;
  s += "\r\n *  1  0.01 deg C     *";
  s += "\r\n *  2  0.10 deg C     *";
  s += "\r\n *  3  1.0  deg C     *";
  s += "\r\n *  4 10.0  deg C     *";
  s += "\r\n " + stars;
  s += "\r\n";                                      // the menu's empty last record
  return s;
}

std::string screen_to_the_pause(std::string_view between) {
  const texts& t = text();
  // The answers are not echoed, so only a blank stands between one prompt and the next line break.
  // The caller adds the stop text.
  return opening() + on_new_line(t.pitch_prompt) + " " + on_new_line(t.tmax_prompt) + " \r\n" + t.print_question +
         on_new_line(t.print_prompt) + " " + t.paper_message + "\r\n" + std::string(pause_text) + std::string(between) +
         "\r\n";
}

std::string table_stream(const std::vector<std::string>& temps, bool open_line, bool closing_page) {
  const texts& t = text();
  // substr(1) drops the header's "0", for which the two line breaks stand.
  const std::string header = "\r\n\r\n" + t.header.substr(1) + "\r\n";  // and its empty record
  std::string s = open_line ? "\r\n\r\n" : "\r\n";
  s += " " + t.title + t.date;
  s += "\r\n " + t.notice;
  s += header;
  // Counting from 1 puts the breaks after rows 5, 10 and so on. After row 45 come the blank line,
  // the new page and the header, even if no row follows: 100 rows have three headers, the first
  // one and those after rows 45 and 90.
  for (std::size_t i = 1; i <= temps.size(); ++i) {
    s += "\r\n<row " + temps[i - 1] + ">";
    if (i % 5 == 0) s += crlf;
    if (i % 45 == 0) s += std::string(new_page) + header;
  }
  if (closing_page) s += new_page;
  return s;
}

std::vector<std::string> temperatures(int rows, long step) {
  std::vector<std::string> out;
  char b[32];
  for (long i = 1; i <= rows; ++i) {
    // Whole thousandths avoid the rounding of repeated floating-point sums. With step 10 the first
    // value is .010, with step 1000 it is 1.000.
    const long m = i * step;
    // No 0 before the point of a temperature below one degree.
    if (m < 1000) {
      std::snprintf(b, sizeof b, ".%03ld", m);
    } else {
      std::snprintf(b, sizeof b, "%ld.%03ld", m / 1000, m % 1000);
    }
    out.emplace_back(b);
  }
  return out;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A fixed field: all asterisks, or blanks, an optional minus, integer digits,
// the point and exactly `decimals` digits, filling the width.
bool fixed_field(std::string_view f, int decimals) {
  // A Fortran field is filled with asterisks when its value does not fit.
  if (f.find_first_not_of('*') == std::string_view::npos) return true;
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i < f.size() && f[i] == '-') ++i;
  while (i < f.size() && is_digit(f[i])) ++i;
  // The integer digits may be missing, as in .010, but the point may not.
  if (i >= f.size() || f[i] != '.') return false;
  ++i;
  // Exactly the decimals must remain, so a number not set flush right is refused.
  if (f.size() - i != static_cast<std::size_t>(decimals)) return false;
  for (; i < f.size(); ++i) {
    if (!is_digit(f[i])) return false;
  }
  return true;
}

// The row without its carriage-control column: the temperature field's other
// 8 columns, then (two blanks, width, decimals) for the other five.
bool table_row(std::string_view line, std::string* temperature) {
  struct field {
    int width, decimals;
  };
  static constexpr field rest[] = {{12, 8}, {14, 5}, {12, 8}, {11, 7}, {10, 6}};
  // 8 columns for the temperature, then 14, 16, 14, 13 and 12 with their two blanks each make 77.
  if (line.size() != 77) return false;
  if (!fixed_field(line.substr(0, 8), 3)) return false;
  std::size_t at = 8;
  for (const field& f : rest) {
    if (line.substr(at, 2) != "  ") return false;
    at += 2;
    if (!fixed_field(line.substr(at, static_cast<std::size_t>(f.width)), f.decimals)) return false;
    at += static_cast<std::size_t>(f.width);
  }
  std::string_view t = line.substr(0, 8);
  // Removes the leading blanks, so the result matches the form that temperatures() gives.
  t.remove_prefix(std::min(t.find_first_not_of(' '), t.size()));
  *temperature = std::string(t);
  return true;
}

// Passes on each line without its CRLF, then always the remainder, even an empty one, with false.
// "a", CRLF, "b" gives a with true and b with false. A lone CR or LF ends no line.
template <class Each>
void for_each_line(std::string_view stream, Each each) {
  for (;;) {
    const std::size_t end = stream.find(crlf);
    if (end == std::string_view::npos) {
      each(stream, false);
      return;
    }
    each(stream.substr(0, end), true);
    stream.remove_prefix(end + 2);
  }
}

}  // namespace

// Replaces each well-formed row by the placeholder that table_stream writes, so tests compare
// layout and temperatures but not the computed values. A malformed row stays as it is and makes
// the comparison fail.
std::string mask_rows(std::string_view stream) {
  std::string out;
  out.reserve(stream.size() / 4);
  std::string temperature;
  for_each_line(stream, [&](std::string_view line, bool ended) {
    if (table_row(line, &temperature)) {
      out += "<row " + temperature + ">";
    } else {
      out += line;
    }
    // Only a line that had a CRLF gets it back, so the end of the stream is kept exactly.
    if (ended) out += crlf;
  });
  return out;
}

row_summary summarize_rows(std::string_view stream) {
  row_summary s;
  std::string temperature;
  for_each_line(stream, [&](std::string_view line, bool) {
    if (!table_row(line, &temperature)) return;
    // The first row sets both ends, so a table of one row has the same first and last temperature.
    if (s.rows++ == 0) s.first = temperature;
    s.last = temperature;
  });
  return s;
}

}  // namespace vaptab_test
