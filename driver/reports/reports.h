// SPDX-License-Identifier: MIT
// The ways the program ends: the stop, the run-time error reports, and the
// end of keyboard input for good.
#pragma once

#include <steam/fault.h>

#include <string_view>

#include "platform/platform.h"
#include "records/records.h"

namespace vaptab {

class program_end final : public write_failure_sink {
 public:
  explicit program_end(platform& p) : platform_(&p) {}

  // The channels whose open lines the end of the program closes.
  void watch(channel* console, channel* printer) noexcept {
    console_ = console;
    printer_ = printer;
  }

  [[noreturn]] void stop();
  // The end without the stop's message (a table written from the command line).
  [[noreturn]] void finish();
  // A broken pipe on the screen ends the program quietly with status 141;
  // every other failure is reported, with what failed on the line after.
  // Once a report has been written, its status is the program's whatever
  // fails after it (the line ends of the end).
  [[noreturn]] void device_write_failed(std::string_view channel_name, int error,
                                        const output_device& device) override;
  // The report of a fault, at the position the fault carries.
  [[noreturn]] void arithmetic_fault(const steam::fault& f);
  // As a steam fault handler (steam::scoped_fault_handler).
  [[noreturn]] void on_fault(const steam::fault& f) { arithmetic_fault(f); }
  // Keyboard input that ended for good (or cannot be read) when it is not a
  // terminal: asking again could never be answered.
  [[noreturn]] void input_ended(int read_error);

 private:
  void report(std::string_view text, steam::position at);
  [[noreturn]] void end_program(int status);
  void reported(int status) noexcept {
    if (reported_status_ < 0) reported_status_ = status;
  }

  platform* platform_;
  channel* console_ = nullptr;
  channel* printer_ = nullptr;
  bool ending_ = false;
  int reported_status_ = -1;  // the status of the first report written, once there is one
};

}  // namespace vaptab
