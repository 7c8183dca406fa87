// SPDX-License-Identifier: MIT
// The console: channel 0 on the screen, and the keyboard lines that answers
// are read from.
//
// When standard input and standard output are both terminals, reading and
// writing share one line state: the user's echoed line end has moved the
// cursor, so a read that ends with a value closes the screen's line. When
// either is redirected, the reading state is separate and a read leaves the
// screen's state as the last record set it.
#pragma once

#include <cstdint>
#include <string>

#include "records/keyboard_field.h"
#include "platform/platform.h"
#include "records/records.h"

namespace vaptab {

enum class read_failure : std::uint8_t {
  none,
  field,           // the field did not convert (see field_error)
  end_of_input,    // no line at all
  read_error,      // the device refused the read
  end_of_file_mark,  // the line ends with the byte 1A
  line_too_long,   // the line filled the 132-byte buffer without its line end
};

template <class T>
struct keyboard_answer {
  T value{};
  read_failure failure = read_failure::none;
  field_error field = field_error::none;
  int error = 0;       // errno of a read_error
  bool final = false;  // input that has ended for good: every further read fails at once
  constexpr bool ok() const noexcept { return failure == read_failure::none; }
};

class console {
 public:
  console(platform& p, write_failure_sink& failures);
  // reading_ may point at out_'s own state: a copy would share the original's.
  console(const console&) = delete;
  console& operator=(const console&) = delete;

  channel& out() noexcept { return out_; }

  keyboard_answer<std::int32_t> read_integer(int width);
  keyboard_answer<float> read_real(int width);
  // The line typed at the pause, without its line end: its bytes up to
  // pause_command_limit, and the length of the whole line.
  struct pause_line_read {
    std::string text;
    std::size_t length = 0;
  };
  pause_line_read read_pause_line();
  // Hands back what was read ahead of the current line, where the keyboard
  // allows it, before another process reads the same input.
  void give_back_read_ahead();

  static constexpr std::size_t line_buffer = 132;
  static constexpr std::size_t pause_line = 128;
  // Far above what a system passes as one argument (131,071 bytes on Linux):
  // a line beyond it cannot be run anyway, and is not held.
  static constexpr std::size_t pause_command_limit = std::size_t{1} << 20;

 private:
  struct line {
    std::string text;
    read_failure failure = read_failure::none;
    int error = 0;
    std::size_t length = 0;  // of the whole line, without its line end
  };
  line next_line(std::size_t limit);
  bool fill();
  template <class T, class Convert>
  keyboard_answer<T> read_field(Convert convert);

  platform* platform_;
  channel out_;
  line_state separate_reading_;
  line_state* reading_;
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  int read_errno_ = 0;
};

}  // namespace vaptab
