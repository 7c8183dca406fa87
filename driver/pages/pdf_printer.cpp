// SPDX-License-Identifier: MIT
#include "pages/pdf_printer.h"

#include <cerrno>
#include <utility>

#include "drawing/drawing.h"
#include "pages/line_printer.h"
#include "pages/pdf.h"
#include "platform/whole_files.h"

namespace vaptab::pages {

page_printer::page_printer(sink_opener open_sink, std::optional<paper> sheet)
    : open_sink_(std::move(open_sink)), sheet_(sheet), title_("Saturated water and steam (IFC-67)") {}

int page_printer::write(std::string_view bytes) {
  if (failed_ != 0) return failed_;
  // A missing font is found at the first record, not after the whole table.
  if (!checked_) {
    checked_ = true;
    cause_ = drawing::font_problem();
    if (!cause_.empty()) return failed_ = drawing::available() ? ENOENT : ENOTSUP;
  }
  stream_.append(bytes);
  return 0;
}

namespace {

// Cairo's many small pieces gathered into large writes, and the sink's first
// failure kept for the report: the drawing knows only that a write failed.
class gathering_device final : public output_device {
 public:
  explicit gathering_device(output_device& inner) : inner_(inner) { held_.reserve(size); }
  int write(std::string_view bytes) override {
    if (error_ != 0) return error_;
    if (held_.size() + bytes.size() > size) flush();
    if (error_ == 0) held_.append(bytes);
    return error_;
  }
  // Writes what is held: 0, or the first failure.
  int flush() {
    if (error_ == 0 && !held_.empty()) error_ = inner_.write(held_);
    held_.clear();
    return error_;
  }
  int error() const noexcept { return error_; }

 private:
  static constexpr std::size_t size = 1 << 16;
  output_device& inner_;
  std::string held_;
  int error_ = 0;
};

}  // namespace

int page_printer::close() {
  if (closed_) return failed_;
  closed_ = true;
  if (failed_ != 0 || !checked_) return failed_;  // a failed printer, or one never written to
  const pdf_settings settings{sheet_ ? *sheet_ : locale_paper(), title_};
  // Every page on the grid of the widest line and the longest page, which
  // are measured first; then the pages are laid out one at a time as they
  // are drawn.
  const page_extent extent = measure_pages(stream_);
  sink_ = open_sink_(title_);
  if (!sink_) {
    cause_ = "cannot open the printer's destination";
    return failed_ = EIO;
  }
  page_reader drawn(stream_);
  gathering_device pdf(*sink_);
  const bool made = make_pdf(drawn, grid_for(extent, settings.sheet), settings, pdf, cause_);
  if (made) (void)pdf.flush();
  if (!made || pdf.error() != 0) {
    if (pdf.error() != 0) {
      cause_.clear();  // the sink says what failed
      (void)sink_->close();
      return failed_ = pdf.error();
    }
    sink_.reset();  // nothing of a PDF that could not be made is kept
    return failed_ = EIO;
  }
  stream_.clear();
  stream_.shrink_to_fit();
  return failed_ = sink_->close();
}

std::string page_printer::describe_failure(int error) const {
  if (!cause_.empty()) return "printer: " + cause_;
  return sink_ ? sink_->describe_failure(error) : std::string();
}

void name_printed_table(output_device& printer, float pitch, float tmax, std::optional<paper> sheet) {
  name_printed_table(printer, table_title(pitch, tmax), sheet);
}

void name_printed_table(output_device& printer, std::string title, std::optional<paper> sheet) {
  if (auto* p = dynamic_cast<page_printer*>(&printer)) {
    p->set_title(std::move(title));
    if (sheet) p->set_sheet(*sheet);
  }
}

std::unique_ptr<page_printer> open_pdf_file_printer(std::string path, std::optional<paper> sheet) {
  return std::make_unique<page_printer>([path](const std::string&) { return open_replaced_file(path); }, sheet);
}

std::unique_ptr<page_printer> open_pdf_spooler_printer(std::optional<paper> sheet) {
  return std::make_unique<page_printer>(
      [](const std::string& title) { return open_spooled_job(title); }, sheet);
}

std::unique_ptr<output_device> open_page_destination(const char* setting) {
  const std::string_view s = setting != nullptr ? std::string_view(setting) : std::string_view();
  if (s.substr(0, 4) == "pdf:") return open_pdf_file_printer(std::string(s.substr(4)));
  if (s.empty() && drawing::available()) return open_pdf_spooler_printer();
  return nullptr;
}

}  // namespace vaptab::pages
