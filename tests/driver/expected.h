// SPDX-License-Identifier: MIT
// What the program's screen and printer receive, written out independently of
// the program: its Japanese texts converted from UTF-8 by the C library's own
// converter (not the compiler's), and the byte streams of the dialogue and
// the table put together from them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vaptab_test {

// UTF-8 text as code page 932 (Shift-JIS) bytes, and back, converted by iconv.
std::string sjis(std::string_view utf8);
std::string utf8_of_sjis(std::string_view sjis_bytes);

// Bytes as two-digit hex, separated by blanks.
std::string hex(std::string_view bytes);
// Bytes with the control characters and bytes above 7F written as escapes.
std::string escaped(std::string_view bytes);

// Equal byte for byte; on failure says where the first difference lies and
// shows the bytes around it on both sides.
::testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected);

// The texts, as Shift-JIS bytes (records with their carriage control).
struct texts {
  std::string title;           // "｢水蒸気の比容積・比重量｣の計算 (Ver.1.00)", 41 bytes
  std::string date;            // " (94-12-18)", 11 bytes
  std::string notice;          // the 47 ASCII characters of the banner's second record
  std::string menu_title;      // "*  計算ピッチ選択表  *", 22 bytes
  std::string pitch_prompt;    // 20 bytes, carriage control included
  std::string tmax_prompt;     // 20 bytes
  std::string print_prompt;    // 35 bytes
  std::string input_error;     // 17 bytes, the free-form item
  std::string tmax_retry;      // 25 bytes
  std::string print_question;  // 25 bytes
  std::string paper_message;   // 25 bytes
  std::string header;          // 79 bytes, carriage control "0" included
};
const texts& text();

inline constexpr std::string_view crlf = "\r\n";
inline constexpr std::string_view new_page = "\r\n\f\b \r";
inline constexpr std::string_view pause_text =
    "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";
inline constexpr std::string_view stop_text = "Stop - Program terminated.\r\n";

// A record whose carriage control is a blank, sent on an open line that is
// not held: CR LF and the record without its first byte.
std::string on_new_line(std::string_view record);

// The screen clear as the screen receives it: on a terminal the cursor is
// also sent home.
inline constexpr std::string_view screen_clear = "\x1b[2J";
inline constexpr std::string_view terminal_screen_clear = "\x1b[2J\x1b[H";

// The screen from the start up to the pitch prompt, not included: the screen
// clear (`clear`), the banner, the menu and its blank record.
std::string opening(std::string_view clear = screen_clear);

// The screen of a run that prints its table, from the start to the end of the
// pause's line, whatever the answers (they are not echoed): the questions,
// the paper message and the pause text, then the line end of the pause's
// answer (with nothing between when no command ran at the pause).
std::string screen_to_the_pause(std::string_view between = "");

// The table as its channel receives it, from the banner to the closing new
// page (without the line end of the close), with every row written as
// "<row T>" for its temperature field T (see mask_rows). `open_line`: the
// channel's line was open before the banner. Without `closing_page`, the
// stream of a table that ended after its last row and what follows that row.
std::string table_stream(const std::vector<std::string>& temperatures, bool open_line, bool closing_page = true);

// Temperatures step, 2 step, ... of `rows` rows, step in thousandths of a
// degree: the printed temperature fields (three decimals) of an exact table.
std::vector<std::string> temperatures(int rows, long step_thousandths);

// Replaces every table row of a stream (a line of 77 bytes: the temperature
// field after its carriage-control column, then the five other fields with two
// blanks before each, every field a right-aligned fixed number of its own
// width and decimals or all asterisks) by "<row T>", T the temperature field
// without its blanks. Lines are those between CR LF.
std::string mask_rows(std::string_view stream);

// The number of rows that mask_rows finds, and the last row's temperature.
struct row_summary {
  int rows = 0;
  std::string first;
  std::string last;
};
row_summary summarize_rows(std::string_view stream);

}  // namespace vaptab_test
