// SPDX-License-Identifier: MIT
#include "dialogue/console.h"

namespace vaptab {

console::console(platform& p, write_failure_sink& failures)
    : platform_(&p),
      out_("CON", &p.screen(), failures, true),
      reading_(p.interactive() ? &out_.state : &separate_reading_) {}

// Reads more input into the buffer; false at the end of input or on an error.
bool console::fill() {
  if (at_end_) return false;
  begin_ = 0;
  end_ = 0;
  int error = 0;
  const long n = platform_->keyboard().read(buffer_, sizeof buffer_, &error);
  if (n > 0) {
    end_ = static_cast<std::size_t>(n);
    return true;
  }
  read_errno_ = n < 0 ? error : 0;
  // On a terminal an end of input is one keypress: the next read waits again.
  if (!platform_->keyboard_is_terminal()) at_end_ = true;
  return false;
}

console::line console::next_line(std::size_t limit) {
  line result;
  bool any = false;
  bool too_long = false;
  bool line_end = false;  // ended by LF, or by the end of all input
  for (;;) {
    // A terminal delivers a line per read; a read that stopped without its
    // line end is Ctrl-D typed after some characters, which ends the line.
    if (begin_ == end_ && any && platform_->keyboard_is_terminal() && end_ > 0 && buffer_[end_ - 1] != '\n') break;
    if (begin_ == end_ && !fill()) {
      if (!any) {
        result.failure = read_errno_ != 0 ? read_failure::read_error : read_failure::end_of_input;
        result.error = read_errno_;
        read_errno_ = 0;
        return result;
      }
      line_end = true;  // a last line without its LF
      break;
    }
    any = true;
    const char c = buffer_[begin_++];
    if (c == '\n') {
      line_end = true;
      break;
    }
    ++result.length;
    if (result.text.size() < limit) {
      result.text.push_back(c);
    } else {
      too_long = true;  // the rest of the line is discarded
    }
  }
  // A line end written as CR LF is one line end, and so is a CR that the
  // input ends with (a DOS file's last line). A CR anywhere else is a byte
  // of the line like any other.
  if (line_end && !too_long && !result.text.empty() && result.text.back() == '\r') {
    result.text.pop_back();
    --result.length;
  }
  if (too_long) result.failure = read_failure::line_too_long;
  return result;
}

template <class T, class Convert>
keyboard_answer<T> console::read_field(Convert convert) {
  keyboard_answer<T> answer;
  // After a prompt the answer is typed on the prompt's line.
  if (reading_->open_line && !reading_->held_line) out_.write_raw("\r\n");
  reading_->held_line = false;

  line l = next_line(line_buffer);
  if (l.failure == read_failure::none && l.text.size() >= line_buffer) l.failure = read_failure::line_too_long;
  if (l.failure == read_failure::none && !l.text.empty() && l.text.back() == '\x1a') {
    l.failure = read_failure::end_of_file_mark;
  }
  if (l.failure != read_failure::none) {
    answer.failure = l.failure;
    answer.error = l.error;
    answer.final = (l.failure == read_failure::end_of_input || l.failure == read_failure::read_error) && at_end_;
    return answer;
  }
  const auto v = convert(l.text);
  if (!v.ok()) {
    answer.failure = read_failure::field;
    answer.field = v.error;
    return answer;
  }
  answer.value = v.value;
  reading_->open_line = false;  // the user's line end has been echoed
  return answer;
}

keyboard_answer<std::int32_t> console::read_integer(int width) {
  return read_field<std::int32_t>([width](std::string_view s) { return read_integer_field(s, width); });
}

keyboard_answer<float> console::read_real(int width) {
  return read_field<float>([width](std::string_view s) { return read_real_field(s, width); });
}

console::pause_line_read console::read_pause_line() {
  line l = next_line(pause_command_limit);
  return {std::move(l.text), l.length};
}

void console::give_back_read_ahead() {
  if (platform_->keyboard().give_back(end_ - begin_)) begin_ = end_ = 0;
}

}  // namespace vaptab
