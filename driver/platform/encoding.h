// SPDX-License-Identifier: MIT
// The character set in which the Japanese text leaves for a device.
//
// Records are always formed in Shift-JIS, so every width, cut and column is
// counted in Shift-JIS bytes whatever the device; a record is converted only
// where it is written. A double-byte character takes two bytes and shows two
// columns wide in a UTF-8 terminal, a half-width one takes one byte and shows
// one column, so the columns still line up.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace vaptab {

// The character set of a device: automatic follows the locale.
enum class text_encoding { automatic, shift_jis, utf8 };

// UTF-8 when the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8;
// when that locale cannot be loaded, when its name says UTF-8.
text_encoding locale_encoding();

// The character set of standard output. A locale of C or POSIX, or none set
// at all, almost always means one that nobody configured (a fresh container,
// a service), and the terminals of today are UTF-8: on a terminal that is
// UTF-8. Anywhere else, and for a locale that names its own character set,
// locale_encoding() decides, so that a file or a pipe in the C locale gets
// the texts' own Shift-JIS bytes.
text_encoding screen_encoding(bool screen_is_terminal);

// A device that receives Shift-JIS bytes and writes them in UTF-8.
std::unique_ptr<output_device> utf8_device(output_device& shift_jis_sink);
std::unique_ptr<output_device> utf8_device(std::unique_ptr<output_device> shift_jis_sink);

// Converts Shift-JIS bytes to UTF-8; a byte that is no Shift-JIS character
// becomes U+FFFD. Exposed for tests.
std::string shift_jis_to_utf8(std::string_view bytes);

// A platform whose screen and printer take the given character sets.
class recoding_platform final : public forwarding_platform {
 public:
  recoding_platform(platform& inner, text_encoding screen, text_encoding printer);
  output_device& screen() override { return *screen_; }
  std::unique_ptr<output_device> open_printer() override;

 private:
  std::unique_ptr<output_device> recoded_screen_;
  output_device* screen_;
  text_encoding printer_;
};

}  // namespace vaptab
