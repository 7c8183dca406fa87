// SPDX-License-Identifier: MIT
// Stand-ins for the operating system, for tests of the record layer, the
// reports and the dialogue inside the test process.
#pragma once

#include "platform/platform.h"
#include "records/records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vaptab_test {

// Keeps every write separately, so that a test sees how a record reached the
// device. From write number `fail_from` on (0 = the first) every write fails
// with `error` and transfers nothing.
class recording_device final : public vaptab::output_device {
 public:
  int write(std::string_view bytes) override {
    if (error != 0 && writes.size() + failed >= fail_from) {
      ++failed;
      return error;
    }
    writes.emplace_back(bytes);
    return 0;
  }
  int close() override {
    ++closes;
    return close_error;
  }
  std::string bytes() const {
    std::string all;
    for (const auto& w : writes) all += w;
    return all;
  }

  std::vector<std::string> writes;
  int error = 0;
  std::size_t fail_from = 0;
  int close_error = 0;
  int failed = 0;
  int closes = 0;
};

// A device owned by the program that forwards to one the test keeps.
class forwarding_device final : public vaptab::output_device {
 public:
  explicit forwarding_device(recording_device& to) : to_(&to) {}
  int write(std::string_view bytes) override { return to_->write(bytes); }
  int close() override { return to_->close(); }

 private:
  recording_device* to_;
};

struct write_failed {
  std::string channel;
  int error;
};

// Throws instead of ending the program.
class throwing_sink final : public vaptab::write_failure_sink {
 public:
  [[noreturn]] void device_write_failed(std::string_view channel, int error, const vaptab::output_device&) override {
    throw write_failed{std::string(channel), error};
  }
};

// Standard input from bytes, given out a few at a time as a pipe would.
class bytes_keyboard final : public vaptab::input_device {
 public:
  explicit bytes_keyboard(std::string bytes) : bytes_(std::move(bytes)) {}
  long read(char* buffer, std::size_t size, int*) override {
    const std::size_t n = std::min({size, bytes_.size() - at_, std::size_t{7}});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

struct terminated {
  int status;
};

// Redirected standard streams (not terminals), a printer the test watches,
// and an end that throws.
class fake_platform final : public vaptab::platform {
 public:
  explicit fake_platform(std::string input) : keyboard_(std::move(input)) {}
  vaptab::output_device& screen() override { return screen_device; }
  vaptab::output_device& error_stream() override { return error_device; }
  vaptab::input_device& keyboard() override { return keyboard_; }
  bool interactive() override { return false; }
  bool keyboard_is_terminal() override { return false; }
  std::unique_ptr<vaptab::output_device> open_printer() override {
    ++printers_opened;
    return std::make_unique<forwarding_device>(printer_device);
  }
  void run_command(std::string_view command) override { commands.emplace_back(command); }
  [[noreturn]] void terminate(int status) override { throw terminated{status}; }

  recording_device screen_device;
  recording_device error_device;
  recording_device printer_device;
  std::vector<std::string> commands;
  int printers_opened = 0;

 private:
  bytes_keyboard keyboard_;
};

}  // namespace vaptab_test
