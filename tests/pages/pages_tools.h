// SPDX-License-Identifier: MIT
// What the tests of printed pages share: the table's own printer stream, and
// the PDF tools (poppler-utils) run on a file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "pages/line_printer.h"
#include "records/records.h"
#include "run_program.h"

// In CI every test must run: there, what stops one is a failure.
#define SKIP_OR_FAIL(why)                              \
  do {                                                 \
    if (std::getenv("CI") != nullptr) FAIL() << (why); \
    GTEST_SKIP() << (why);                             \
  } while (0)

// Drawing needs the drawing library and the pages' font; without either, a
// test of drawn pages has nothing to look at. A macro, so that the skip ends
// the test that uses it and not a helper.
#define SKIP_WITHOUT_DRAWING()                                                                 \
  do {                                                                                         \
    if (!vaptab::drawing::available()) GTEST_SKIP() << "built without Cairo and HarfBuzz";     \
    if (const std::string p = vaptab::drawing::font_problem(); !p.empty()) GTEST_SKIP() << p;  \
  } while (false)
#include "table/table.h"

namespace pages_test {

class string_device final : public vaptab::output_device {
 public:
  int write(std::string_view bytes) override {
    bytes_.append(bytes);
    return 0;
  }
  std::string bytes_;
};

class no_failures final : public vaptab::write_failure_sink {
 public:
  [[noreturn]] void device_write_failed(std::string_view, int, const vaptab::output_device&) override { std::abort(); }
};

// The bytes that the printer channel receives for a table.
inline std::string table_stream(float pitch, float tmax) {
  string_device device;
  no_failures failures;
  vaptab::channel prn("PRN", &device, failures);
  vaptab::write_table(prn, pitch, vaptab::row_count(tmax, pitch));
  prn.close();
  return device.bytes_;
}

// A program found on the search path, or "" when there is none.
inline std::string find_tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  for (const char* dir : {"/usr/sbin", "/sbin"}) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

// The standard output of a tool that must succeed.
inline std::string tool_output(const std::string& tool, std::vector<std::string> args) {
  vaptab_test::program_run run;
  run.arguments = std::move(args);
  run.timeout = std::chrono::seconds(60);
  const auto r = vaptab_test::run_program(find_tool(tool), run);
  EXPECT_TRUE(r.exited && r.status == 0) << tool << ": " << vaptab_test::describe_end(r) << "\n" << r.err;
  return r.out;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline int pdf_page_count(const std::string& pdf) {
  std::smatch m;
  const std::string info = tool_output("pdfinfo", {pdf});
  return std::regex_search(info, m, std::regex("\nPages: +([0-9]+)")) ? std::stoi(m[1]) : -1;
}

// Blanks as the text tools see them: a run of blanks is one, none at either
// end of a line, no empty lines at the top or the bottom of a page.
inline std::vector<std::string> words_of_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string s;
    std::stringstream words(line);
    for (std::string w; words >> w;) s += (s.empty() ? "" : " ") + w;
    out.push_back(s);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  std::size_t first = 0;
  while (first < out.size() && out[first].empty()) ++first;
  return {out.begin() + static_cast<std::ptrdiff_t>(first), out.end()};
}

// The columns a character takes on the line printer: one for ASCII and the
// half-width forms, two for the rest (the double-byte characters).
inline int columns_of(char32_t c) { return (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2; }

inline std::vector<std::pair<std::string, char32_t>> utf8_characters(const std::string& s) {
  std::vector<std::pair<std::string, char32_t>> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.emplace_back(s.substr(i, n), c);
    i += n;
  }
  return out;
}

}  // namespace pages_test
