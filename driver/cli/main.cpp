// SPDX-License-Identifier: MIT
// vaptab: the table of saturated water and steam.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/batch.h"
#include "platform/encoding.h"
#include "cli/options.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "dialogue/vaptab.h"
#include "pages/page_printing_platform.h"
#include "platform/printers.h"

int main(int argc, char** argv) {
  using namespace vaptab;
  open_missing_standard_streams();
  set_signal_policy();
  const parsed_options parsed = parse_options(argc, argv);
  platform& system = system_platform();
  if (!parsed.error.empty()) {
    const std::string message = "vaptab: " + parsed.error + "\n";
    (void)system.error_stream().write(message);
    (void)system.error_stream().write(usage_hint);
    return 2;
  }
  const options& o = parsed.value;
  if (o.help || o.version) {
    const int error = system.screen().write(o.help ? usage_text : version_text);
    if (error == 0) return 0;
    // A reader that has gone wanted no more: end as a filter killed by
    // SIGPIPE would. Any other failure is the user's to hear about.
    if (error == EPIPE) return 128 + SIGPIPE;
    (void)system.error_stream().write("vaptab: standard output: " + std::string(std::strerror(error)) + "\n");
    return 1;
  }

  // Standard output is read by the user's terminal or tools, so it follows
  // the locale whether it carries the dialogue or a table; the printer keeps
  // the texts' Shift-JIS, and so does standard output when it carries
  // the printer's bytes (--raw).
  const text_encoding screen = o.encoding != text_encoding::automatic ? o.encoding
                               : o.raw                                ? text_encoding::shift_jis
                                                                      : screen_encoding(system.screen_is_terminal());
  const text_encoding printer = o.encoding != text_encoding::automatic ? o.encoding : text_encoding::shift_jis;
  pages::page_printing_platform printing(system, printer_setting());
  recoding_platform recoded(printing, screen, printer);

  if (o.table) write_table_from_options(recoded, o);
  VAPTAB(recoded);
}
