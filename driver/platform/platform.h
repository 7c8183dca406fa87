// The thin layer between the program and the operating system: the only code
// that touches file descriptors, processes and the environment.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vaptab {

// A byte sink. write() transfers every byte or fails; it returns 0 or the
// errno of the failure. close() ends the device and reports a failure that
// only shows at the end (a printer command that did not take everything).
class output_device {
 public:
  virtual ~output_device() = default;
  virtual int write(std::string_view bytes) = 0;
  virtual int close() { return 0; }
};

// A byte source: read() returns the count read, 0 at end of input, or -1 with
// the errno in *error.
class input_device {
 public:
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

// The operating system's own streams, printer and command interpreter.
// The printer is named by VAPTAB_PRINTER: a path, or "|command" for a command
// reading the bytes on its standard input; unset, the bytes go to `lp`.
platform& system_platform();

// The printer destinations, exposed for tests.
std::unique_ptr<output_device> open_file_printer(std::string path);
std::unique_ptr<output_device> open_command_printer(std::string shell_command);
std::unique_ptr<output_device> open_spooler_printer();

}  // namespace vaptab
