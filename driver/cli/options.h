// SPDX-License-Identifier: MIT
// The command line. Without arguments the program is the interactive
// dialogue; with --step and --max, or with --pressures, it writes one table
// without asking.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "table/rows.h"

namespace vaptab {

struct options {
  bool help = false;
  bool version = false;
  bool table = false;    // --step and --max, or --pressures, given
  float pitch = 0.0f;    // one of the four steps, as the dialogue's singles
  float tmax = 0.0f;     // read as the dialogue reads a maximum temperature
  std::vector<given_pressure> pressures;  // --pressures: the table by pressure, in the list's order
  bool printer = false;  // the table to the printer destination
  bool csv = false;      // CSV on standard output
  bool raw = false;      // --raw: the printer's bytes on standard output, not text
  std::string pdf;       // --pdf: the printer's pages as a PDF in this file
  std::string chart;     // --chart: the chart of the rows in this file
  std::string paper;     // --paper: "a4" or "letter" for the PDF; empty: the locale's
  text_encoding encoding = text_encoding::automatic;
};

struct parsed_options {
  options value;
  std::string error;  // empty when the command line is good
};

parsed_options parse_options(int argc, char* const* argv);

// A value between quotes for a message: its control characters written as
// escapes, so that the message stays one line.
std::string quoted_value(std::string_view s);

extern const std::string_view usage_text;
extern const std::string_view usage_hint;
extern const std::string_view version_text;

}  // namespace vaptab
