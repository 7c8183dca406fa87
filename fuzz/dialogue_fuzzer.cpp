// SPDX-License-Identifier: MIT
// Fuzz target: the whole dialogue, from the screen clear to the stop or a
// run-time error report, run in process on arbitrary keyboard input against
// in-memory devices.
//
// Input layout:
//   byte 0   bit 0      standard input and output are both terminals
//            bit 1      standard input is a terminal (an end of input is not final)
//            bit 2      a write fails: on the printer (set) or on the screen
//            bit 3      that failure is "access denied" (EACCES) rather than EIO
//            bits 4-6   n: keyboard reads deliver as much as asked (0) or at most 2^(n-1) bytes
//   byte 1   the number of the write that fails (0: none fails)
//   rest     the keyboard bytes
//
// The fake platform never runs a command (the pause's command is only
// counted), and its terminate() throws, so that the end of the program comes
// back here with its exit status. Each run is bounded: the devices accept at
// most output_limit bytes and a terminal keyboard gives at most a few ends of
// input, after which the run is cut off by an exception of its own.
//
// Beyond not crashing, the end must agree with what was written:
//   status 0    the screen ends with the stop text and nothing went to the error stream;
//   status 1    a report or message on the error stream;
//   128 + n     a floating-point report M61nn for n = 1, 3 or 4.
// Anything else traps.
#include <steam/fault.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "dialogue/vaptab.h"
#include "reports/position.h"

namespace {

constexpr std::size_t output_limit = 64 * 1024;  // a few hundred table rows
constexpr int end_of_input_limit = 4;

struct program_ended {
  int status;
};
struct run_cut_off {};

struct write_failure {
  bool on_printer = false;
  int error = 0;           // errno of the failure
  unsigned at_write = 0;   // 1-based; 0 for none
};

class memory_device final : public vaptab::output_device {
 public:
  memory_device(std::string& bytes, std::size_t& total, int error, unsigned fail_at)
      : bytes_(&bytes), total_(&total), error_(error), fail_at_(fail_at) {}
  int write(std::string_view b) override {
    if (++writes_ == fail_at_) return error_;
    *total_ += b.size();
    if (*total_ > output_limit) throw run_cut_off{};
    bytes_->append(b);
    return 0;
  }

 private:
  std::string* bytes_;
  std::size_t* total_;
  int error_;
  unsigned fail_at_;
  unsigned writes_ = 0;
};

class memory_keyboard final : public vaptab::input_device {
 public:
  memory_keyboard(std::string_view bytes, std::size_t chunk) : rest_(bytes), chunk_(chunk) {}
  long read(char* buffer, std::size_t size, int*) override {
    if (rest_.empty()) {
      if (++ends_ > end_of_input_limit) throw run_cut_off{};
      return 0;
    }
    const std::size_t n = std::min({size, chunk_, rest_.size()});
    std::memcpy(buffer, rest_.data(), n);
    rest_.remove_prefix(n);
    return static_cast<long>(n);
  }

 private:
  std::string_view rest_;
  std::size_t chunk_;
  int ends_ = 0;
};

class memory_platform final : public vaptab::platform {
 public:
  memory_platform(std::string_view keyboard, std::size_t chunk, bool interactive, bool terminal, write_failure f)
      : keyboard_(keyboard, chunk),
        screen_(screen_bytes, total_, f.error, f.on_printer ? 0 : f.at_write),
        error_(error_bytes, error_total_, 0, 0),
        interactive_(interactive),
        terminal_(terminal),
        failure_(f) {}

  vaptab::output_device& screen() override { return screen_; }
  vaptab::output_device& error_stream() override { return error_; }
  vaptab::input_device& keyboard() override { return keyboard_; }
  bool interactive() override { return interactive_; }
  bool keyboard_is_terminal() override { return terminal_; }
  std::unique_ptr<vaptab::output_device> open_printer() override {
    return std::make_unique<memory_device>(printer_bytes, total_, failure_.error,
                                           failure_.on_printer ? failure_.at_write : 0);
  }
  void run_command(std::string_view) override { ++commands; }
  [[noreturn]] void terminate(int status) override { throw program_ended{status}; }

  std::string screen_bytes, printer_bytes, error_bytes;
  int commands = 0;

 private:
  std::size_t total_ = 0;
  std::size_t error_total_ = 0;
  memory_keyboard keyboard_;
  memory_device screen_;
  memory_device error_;
  bool interactive_;
  bool terminal_;
  write_failure failure_;
};

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

void check_end(const memory_platform& p, int status) {
  constexpr std::string_view stop = "Stop - Program terminated.\r\n";
  const std::string_view error = p.error_bytes;
  switch (status) {
    case 0:
      if (!error.empty()) __builtin_trap();
      if (!ends_with(p.screen_bytes, stop) && !ends_with(p.screen_bytes, std::string(stop) + "\r\n")) __builtin_trap();
      return;
    case 1:
      if (error.empty()) __builtin_trap();
      return;
    case 129:
    case 131:
    case 132: {
      const std::string code = "run-time error M61" + std::to_string(status - 128 + 100).substr(1) + ": MATH";
      if (error.find(code) == std::string_view::npos) __builtin_trap();
      return;
    }
    default:
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  write_failure failure;
  failure.on_printer = (flags & 4) != 0;
  failure.error = (flags & 8) != 0 ? EACCES : EIO;
  failure.at_write = data[1];
  const unsigned chunk_bits = (flags >> 4) & 7;
  const std::size_t chunk = chunk_bits == 0 ? SIZE_MAX : std::size_t{1} << (chunk_bits - 1);
  const std::string_view keyboard(reinterpret_cast<const char*>(data + 2), size - 2);

  memory_platform p(keyboard, chunk, (flags & 1) != 0, (flags & 2) != 0, failure);
  vaptab::reset_position();  // each run starts with no position, as the program does
  try {
    vaptab::VAPTAB(p);
  } catch (const program_ended& end) {
    check_end(p, end.status);
  } catch (const run_cut_off&) {
  }
  return 0;
}
