// SPDX-License-Identifier: MIT
#include "printer/printer_channel.h"

namespace vaptab {

// Lends the channel a raw pointer to the printer device, so the returned owner must outlive the
// channel's last write.
std::unique_ptr<output_device> open_printer(platform& p, channel& prn) {
  std::unique_ptr<output_device> device = p.open_printer();
  prn.connect(device.get());
  return device;
}

void close_table_channel(channel& out, output_device* printer, program_end& end) {
  // Goes first because it may still send CR LF through the device closed below.
  out.close();
  if (printer != nullptr) {
    if (const int e = printer->close(); e != 0) end.device_write_failed(out.name(), e, *printer);
  }
}

}  // namespace vaptab
