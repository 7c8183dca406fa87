#include "cli/options.h"

#include <getopt.h>

#include <array>
#include <vector>

#include "chart/chart.h"
#include "records/keyboard_field.h"
#include "table/table.h"

namespace vaptab {

const std::string_view usage_text =
    "Usage: vaptab [--encoding sjis|utf-8]\n"
    "       vaptab --step S --max T [--printer | --raw | --csv | --pdf FILE |\n"
    "              --chart FILE] [--paper a4|letter] [--encoding sjis|utf-8]\n"
    "\n"
    "The table of saturated water and steam (IFC-67): saturation pressure in MPa and\n"
    "kgf/m2 absolute, specific volumes of the liquid and the vapour, vapour density.\n"
    "Without --step and --max the program asks for the step, the maximum temperature\n"
    "and the output, as it always has.\n"
    "\n"
    "  --step S        temperature step in deg C: 0.01, 0.1, 1 or 10\n"
    "  --max T         maximum temperature in deg C, above 0\n"
    "  --printer       send the table to the printer (VAPTAB_PRINTER) instead of\n"
    "                  standard output\n"
    "  --raw           write on standard output what the printer receives: Shift-JIS,\n"
    "                  CR LF line ends and form feeds; without it, standard output\n"
    "                  gets the table as text (LF line ends, the header once)\n"
    "  --csv           write the rows as CSV on standard output\n"
    "  --pdf FILE      write the printer's pages as a PDF file\n"
    "  --chart FILE    draw pressure and specific volumes against temperature;\n"
    "                  SVG, PNG or PDF by the file's extension\n"
    "  --paper P       the PDF's paper, a4 or letter; default: the locale's (LC_PAPER)\n"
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

enum option_id : int {
  opt_step = 256, opt_max, opt_printer, opt_csv, opt_encoding, opt_help, opt_version, opt_pdf, opt_chart, opt_paper,
  opt_raw
};

// The value between quotes, its control characters written as escapes so
// that the message stays one line. Built by appending: GCC 12 warns falsely
// (-Wrestrict) on "'" + string.
std::string quoted(std::string_view s) {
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

// A keyboard field forgives what a typed answer may carry: blanks and tabs
// are dropped, a comma or a line end ends the field, columns beyond its width
// are not read. An option value has no such excuse, so it must be all field:
// "1,5" is not 1 and "1 0" is not 10.
bool all_field(std::string_view value, std::size_t width) {
  return value.size() <= width && value.find_first_of(" \t,\r\n") == std::string_view::npos;
}

}  // namespace

parsed_options parse_options(int argc, char* const* argv) {
  static const std::array<::option, 12> long_options{{
      {"step", required_argument, nullptr, opt_step},
      {"max", required_argument, nullptr, opt_max},
      {"printer", no_argument, nullptr, opt_printer},
      {"csv", no_argument, nullptr, opt_csv},
      {"raw", no_argument, nullptr, opt_raw},
      {"encoding", required_argument, nullptr, opt_encoding},
      {"pdf", required_argument, nullptr, opt_pdf},
      {"chart", required_argument, nullptr, opt_chart},
      {"paper", required_argument, nullptr, opt_paper},
      {"help", no_argument, nullptr, opt_help},
      {"version", no_argument, nullptr, opt_version},
      {nullptr, 0, nullptr, 0},
  }};
  parsed_options result;
  options& o = result.value;
  bool have_step = false;
  bool have_max = false;

  // getopt_long keeps its place in globals: start afresh every time.
  optind = 0;
  opterr = 0;
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  for (;;) {
    const int c = ::getopt_long(argc, args.data(), "+:hV", long_options.data(), nullptr);
    if (c == -1) break;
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
        have_step = true;
        break;
      }
      case opt_max: {
        // The same ten-column conversion as the dialogue's answer, so the
        // same text gives the same table; but all of the text must be used.
        constexpr int width = 10;
        const auto v = read_real_field(value, width);
        if (value.empty() || !all_field(value, width) || !v.ok() || !(v.value > 0.0f)) {
          result.error = "--max must be a temperature above 0, not " + quoted(value);
          return result;
        }
        o.tmax = v.value;
        have_max = true;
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
          result.error = "option " + quoted(args[static_cast<std::size_t>(optind - 1)]) + " needs a value";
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
  if (have_step != have_max) {
    result.error = have_step ? "--step needs --max" : "--max needs --step";
    return result;
  }
  o.table = have_step;
  if ((o.printer || o.csv || o.raw) && !o.table) {
    result.error = std::string(o.printer ? "--printer" : o.csv ? "--csv" : "--raw") + " needs --step and --max";
    return result;
  }
  if ((!o.pdf.empty() || !o.chart.empty() || !o.paper.empty()) && !o.table) {
    result.error = std::string(!o.pdf.empty() ? "--pdf" : !o.chart.empty() ? "--chart" : "--paper") +
                   " needs --step and --max";
    return result;
  }
  if (o.printer && o.csv) {
    result.error = "--printer and --csv cannot be combined: CSV goes to standard output";
    return result;
  }
  // One table, one destination.
  if (int{o.printer} + int{o.raw} + int{o.csv} + int{!o.pdf.empty()} + int{!o.chart.empty()} > 1) {
    result.error = "only one of --printer, --raw, --csv, --pdf and --chart can be given";
    return result;
  }
  return result;
}

}  // namespace vaptab
