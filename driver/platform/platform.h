// SPDX-License-Identifier: MIT
// The thin layer between the program and the operating system: the only code
// that touches file descriptors, processes and the environment.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace vaptab {

// Devices and platforms are used through references and own descriptors,
// processes or the devices they point into: none is copied or moved.
//
// A byte sink. write() transfers every byte or fails; it returns 0 or the
// errno of the failure. close() ends the device and reports a failure that
// only shows at the end (a printer command that did not take everything).
class output_device {
 public:
  output_device() = default;
  output_device(const output_device&) = delete;
  output_device& operator=(const output_device&) = delete;
  virtual ~output_device() = default;
  virtual int write(std::string_view bytes) = 0;
  virtual int close() { return 0; }
  // What failed, in the user's words, for the line that follows a report of
  // a failed write or close that returned `error` (for example "printer:
  // /no/dir/t.prn: No such file or directory"); empty when there is nothing
  // to add.
  virtual std::string describe_failure(int error) const {
    (void)error;
    return {};
  }
  // Whether the device reads the line printer's Shift-JIS itself (printed
  // pages decode it), so that no recoding may stand in front of it.
  virtual bool decodes_shift_jis() const noexcept { return false; }
};

// A byte source: read() returns the count read, 0 at end of input, or -1 with
// the errno in *error.
class input_device {
 public:
  input_device() = default;
  input_device(const input_device&) = delete;
  input_device& operator=(const input_device&) = delete;
  virtual ~input_device() = default;
  virtual long read(char* buffer, std::size_t size, int* error) = 0;
  // Gives back bytes read ahead but not used, where the source allows it, so
  // that a command started from the program reads on from the right place.
  // True when they were given back.
  virtual bool give_back(std::size_t count) { return count == 0; }
};

// Everything the dialogue needs from its surroundings.
class platform {
 public:
  platform() = default;
  platform(const platform&) = delete;
  platform& operator=(const platform&) = delete;
  virtual ~platform() = default;
  virtual output_device& screen() = 0;      // standard output
  virtual output_device& error_stream() = 0;  // standard error
  virtual input_device& keyboard() = 0;     // standard input
  // Whether standard input and standard output are both terminals.
  virtual bool interactive() = 0;
  // Whether standard input alone is a terminal (an end of input there is not final).
  virtual bool keyboard_is_terminal() = 0;
  // Whether standard output is a terminal, whose cursor the program may move.
  // A screen not known to be one gets exactly the program's own bytes.
  virtual bool screen_is_terminal() { return false; }
  virtual std::unique_ptr<output_device> open_printer() = 0;
  // Runs a command typed at the pause and waits for it.
  virtual void run_command(std::string_view command) = 0;
  [[noreturn]] virtual void terminate(int status) = 0;
};

// Another platform, but for what a subclass overrides: the way to change one
// part of a platform (the screen's character set, where the printer goes).
class forwarding_platform : public platform {
 public:
  explicit forwarding_platform(platform& inner) noexcept : inner_(&inner) {}
  output_device& screen() override { return inner_->screen(); }
  output_device& error_stream() override { return inner_->error_stream(); }
  input_device& keyboard() override { return inner_->keyboard(); }
  bool interactive() override { return inner_->interactive(); }
  bool keyboard_is_terminal() override { return inner_->keyboard_is_terminal(); }
  bool screen_is_terminal() override { return inner_->screen_is_terminal(); }
  std::unique_ptr<output_device> open_printer() override { return inner_->open_printer(); }
  void run_command(std::string_view command) override { inner_->run_command(command); }
  [[noreturn]] void terminate(int status) override {
    inner_->terminate(status);
    std::abort();  // a platform's terminate never returns
  }

 protected:
  platform& inner() noexcept { return *inner_; }

 private:
  platform* inner_;
};

// The operating system's own streams, printer and command interpreter (see
// printers.h for where the printer's bytes go).
platform& system_platform();

}  // namespace vaptab
