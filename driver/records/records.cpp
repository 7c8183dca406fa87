// SPDX-License-Identifier: MIT
#include "records/records.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "records/fixed_field.h"

namespace vaptab {
namespace {

constexpr std::string_view crlf = "\r\n";
constexpr std::size_t free_form_line = 79;  // bytes after the leading blank

// What a carriage-control byte sends ahead of its record.
std::string_view carriage_control(char c, bool open_line) {
  switch (c) {
    case ' ':
      return open_line ? crlf : std::string_view{};
    case '0':
      return open_line ? std::string_view{"\r\n\r\n"} : crlf;
    case '1':
      return "\r\n\f\b \r";
    case '+':
      return "\r";
    default:
      return open_line ? crlf : std::string_view{};
  }
}

}  // namespace

void channel::send(std::string_view bytes) {
  if (device_ == nullptr || bytes.empty()) return;
  if (const int e = device_->write(bytes); e != 0) failures_->device_write_failed(name_, e, *device_);
}

void channel::write_record(std::string_view record, bool prompt) {
  if (record.empty()) record = " ";
  buffer_.clear();
  if (state.held_line) {
    buffer_.append(record);  // continues the prompt's line, first byte as text
  } else {
    buffer_.append(carriage_control(record.front(), state.open_line));
    buffer_.append(record.substr(1));
  }
  send(buffer_);
  state.open_line = true;
  state.held_line = prompt;
}

void channel::write_free_form(std::initializer_list<std::string_view> items) {
  std::string& record = free_form_;
  record.assign(1, ' ');
  for (std::string_view item : items) {
    while (record.size() - 1 + item.size() > free_form_line) {
      const std::size_t room = free_form_line - (record.size() - 1);
      record.append(item.data(), room);
      item.remove_prefix(room);
      write_record(record);
      record.assign(1, ' ');
    }
    record.append(item.data(), item.size());
  }
  write_record(record);
}

void channel::write_raw(std::string_view bytes) { send(bytes); }

void channel::end_line(bool clear) {
  if (state.open_line) send(crlf);
  if (clear) state.open_line = false;
}

void channel::close() {
  end_line(true);
  state.held_line = false;
  if (!console_) device_ = nullptr;
}

formatted_record format_record(std::string& record, std::span<const layout_element> layout,
                               std::span<const float> values) {
  record.clear();
  formatted_record f;
  std::size_t kept = 0;  // length up to the last element that is not blanks
  for (const layout_element& e : layout) {
    ++f.elements;
    switch (e.what) {
      case layout_element::kind::literal:
        record.append(e.text);
        kept = record.size();
        break;
      case layout_element::kind::blanks:
        record.append(static_cast<std::size_t>(e.width), ' ');
        break;
      case layout_element::kind::real_field: {
        // A field without its value would print as 0 and look like a result.
        if (f.values == values.size()) throw std::logic_error("format_record: a real field without its value");
        const float v = values[f.values++];
        const std::size_t at = record.size();
        record.resize(at + static_cast<std::size_t>(e.width));
        render_fixed(v, e.decimals, std::span<char>(record.data() + at, static_cast<std::size_t>(e.width)));
        kept = record.size();
        break;
      }
      case layout_element::kind::record_break:
        f.broken = true;
        record.resize(kept);
        return f;
      case layout_element::kind::hold:
        f.prompt = true;
        break;
    }
  }
  record.resize(kept);
  return f;
}

void write_formatted(channel& to, std::span<const layout_element> layout, std::span<const float> values) {
  // A field without its value would print as 0 and look like a result; a
  // value without its field would vanish. Either is a slip in the caller, so
  // it stops the program before anything of the record is written.
  const auto fields = static_cast<std::size_t>(std::count_if(
      layout.begin(), layout.end(), [](const layout_element& e) { return e.what == layout_element::kind::real_field; }));
  if (fields != values.size()) {
    throw std::logic_error("write_formatted: a layout of " + std::to_string(fields) + " real fields given " +
                           std::to_string(values.size()) + " values");
  }
  // One buffer for every formatted record of the run: a table row costs no
  // allocation.
  static thread_local std::string record;
  for (;;) {
    const formatted_record f = format_record(record, layout, values);
    to.write_record(record, f.prompt);
    if (!f.broken) return;
    layout = layout.subspan(f.elements);
    values = values.subspan(f.values);
  }
}

}  // namespace vaptab
