// SPDX-License-Identifier: MIT
// The program's texts, byte for byte: the bytes the compiler stored for them
// against those of the C library's converter, and a few pinned by hex.
#include "records/records.h"
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "expected.h"
#include "fakes.h"

namespace {

using vaptab_test::hex;
using vaptab_test::text;

// The device bytes of a layout on a channel in the given line state.
std::string written(std::span<const vaptab::layout_element> layout, vaptab::line_state state) {
  vaptab_test::recording_device d;
  vaptab_test::throwing_sink sink;
  vaptab::channel c("PRN", &d, sink);
  c.state = state;
  vaptab::write_formatted(c, layout);
  return d.bytes();
}

// The bytes of a one-record layout as assembled, carriage control included:
// written after a prompt, a record goes to the device unchanged.
std::string record_of(std::span<const vaptab::layout_element> layout) {
  return written(layout, {.open_line = false, .held_line = true});
}

// The device bytes of a layout on a channel whose line is open.
std::string on_open_line(std::span<const vaptab::layout_element> layout) {
  return written(layout, {.open_line = true, .held_line = false});
}

TEST(Texts, TheConvertersAgreeOnEveryText) {
  const auto& t = text();
  EXPECT_EQ(hex(vaptab::texts::input_error), hex(t.input_error));
  EXPECT_EQ(hex(vaptab::texts::tmax_retry), hex(t.tmax_retry));
  EXPECT_EQ(hex(vaptab::texts::print_question), hex(t.print_question));
  EXPECT_EQ(hex(vaptab::texts::paper_message), hex(t.paper_message));
  EXPECT_EQ(hex(vaptab::texts::notice), hex(t.notice));
  EXPECT_EQ(hex(record_of(vaptab::texts::pitch_prompt)), hex(t.pitch_prompt));
  EXPECT_EQ(hex(record_of(vaptab::texts::tmax_prompt)), hex(t.tmax_prompt));
  EXPECT_EQ(hex(record_of(vaptab::texts::print_prompt)), hex(t.print_prompt));
  EXPECT_EQ(hex(record_of(vaptab::texts::new_page)), "31");
}

TEST(Texts, WidthsInBytes) {
  const auto& t = text();
  EXPECT_EQ(t.title.size(), 41u);
  EXPECT_EQ(t.date.size(), 11u);
  EXPECT_EQ(t.notice.size(), 47u);
  EXPECT_EQ(t.menu_title.size(), 22u);
  EXPECT_EQ(t.pitch_prompt.size(), 20u);
  EXPECT_EQ(t.tmax_prompt.size(), 20u);
  EXPECT_EQ(t.print_prompt.size(), 35u);
  EXPECT_EQ(t.input_error.size(), 17u);
  EXPECT_EQ(t.tmax_retry.size(), 25u);
  EXPECT_EQ(t.print_question.size(), 25u);
  EXPECT_EQ(t.paper_message.size(), 25u);
  EXPECT_EQ(t.header.size(), 79u);
  for (const char c : t.notice) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "the notice is printable ASCII";
}

TEST(Texts, PinnedByTheirBytes) {
  const auto& t = text();
  EXPECT_EQ(hex(" " + std::string(vaptab::texts::escape) + std::string(vaptab::texts::clear_screen)), "20 1B 5B 32 4A");
  EXPECT_EQ(hex(t.title),
            "A2 90 85 8F F6 8B 43 82 CC 94 E4 97 65 90 CF 81 45 94 E4 8F 64 97 CA A3 82 CC 8C 76 8E 5A "
            "20 28 56 65 72 2E 31 2E 30 30 29");
  EXPECT_EQ(hex(t.date), "20 28 39 34 2D 31 32 2D 31 38 29");
  EXPECT_EQ(hex(t.pitch_prompt), "20 20 8C 76 8E 5A 83 73 83 62 83 60 82 F0 91 49 91 F0 3A 20");
  EXPECT_EQ(hex(t.tmax_prompt), "20 20 8C 76 8E 5A 82 B7 82 E9 8D C5 91 E5 89 B7 93 78 3A 20");
  EXPECT_EQ(hex(t.print_prompt),
            "20 81 69 31 20 A5 A5 20 88 F3 8E 9A 82 B7 82 E9 20 32 20 A5 A5 20 88 F3 8E 9A 82 B5 82 C8 82 A2 81 6A 3A");
  EXPECT_EQ(hex(t.input_error), "20 93 FC 97 CD 83 47 83 89 81 5B 82 C5 82 B7 81 42");
  EXPECT_EQ(hex(t.tmax_retry), "20 82 E0 82 A4 88 EA 93 78 8D C5 91 E5 89 B7 93 78 82 F0 93 FC 97 CD 81 49");
  EXPECT_EQ(hex(t.print_question), "20 8C 76 8E 5A 8C 8B 89 CA 82 CD 88 F3 8E 9A 82 B5 82 DC 82 B7 82 A9 81 48");
  EXPECT_EQ(hex(t.paper_message), "20 97 70 8E 86 82 F0 83 5A 83 62 83 67 82 B5 82 C4 89 BA 82 B3 82 A2 3A 20");
  EXPECT_EQ(hex(t.header.substr(0, 11)), "30 20 89 B7 93 78 28 64 65 67 29");
}

TEST(Texts, TheHeaderLabelsStandWhereTheyBelong) {
  const std::string& h = text().header;
  auto at = [&](std::size_t position, std::size_t length) { return h.substr(position - 1, length); };
  EXPECT_EQ(at(12, 5), "     ");
  EXPECT_EQ(at(17, 5), "(MPa)");
  EXPECT_EQ(at(22, 9), "         ");
  EXPECT_EQ(at(31, 9), "(KG/m2 A)");
  EXPECT_EQ(at(40, 5), "     ");
  EXPECT_EQ(at(45, 9), "v1(m3/Kg)");
  EXPECT_EQ(at(54, 3), "   ");
  EXPECT_EQ(at(57, 9), "v2(m3/Kg)");
  EXPECT_EQ(at(66, 1), " ");
  EXPECT_EQ(at(67, 13), "(1/v2)(KG/m3)");
}

TEST(Texts, TheBannerAndHeaderAsTheProgramAssemblesThem) {
  const auto& t = text();
  EXPECT_EQ(hex(on_open_line(vaptab::texts::banner)), hex("\r\n\r\n " + t.title + t.date + "\r\n " + t.notice));
  EXPECT_EQ(hex(on_open_line(vaptab::texts::column_header)), hex("\r\n\r\n" + t.header.substr(1) + "\r\n"));
}

}  // namespace

namespace {

// The table by pressure's header: Japanese and English as the temperature
// table's, its labels where they belong, its bytes those of the C library's
// converter.
TEST(Texts, ThePressureHeader) {
  const std::string record = record_of(vaptab::texts::pressure_header);
  // The layout ends with a record break: the header and its empty record.
  const std::string header = record.substr(0, record.find("\r\n"));
  EXPECT_EQ(hex(header), hex(vaptab_test::sjis("0 圧力(MPa)  飽和温度(deg)    (KG/m2 A)     v1(m3/Kg)   v2(m3/Kg) (1/v2)(KG/m3)")));
  ASSERT_EQ(header.size(), 79u);
  auto at = [&](std::size_t position, std::size_t length) { return header.substr(position - 1, length); };
  EXPECT_EQ(hex(at(3, 4)), "88 B3 97 CD");               // 圧力, pressure
  EXPECT_EQ(hex(at(14, 8)), "96 4F 98 61 89 B7 93 78");  // 飽和温度, saturation temperature
  EXPECT_EQ(at(7, 5), "(MPa)");
  EXPECT_EQ(at(22, 5), "(deg)");
  // From the gauge pressure on, the temperature table's header, column for column.
  EXPECT_EQ(header.substr(26), text().header.substr(26));
  EXPECT_EQ(vaptab_test::utf8_of_sjis(header), "0 圧力(MPa)  飽和温度(deg)    (KG/m2 A)     v1(m3/Kg)   v2(m3/Kg) (1/v2)(KG/m3)");
  EXPECT_EQ(hex(on_open_line(vaptab::texts::pressure_header)), hex("\r\n\r\n" + header.substr(1) + "\r\n"));
}

}  // namespace
