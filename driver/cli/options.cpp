// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <getopt.h>
#include <steam/saturation.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "chart/chart.h"
#include "cli/pressure_list.h"
#include "records/keyboard_field.h"
#include "table/table.h"

namespace vaptab {

const std::string_view usage_text =
    "Usage: vaptab [--encoding sjis|utf-8]\n"
    "       vaptab --step S --max T [--printer | --raw | --csv | --pdf FILE |\n"
    "              --chart FILE] [--paper a4|letter] [--encoding sjis|utf-8]\n"
    "       vaptab --pressures LIST [--printer | --raw | --csv | --pdf FILE |\n"
    "              --chart FILE] [--paper a4|letter] [--encoding sjis|utf-8]\n"
    "\n"
    "The table of saturated water and steam (IFC-67): saturation pressure in MPa and\n"
    "kgf/m2 absolute, specific volumes of the liquid and the vapour, vapour density.\n"
    "Without --step and --max, or --pressures, the program asks for the step, the\n"
    "maximum temperature and the output.\n"
    "\n"
    "  --step S        temperature step in deg C: 0.01, 0.1, 1 or 10\n"
    "  --max T         maximum temperature in deg C, above 0\n"
    "  --pressures LIST\n"
    "                  the table by pressure: for each pressure in MPa, the\n"
    "                  saturation temperature and the table's row there; LIST is\n"
    "                  P,P,... or START:STEP:END in plain decimals (0.1:0.1:22,\n"
    "                  steps taken exactly), at most 100000 pressures, each on the\n"
    "                  saturation line: 0.00061124447 to 22.12 MPa\n"
    "  --printer       send the table to the printer (VAPTAB_PRINTER) instead of\n"
    "                  standard output\n"
    "  --raw           write on standard output what the printer receives: Shift-JIS,\n"
    "                  CR LF line ends and form feeds; without it, standard output\n"
    "                  gets the table as text (LF line ends, the header once)\n"
    "  --csv           write the rows as CSV on standard output\n"
    "  --pdf FILE      write the printer's pages as a PDF file\n"
    "  --chart FILE    draw pressure and specific volumes against temperature (by\n"
    "                  pressure: temperature and volumes against pressure);\n"
    "                  SVG, PNG or PDF by the file's extension\n"
    "  --paper P       the paper of printed pages (--printer, --pdf), a4 or letter;\n"
    "                  default: the locale's (LC_PAPER)\n"
    "  --encoding E    character set of the Japanese text: sjis (Shift-JIS) or utf-8;\n"
    "                  default: on standard output utf-8 when the locale is UTF-8,\n"
    "                  or C or POSIX or unset on a terminal, otherwise sjis;\n"
    "                  on the printer and with --raw sjis\n"
    "  -h, --help      show this help and exit\n"
    "  -V, --version   show the version and exit\n"
    "\n"
    "Range: the saturation pressure holds up to the critical point, 374.15 deg C.\n"
    "The volumes come from the equations for compressed water and for steam, which\n"
    "the formulation applies at saturation up to 350 deg C; above that they are\n"
    "extrapolations: v1 peaks at 364.64 deg C and then falls; v2 rises with\n"
    "temperature at 2,077 of the 37,400 steps of 0.01 deg C from 317.94 deg C, by\n"
    "up to 3 % per 0.01 deg C near 374 deg C; at 374.15 deg C v1 and v2 do not\n"
    "meet. The single-precision intermediates show in v2's last digits, most near\n"
    "the critical point.\n"
    "\n"
    "Exit status: 0 done (also a table, CSV or chart of no rows); 1 a device write\n"
    "failed, a math-function error, or the input ended; 2 a bad command line;\n"
    "128+n a floating-point fault n.\n";

const std::string_view usage_hint = "Try 'vaptab --help' for more information.\n";
const std::string_view version_text = "vaptab 1.0.0 (table of saturated water and steam, Ver.1.00 of 94-12-18)\n";

namespace {

bool chart_file_type_known(std::string_view path) {
  chart::chart_format ignored{};
  return chart::format_of(std::string(path), ignored);
}

}  // namespace

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + string.
std::string quoted_value(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '\'';
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      q += "\\t";
    } else if (c == '\n') {
      q += "\\n";
    } else if (c == '\r') {
      q += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      constexpr std::string_view hex = "0123456789abcdef";
      q += "\\x";
      q += hex[byte >> 4];
      q += hex[byte & 0xf];
    } else {
      q += c;
    }
  }
  q += '\'';
  return q;
}

namespace {

std::string quoted(std::string_view s) { return quoted_value(s); }

// The fewest digits that read back as the single, without an exponent.
std::string shortest(float v) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
  return std::string(text, r.ptr);
}

// A keyboard field forgives what a typed answer may carry: blanks and tabs
// are dropped, a comma or a line end ends the field, columns beyond its width
// are not read. An option value has no such excuse, so it must be all field:
// "1,5" is not 1 and "1 0" is not 10.
bool all_field(std::string_view value, std::size_t width) {
  return value.size() <= width && value.find_first_of(" \t,\r\n") == std::string_view::npos;
}

// The options and how they go together, one line each: what an option needs
// (at least one of the options named must be given too) and what it
// excludes (none of them may be), each with the message that a command line
// breaking it gets. The relations are checked option by option in this
// order, needs before excludes, and the first one broken is the message.
enum option_id : int {
  opt_step = 256, opt_max, opt_printer, opt_csv, opt_encoding, opt_help, opt_version, opt_pdf, opt_chart, opt_paper,
  opt_pressures, opt_raw
};

using option_set = unsigned;
constexpr option_set bit(option_id id) { return option_set{1} << (id - opt_step); }

// A table without the dialogue: by temperature (--step, whose own line needs
// --max) or by pressure.
constexpr option_set a_table = bit(opt_step) | bit(opt_pressures);
constexpr option_set destinations = bit(opt_printer) | bit(opt_raw) | bit(opt_csv) | bit(opt_pdf) | bit(opt_chart);
constexpr option_set pages = bit(opt_printer) | bit(opt_pdf);
constexpr const char* one_destination = "only one of --printer, --raw, --csv, --pdf and --chart can be given";

struct relation {
  option_set others = 0;  // none: no relation
  const char* message = nullptr;
};

struct option_entry {
  option_id id;
  const char* name;
  int has_arg;
  std::array<relation, 2> needs;     // each: at least one of `others`
  std::array<relation, 2> excludes;  // each: none of `others`
};

constexpr std::array<option_entry, 12> option_table{{
    {opt_pressures, "pressures", required_argument, {},
     {{{bit(opt_step) | bit(opt_max), "--pressures makes a table of its own: it cannot be combined with --step and --max"}}}},
    {opt_step, "step", required_argument, {{{bit(opt_max), "--step needs --max"}}}, {}},
    {opt_max, "max", required_argument, {{{bit(opt_step), "--max needs --step"}}}, {}},
    {opt_printer, "printer", no_argument, {{{a_table, "--printer needs --step and --max, or --pressures"}}},
     {{{bit(opt_csv), "--printer and --csv cannot be combined: CSV goes to standard output"},
       {destinations & ~bit(opt_printer), one_destination}}}},
    {opt_raw, "raw", no_argument, {{{a_table, "--raw needs --step and --max, or --pressures"}}},
     {{{destinations & ~bit(opt_raw), one_destination}}}},
    {opt_csv, "csv", no_argument, {{{a_table, "--csv needs --step and --max, or --pressures"}}},
     {{{destinations & ~bit(opt_csv), one_destination}}}},
    {opt_pdf, "pdf", required_argument, {{{a_table, "--pdf needs --step and --max, or --pressures"}}},
     {{{destinations & ~bit(opt_pdf), one_destination}}}},
    {opt_chart, "chart", required_argument, {{{a_table, "--chart needs --step and --max, or --pressures"}}},
     {{{destinations & ~bit(opt_chart), one_destination}}}},
    {opt_paper, "paper", required_argument,
     {{{a_table, "--paper needs --step and --max, or --pressures"},
       {pages, "--paper needs --printer or --pdf: only printed pages have paper"}}},
     {}},
    {opt_encoding, "encoding", required_argument, {}, {}},
    {opt_help, "help", no_argument, {}, {}},
    {opt_version, "version", no_argument, {}, {}},
}};

const option_entry& entry_of(int id) {
  for (const option_entry& e : option_table) {
    if (e.id == id) return e;
  }
  throw std::logic_error("entry_of: an option outside the table");
}

// The first relation that the given options break, or nullptr.
const char* broken_relation(option_set given) {
  for (const option_entry& e : option_table) {
    if ((given & bit(e.id)) == 0) continue;
    for (const relation& r : e.needs) {
      if (r.others != 0 && (given & r.others) == 0) return r.message;
    }
    for (const relation& r : e.excludes) {
      if ((given & r.others) != 0) return r.message;
    }
  }
  return nullptr;
}

}  // namespace

parsed_options parse_options(int argc, char* const* argv) {
  static const std::array<::option, option_table.size() + 1> long_options = [] {
    std::array<::option, option_table.size() + 1> l{};
    for (std::size_t k = 0; k < option_table.size(); ++k) {
      l[k] = {option_table[k].name, option_table[k].has_arg, nullptr, option_table[k].id};
    }
    return l;
  }();
  parsed_options result;
  options& o = result.value;
  option_set given = 0;

  // getopt_long keeps its place in globals: start afresh every time.
  optind = 0;
  opterr = 0;
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  for (;;) {
    // A long option is a word of its own: the one getopt is about to read.
    const std::size_t word = static_cast<std::size_t>(optind == 0 ? 1 : optind);
    const int c = ::getopt_long(argc, args.data(), "+:hV", long_options.data(), nullptr);
    if (c == -1) break;
    // getopt takes any unambiguous beginning of a long name for the name;
    // a script that relies on one breaks when a new option shares it.
    const int id = c == ':' || c == '?' ? optopt : c;
    if (id >= opt_step && word < static_cast<std::size_t>(argc)) {
      const std::string_view written = std::string_view(args[word]).substr(0, std::string_view(args[word]).find('='));
      const std::string full = std::string("--") + entry_of(id).name;
      if (written != full) {
        result.error = "option " + quoted(written) + " must be written in full, as " + quoted(full);
        return result;
      }
    }
    if (id >= opt_step) given |= bit(static_cast<option_id>(id));
    const std::string_view value = optarg != nullptr ? std::string_view(optarg) : std::string_view{};
    switch (c) {
      case opt_step: {
        // The step is read as a real answer, at any length, and must be one
        // of the menu's four.
        const auto v = read_real_field(value, static_cast<int>(value.size()));
        const bool read = v.ok() && all_field(value, value.size());
        bool found = false;
        for (int k = 1; k <= 4 && read; ++k) {
          if (v.value == pitch_of_choice(k)) {
            o.pitch = v.value;
            found = true;
          }
        }
        if (value.empty() || !found) {
          result.error = "--step must be 0.01, 0.1, 1 or 10, not " + quoted(value);
          return result;
        }
        break;
      }
      case opt_max: {
        // The same ten-column conversion as the dialogue's answer, so the
        // same text gives the same table; but all of the text must be used.
        constexpr int width = 10;
        const auto v = read_real_field(value, width);
        if (value.size() > static_cast<std::size_t>(width)) {
          result.error = "--max takes at most " + std::to_string(width) + " characters, and " + quoted(value) +
                         " has " + std::to_string(value.size());
          return result;
        }
        if (value.empty() || !all_field(value, width) || !v.ok() || !(v.value > 0.0f)) {
          result.error = "--max must be a temperature above 0, not " + quoted(value);
          return result;
        }
        o.tmax = v.value;
        break;
      }
      case opt_pressures: {
        std::string error;
        if (!read_pressure_list(value, o.pressures, error)) {
          result.error = "--pressures " + error;
          return result;
        }
        // Only the saturation line has a saturation temperature.
        const steam::saturation_pressure_range line = steam::saturation_temperature_domain();
        for (const given_pressure& p : o.pressures) {
          if (!(p.MPA >= line.lowest && p.MPA <= line.highest)) {
            result.error = "--pressures must lie on the saturation line, from " + shortest(line.lowest) + " to " +
                           shortest(line.highest) + " MPa (0.01 to 374.15 deg C), not " + quoted(p.text);
            return result;
          }
        }
        break;
      }
      case opt_printer:
        o.printer = true;
        break;
      case opt_csv:
        o.csv = true;
        break;
      case opt_raw:
        o.raw = true;
        break;
      case opt_pdf:
      case opt_chart:
        if (value.empty()) {
          result.error = std::string(c == opt_pdf ? "--pdf" : "--chart") + " needs a file name";
          return result;
        }
        (c == opt_pdf ? o.pdf : o.chart) = std::string(value);
        if (c == opt_chart && !chart_file_type_known(value)) {
          result.error = "--chart needs a file ending in .svg, .png or .pdf, not " + quoted(value);
          return result;
        }
        break;
      case opt_paper:
        if (value != "a4" && value != "letter") {
          result.error = "--paper must be a4 or letter, not " + quoted(value);
          return result;
        }
        o.paper = std::string(value);
        break;
      case opt_encoding:
        if (value == "sjis" || value == "shift_jis" || value == "shift-jis") {
          o.encoding = text_encoding::shift_jis;
        } else if (value == "utf-8" || value == "utf8") {
          o.encoding = text_encoding::utf8;
        } else {
          result.error = "--encoding must be sjis or utf-8, not " + quoted(value);
          return result;
        }
        break;
      case opt_help:
      case 'h':
        o.help = true;
        break;
      case opt_version:
      case 'V':
        o.version = true;
        break;
      case ':':
        result.error = "option " + quoted(args[static_cast<std::size_t>(optind - 1)]) + " needs a value";
        return result;
      default:
        if (optopt >= opt_step) {
          // --csv=x: getopt says no more than that the option has no value.
          result.error = "option '--" + std::string(entry_of(optopt).name) + "' takes no value, not " + quoted(args[word]);
        } else if (optopt > 0) {
          // A short option may stand in a cluster such as -hx: name it alone.
          result.error = "unknown option " + quoted(std::string{'-', static_cast<char>(optopt)});
        } else {
          result.error = "unknown option " + quoted(args[static_cast<std::size_t>(optind - 1)]);
        }
        return result;
    }
  }
  if (optind < argc) {
    result.error = "unexpected argument " + quoted(args[static_cast<std::size_t>(optind)]);
    return result;
  }
  if (o.help || o.version) return result;
  if (const char* broken = broken_relation(given)) {
    result.error = broken;
    return result;
  }
  o.table = (given & a_table) != 0;
  return result;
}

}  // namespace vaptab
