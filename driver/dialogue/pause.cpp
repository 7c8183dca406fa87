// SPDX-License-Identifier: MIT
#include "dialogue/pause.h"

#include <string>
#include <string_view>

#include "platform/command_runner.h"
#include "texts/texts.h"

namespace vaptab {
namespace {

std::string_view without_trailing_blanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

void pause(console& con, platform& p) {
  con.out().end_line(false);
  con.out().write_raw(texts::pause_text);
  const console::pause_line_read typed = con.read_pause_line();
  // Whether the line is a command is decided on its first 128 bytes, as the
  // pause's own read holds them: an empty line, one character or the
  // end-of-file mark only lets the run go on.
  const std::string_view first = std::string_view(typed.text).substr(0, console::pause_line);
  if (without_trailing_blanks(first).size() <= 1) return;
  // A command is run as typed, or not at all: never a part of it.
  if (typed.length > typed.text.size()) {
    (void)p.error_stream().write(command_too_long_message(typed.length));
    return;
  }
  con.give_back_read_ahead();
  p.run_command(without_trailing_blanks(typed.text));  // leading blanks are part of the command line
}

}  // namespace vaptab
