// SPDX-License-Identifier: MIT
#include "reports/reports.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reports/position.h"
#include "texts/texts.h"

namespace vaptab {
namespace {

const char* floating_point_text(int nn) {
  switch (nn) {
    case 1: return "invalid";
    case 2: return "denormal";
    case 3: return "divide by 0";
    case 4: return "overflow";
    case 5: return "underflow";
    case 6: return "inexact";
    case 7: return "unemulated";
    case 8: return "square root";
    case 10: return "stack overflow";
    case 11: return "stack underflow";
    case 12: return "explicitly generated";
    default: return "";
  }
}

const char* math_function_text(int k) {
  switch (k) {
    case 1: return ": DOMAIN error";
    case 2: return ": SING error";
    case 3: return ": OVERFLOW error";
    case 5: return ": TLOSS error";
    default: return "";
  }
}

}  // namespace

// CR LF, the position where one has been recorded, then the text.
void program_end::report(std::string_view text, steam::position at) {
  std::string out = "\r\n";
  if (at.module != nullptr) {
    out += at.module;
    out += '(';
    out += std::to_string(at.statement);
    out += ") : ";
  }
  out += text;
  (void)platform_->error_stream().write(out);  // nowhere left to report a failure of this one
}

void program_end::end_program(int status) {
  ending_ = true;
  for (channel* c : {printer_, console_}) {
    if (c != nullptr && c->connected()) c->end_line(true);
  }
  platform_->terminate(status);
  std::abort();  // a platform's terminate never returns
}

void program_end::stop() {
  console_->end_line(false);
  console_->write_raw(texts::stop_text);
  end_program(0);
}

void program_end::finish() { end_program(0); }

void program_end::device_write_failed(std::string_view channel_name, int error, const output_device& device) {
  // The failed device gets nothing more, not even the line ends of the end.
  for (channel* c : {printer_, console_}) {
    if (c != nullptr && channel_name == c->name()) c->connect(nullptr);
  }
  // Standard output whose reader has gone (a pager quit, `head` had enough)
  // ends the program as it ends any filter: without a word, with the status
  // of a process that SIGPIPE ended. A printer command that stopped reading
  // has lost a table, and that is reported.
  const bool reader_gone = error == EPIPE && channel_name == "CON";
  int status = 128 + SIGPIPE;
  if (!reader_gone) {
    const bool refused = error == EACCES || error == EPERM;
    std::string text = refused ? "run-time error F6421: WRITE(" : "run-time error F6422: WRITE(";
    text += channel_name;
    text += ")\r\n\r\n";
    report(text, recorded_position());
    if (const std::string cause = device.describe_failure(error); !cause.empty()) {
      (void)platform_->error_stream().write("vaptab: " + cause + "\n");
    }
    status = 1;
    reported(status);
  }
  if (ending_) {
    // The first report written decides the status: a failure of the line
    // ends that follow it (a reader that left right after the last row) is
    // not what ended the program.
    platform_->terminate(reported_status_ >= 0 ? reported_status_ : status);
    std::abort();
  }
  end_program(status);
}

void program_end::arithmetic_fault(const steam::fault& f) {
  std::string text;
  int status = 1;
  if (f.kind == steam::fault_kind::floating_point) {
    text = "run-time error M61";
    if (f.number < 10) text += '0';
    text += std::to_string(f.number);
    text += ": MATH\r\n- floating-point error: ";
    text += floating_point_text(f.number);
    status = 128 + f.number;
  } else {
    text = "run-time error M620";
    text += std::to_string(f.number);
    text += ": MATH\r\n- ";
    text += f.function != nullptr ? f.function : "";
    text += math_function_text(f.number);
  }
  text += "\r\n";
  report(text, position_of(f));
  reported(status);
  end_program(status);
}

void program_end::input_ended(int read_error) {
  std::string text = "vaptab: ";
  if (read_error != 0) {
    text += "cannot read standard input: ";
    text += std::strerror(read_error);
  } else {
    text += "standard input ended before the answer";
  }
  text += '\n';
  (void)platform_->error_stream().write(text);
  reported(1);
  end_program(1);
}

}  // namespace vaptab
