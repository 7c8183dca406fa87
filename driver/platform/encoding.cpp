// SPDX-License-Identifier: MIT
#include "platform/encoding.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <type_traits>


namespace vaptab {

namespace {

// "UTF-8" or "utf8" in any case, anywhere in the name (en_US.UTF-8, C.utf8).
bool says_utf8(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The name that chooses the character classes, in the order in which it
// overrides: LC_ALL, LC_CTYPE, LANG; an empty one counts as not set.
std::string_view character_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

text_encoding locale_encoding() {
  // Only the character set is wanted, so the locale is loaded on its own and
  // the program's global locale is left as it is (numbers are converted
  // without one).
  const std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&::freelocale)> loaded(
      ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr)), &::freelocale);
  bool utf8;
  if (loaded != nullptr) {
    const char* codeset = ::nl_langinfo_l(CODESET, loaded.get());
    utf8 = codeset != nullptr && says_utf8(codeset);
  } else {
    // A locale that cannot be loaded (not installed, as is common in
    // containers, or no memory left for it) still says by its name what the
    // terminal shows.
    utf8 = says_utf8(character_locale_name());
  }
  return utf8 ? text_encoding::utf8 : text_encoding::shift_jis;
}

text_encoding screen_encoding(bool screen_is_terminal) {
  const std::string_view name = character_locale_name();
  if (screen_is_terminal && (name.empty() || name == "C" || name == "POSIX")) return text_encoding::utf8;
  return locale_encoding();
}

namespace {

bool all_ascii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The C library's converter from code page 932 to UTF-8, closed with its owner.
class shift_jis_converter {
 public:
  shift_jis_converter() : cd_(::iconv_open("UTF-8", "CP932")) {}
  ~shift_jis_converter() {
    if (available()) ::iconv_close(cd_);
  }
  shift_jis_converter(const shift_jis_converter&) = delete;
  shift_jis_converter& operator=(const shift_jis_converter&) = delete;

  void append_utf8(std::string_view bytes, std::string& out) {
    if (!available()) {  // no converter on this system: the bytes as they are
      out.append(bytes);
      return;
    }
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char chunk[512];
    while (in_left > 0) {
      char* o = chunk;
      std::size_t o_left = sizeof chunk;
      const std::size_t r = ::iconv(cd_, &in, &in_left, &o, &o_left);
      out.append(chunk, static_cast<std::size_t>(o - chunk));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        out.append("\xEF\xBF\xBD");  // not a Shift-JIS character: the replacement sign
        ++in;
        --in_left;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }

 private:
  bool available() const noexcept { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

}  // namespace

std::string shift_jis_to_utf8(std::string_view bytes) {
  std::string out;
  shift_jis_converter().append_utf8(bytes, out);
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
    converter_.append_utf8(bytes, buffer_);
    return sink_->write(buffer_);
  }
  int close() override { return sink_->close(); }
  std::string describe_failure(int error) const override { return sink_->describe_failure(error); }

 private:
  std::unique_ptr<output_device> owned_;
  output_device* sink_;
  shift_jis_converter converter_;
  std::string buffer_;
};

}  // namespace

std::unique_ptr<output_device> utf8_device(output_device& sink) { return std::make_unique<utf8_recoder>(sink); }
std::unique_ptr<output_device> utf8_device(std::unique_ptr<output_device> sink) {
  return std::make_unique<utf8_recoder>(std::move(sink));
}

recoding_platform::recoding_platform(platform& inner, text_encoding screen, text_encoding printer)
    : forwarding_platform(inner), screen_(&inner.screen()), printer_(printer) {
  if (screen == text_encoding::utf8) {
    recoded_screen_ = utf8_device(inner.screen());
    screen_ = recoded_screen_.get();
  }
}

std::unique_ptr<output_device> recoding_platform::open_printer() {
  auto device = inner().open_printer();
  if (device->decodes_shift_jis()) return device;
  if (printer_ == text_encoding::utf8) return utf8_device(std::move(device));
  return device;
}

}  // namespace vaptab
