// A printer that prints pages: it takes the line printer's byte stream,
// and at its close makes the pages a PDF and hands it to where it goes
// (a file, the print spooler). Nothing leaves before the close, so a table
// that ends early (a run-time error, a signal) leaves no file and queues no
// job.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pages/paper.h"
#include "platform/platform.h"

namespace vaptab::pages {

class page_printer : public output_device {
 public:
  // Opens the device that receives the finished PDF.
  using sink_opener = std::function<std::unique_ptr<output_device>()>;

  page_printer(sink_opener open_sink, paper sheet);

  int write(std::string_view bytes) override;
  int close() override;

  void set_title(std::string title) { title_ = std::move(title); }
  // Why the last write or the close failed; empty when the sink itself
  // failed without saying more than its error number.
  const std::string& cause() const noexcept { return cause_; }
  // The sink, once opened at the close (for its own cause).
  const output_device* sink() const noexcept { return sink_.get(); }

 private:
  sink_opener open_sink_;
  paper sheet_;
  std::string title_;
  std::string stream_;
  std::string cause_;
  std::unique_ptr<output_device> sink_;
  bool checked_ = false;
  bool closed_ = false;
  int failed_ = 0;
};

// Names the table on a printer that prints pages; other printers take no
// name.
void name_printed_table(output_device& printer, float pitch, float tmax);

}  // namespace vaptab::pages
