// SPDX-License-Identifier: MIT
#include "pages/line_printer.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "platform/encoding.h"

namespace vaptab::pages {
namespace {

bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

class page_reader::printer {
 public:
  // A measuring printer only follows the head: it keeps no page, only how
  // far the struck characters reach.
  printer(int lines_per_form, bool measuring)
      : lines_per_form_(lines_per_form > 0 ? lines_per_form : form_lines), measuring_(measuring) {}

  page_extent reach() const noexcept { return reach_; }

  // Strikes the stream from byte i on until a page is ejected or the stream
  // ends; i is then where it stopped.
  void feed(std::string_view stream, std::size_t& i) {
    while (i < stream.size() && !ejected_) {
      const auto b = static_cast<unsigned char>(stream[i]);
      if (b == '\r') {
        column_ = 0;
      } else if (b == '\n') {
        if (++line_ >= lines_per_form_) eject();
      } else if (b == '\f') {
        eject();
      } else if (b == '\b') {
        if (column_ > 0) --column_;
      } else if (b < 0x20 || b == 0x7F) {
        // moves nothing
      } else if (b == ' ') {
        ++column_;
      } else if (b < 0x80) {
        strike(stream.substr(i, 1), 1);
      } else {
        const bool pair = is_lead_byte(b) && i + 1 < stream.size();
        const std::size_t n = pair ? 2 : 1;
        strike(stream.substr(i, n), static_cast<int>(n));
        i += n;
        continue;
      }
      ++i;
    }
  }

  void finish() {
    if (printed_on_page_) eject();
  }

  // The page ejected last, if there is one.
  bool take(printed_page& page) {
    if (!ejected_) return false;
    page = std::move(*ejected_);
    ejected_.reset();
    return true;
  }

 private:
  void eject() {
    if (!measuring_) ejected_ = std::move(page_);
    page_ = {};
    line_ = 0;
    printed_on_page_ = false;
  }

  // The character's Shift-JIS bytes, `width` columns wide; measuring needs
  // only the width, so the text is converted only where it is kept.
  void strike(std::string_view shift_jis, int width) {
    if (measuring_) {
      reach_.lines = std::max(reach_.lines, static_cast<std::size_t>(line_) + 1);
      reach_.columns = std::max(reach_.columns, static_cast<std::size_t>(column_ + width));
      column_ += width;
      printed_on_page_ = true;
      return;
    }
    auto& lines = page_.lines;
    if (lines.size() <= static_cast<std::size_t>(line_)) lines.resize(static_cast<std::size_t>(line_) + 1);
    auto& cols = lines[static_cast<std::size_t>(line_)].columns;
    const auto at = static_cast<std::size_t>(column_);
    const auto w = static_cast<std::size_t>(width);
    if (cols.capacity() < at + w) cols.reserve(std::max<std::size_t>(at + w, 96));  // a table's line in one go
    if (cols.size() < at + w) cols.resize(at + w, " ");
    // A double-width character partly struck over is gone as a whole: no
    // half of it stays to stand for it.
    if (cols[at].empty() && at > 0) cols[at - 1].assign(1, ' ');
    if (at + w < cols.size() && cols[at + w].empty()) cols[at + w].assign(1, ' ');
    cols[at] = width == 1 && static_cast<unsigned char>(shift_jis[0]) < 0x80 ? std::string(shift_jis)
                                                                              : shift_jis_to_utf8(shift_jis);
    for (std::size_t k = 1; k < w; ++k) cols[at + k].clear();
    column_ += width;
    printed_on_page_ = true;
  }

  int lines_per_form_;
  bool measuring_;
  page_extent reach_;
  std::optional<printed_page> ejected_;  // the page ejected and not yet taken
  printed_page page_;
  int line_ = 0;
  int column_ = 0;
  bool printed_on_page_ = false;
};


std::string printed_line::text() const {
  std::string s;
  for (const auto& c : columns) s += c;
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<std::string> printed_page::text() const {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text());
  return out;
}

page_reader::page_reader(std::string_view stream, int lines_per_form)
    : stream_(stream), printer_(std::make_unique<printer>(lines_per_form, false)) {}

page_reader::~page_reader() = default;

bool page_reader::next(printed_page& page) {
  if (printer_->take(page)) return true;
  printer_->feed(stream_, at_);
  if (printer_->take(page)) return true;
  if (finished_) return false;
  finished_ = true;
  printer_->finish();
  return printer_->take(page);
}

page_extent measure_pages(std::string_view stream, int lines_per_form) {
  page_reader::printer p(lines_per_form, true);
  std::size_t at = 0;
  p.feed(stream, at);
  return p.reach();
}

std::vector<printed_page> lay_out_pages(std::string_view stream, int lines_per_form) {
  std::vector<printed_page> pages;
  page_reader reader(stream, lines_per_form);
  for (printed_page page; reader.next(page);) pages.push_back(std::move(page));
  return pages;
}

}  // namespace vaptab::pages
