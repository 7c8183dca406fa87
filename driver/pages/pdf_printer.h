// SPDX-License-Identifier: MIT
// A printer that prints pages: it takes the line printer's byte stream,
// and at its close makes the pages a PDF and hands it to where it goes
// (a file, the print spooler). Nothing leaves before the close, so a table
// that ends early (a run-time error, a signal) leaves no file and queues no
// job.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pages/paper.h"
#include "platform/platform.h"
#include "platform/printers.h"

namespace vaptab::pages {

class page_printer : public output_device {
 public:
  // Opens the device that receives the finished PDF, told the document's
  // title (a spooler names the job by it).
  using sink_opener = std::function<std::unique_ptr<output_device>(const std::string& title)>;

  // Without a sheet, the locale's paper at the close.
  page_printer(sink_opener open_sink, std::optional<paper> sheet);

  int write(std::string_view bytes) override;
  int close() override;
  bool decodes_shift_jis() const noexcept override { return true; }

  // "printer: " and why the PDF could not be made, or what its destination
  // says of its own failure.
  std::string describe_failure(int error) const override;

  void set_title(std::string title) { title_ = std::move(title); }
  void set_sheet(paper sheet) { sheet_ = sheet; }
  // Why the last write or the close failed; empty when the sink itself
  // failed without saying more than its error number.
  const std::string& cause() const noexcept { return cause_; }
  // The sink, once opened at the close (for its own cause).
  const output_device* sink() const noexcept { return sink_.get(); }

 private:
  sink_opener open_sink_;
  std::optional<paper> sheet_;
  std::string title_;
  std::string stream_;
  std::string cause_;
  std::unique_ptr<output_device> sink_;
  bool checked_ = false;
  bool closed_ = false;
  int failed_ = 0;
};

// Names the table on a printer that prints pages, and gives it the sheet
// when one is chosen; other printers take neither.
void name_printed_table(output_device& printer, float pitch, float tmax, std::optional<paper> sheet = std::nullopt);
void name_printed_table(output_device& printer, std::string title, std::optional<paper> sheet = std::nullopt);

// A PDF written to a file: made beside it and renamed over it once it is
// complete, so that a PDF that cannot be made or written leaves the old file
// as it was (platform/whole_files.h).
std::unique_ptr<page_printer> open_pdf_file_printer(std::string path, std::optional<paper> sheet = std::nullopt);
// A PDF handed to the print spooler (`lp`, quietly, the job named by the
// title; lp honours PRINTER and LPDEST) as a complete file, by its name.
std::unique_ptr<page_printer> open_pdf_spooler_printer(std::optional<paper> sheet = std::nullopt);

// The page printer that a VAPTAB_PRINTER setting names: "pdf:FILE", or the
// spooler when it is unset or empty and the build can draw pages. Null for
// the destinations that take the line printer's raw bytes (a path, a
// "|command", or the spooler in a build without drawing).
std::unique_ptr<output_device> open_page_destination(const char* setting);

}  // namespace vaptab::pages
