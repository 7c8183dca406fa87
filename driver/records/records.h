// SPDX-License-Identifier: MIT
// Records: lines whose first byte is a carriage-control character, and the
// channels that turn them into device bytes.
//
// A line end belongs to the record that follows it: the carriage control of
// each record decides what is sent ahead of it (blank: CR LF if the line is
// open; "0": one empty line first; "1": a new page; "+": back to the start of
// the line), and nothing is sent after it. A prompt leaves the line held, so
// that the next record continues it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vaptab {

struct line_state {
  bool open_line = false;  // something was written and its line not ended
  bool held_line = false;  // a prompt was written: the next record continues its line
};

// Told when a write to `device` (or its close) fails; it does not return.
class write_failure_sink {
 public:
  virtual ~write_failure_sink() = default;
  [[noreturn]] virtual void device_write_failed(std::string_view channel_name, int error,
                                                const output_device& device) = 0;
};

class channel {
 public:
  // The console is never disconnected: closing it only ends its line.
  channel(const char* name, output_device* device, write_failure_sink& failures, bool console = false)
      : name_(name), device_(device), failures_(&failures), console_(console) {}
  // One channel, one line state: a copy would let the device's line be ended twice.
  channel(const channel&) = delete;
  channel& operator=(const channel&) = delete;

  const char* name() const noexcept { return name_; }
  bool connected() const noexcept { return device_ != nullptr; }
  void connect(output_device* device) noexcept { device_ = device; }

  // One complete record, reaching the device in one write.
  void write_record(std::string_view record, bool prompt = false);
  // A blank, then the items one after the other; a line holds 79 bytes after
  // the blank, and the rest continues in a new record.
  void write_free_form(std::initializer_list<std::string_view> items);
  // Bytes that are not a record (the pause and stop texts).
  void write_raw(std::string_view bytes);
  // CR LF if the line is open. The line stays open unless `clear`.
  void end_line(bool clear);
  // Ends the open line and, but for the console, disconnects; the device's
  // own close may still fail.
  void close();

  line_state state;

 private:
  void send(std::string_view bytes);

  const char* name_;
  output_device* device_;
  write_failure_sink* failures_;
  bool console_;
  std::string buffer_;     // the bytes of one record as sent, reused
  std::string free_form_;  // a free-form record being assembled, reused
};

// A formatted record's layout, element by element, as the program's texts
// are written (texts.cpp).
struct layout_element {
  enum class kind : std::uint8_t { literal, blanks, real_field, record_break, hold };
  kind what;
  std::string_view text{};  // literal
  int width = 0;            // blanks, real_field
  int decimals = 0;         // real_field
};

constexpr layout_element literal(std::string_view text) { return {layout_element::kind::literal, text}; }
constexpr layout_element blanks(int n) { return {layout_element::kind::blanks, {}, n}; }
constexpr layout_element real_field(int w, int d) { return {layout_element::kind::real_field, {}, w, d}; }
constexpr layout_element record_break() { return {layout_element::kind::record_break}; }
constexpr layout_element hold_line() { return {layout_element::kind::hold}; }

// The first record of a layout as text, as write_formatted would write it,
// without writing it: into `record`, which it replaces. Rows can then be
// formatted on any thread while only the channel's own thread writes them.
struct formatted_record {
  std::size_t elements = 0;  // layout elements taken, the record break included
  std::size_t values = 0;    // values taken
  bool prompt = false;       // the record holds the line
  bool broken = false;       // it ended at a record break: another record follows
};
formatted_record format_record(std::string& record, std::span<const layout_element> layout,
                               std::span<const float> values = {});

// Writes the records of a layout with its real fields taken from values in
// order. Blanks with nothing after them in their record are not written; a
// layout that ends with a record break leaves one empty record behind it.
void write_formatted(channel& to, std::span<const layout_element> layout, std::span<const float> values = {});

}  // namespace vaptab
