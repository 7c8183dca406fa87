#include "platform/encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "pages/pdf_printer.h"

namespace vaptab {

text_encoding locale_encoding() {
  // Only the character set is wanted: numbers are converted without a locale.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8 ? text_encoding::utf8 : text_encoding::shift_jis;
}

namespace {

bool all_ascii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void append_utf8(std::string_view bytes, std::string& out) {
  static iconv_t cd = ::iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {  // no converter on this system: the bytes as they are
    out.append(bytes);
    return;
  }
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char chunk[512];
  while (in_left > 0) {
    char* o = chunk;
    std::size_t o_left = sizeof chunk;
    const std::size_t r = ::iconv(cd, &in, &in_left, &o, &o_left);
    out.append(chunk, static_cast<std::size_t>(o - chunk));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.append("\xEF\xBF\xBD");  // not a Shift-JIS character: the replacement sign
      ++in;
      --in_left;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

}  // namespace

std::string shift_jis_to_utf8(std::string_view bytes) {
  std::string out;
  append_utf8(bytes, out);
  return out;
}

namespace {

class utf8_recoder final : public output_device {
 public:
  explicit utf8_recoder(output_device& sink) : sink_(&sink) {}
  explicit utf8_recoder(std::unique_ptr<output_device> sink) : owned_(std::move(sink)), sink_(owned_.get()) {}
  // ASCII is the same in both: the table rows pass straight through.
  int write(std::string_view bytes) override {
    if (all_ascii(bytes)) return sink_->write(bytes);
    buffer_.clear();
    append_utf8(bytes, buffer_);
    return sink_->write(buffer_);
  }
  int close() override { return sink_->close(); }

 private:
  std::unique_ptr<output_device> owned_;
  output_device* sink_;
  std::string buffer_;
};

}  // namespace

std::unique_ptr<output_device> utf8_device(output_device& sink) { return std::make_unique<utf8_recoder>(sink); }
std::unique_ptr<output_device> utf8_device(std::unique_ptr<output_device> sink) {
  return std::make_unique<utf8_recoder>(std::move(sink));
}

recoding_platform::recoding_platform(platform& inner, text_encoding screen, text_encoding printer)
    : inner_(&inner), screen_(&inner.screen()), printer_(printer) {
  if (screen == text_encoding::utf8) {
    recoded_screen_ = utf8_device(inner.screen());
    screen_ = recoded_screen_.get();
  }
}

void recoding_platform::terminate(int status) {
  inner_->terminate(status);
  std::abort();
}

std::unique_ptr<output_device> recoding_platform::open_printer() {
  auto device = inner_->open_printer();
  // Printed pages decode the printer's own Shift-JIS themselves.
  if (dynamic_cast<pages::page_printer*>(device.get()) != nullptr) return device;
  if (printer_ == text_encoding::utf8) return utf8_device(std::move(device));
  return device;
}

}  // namespace vaptab
