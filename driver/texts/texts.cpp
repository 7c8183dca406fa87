// SPDX-License-Identifier: MIT
// Written in UTF-8; the build stores every string literal of this file as
// Shift-JIS (code page 932) bytes, the program's character set. Widths below
// are counted in those bytes: a kanji, kana or full-width sign takes two, the
// half-width ｢ ｣ ･ one.
#include "texts/texts.h"

#include <array>

namespace vaptab::texts {
namespace {

constexpr std::string_view notice_text = "Saturated water and steam by the IFC-67 formula";

constexpr std::array banner_layout{
    literal("0"), blanks(1), literal("｢水蒸気の比容積・比重量｣の計算 (Ver.1.00)"), literal(" (94-12-18)"),
    record_break(),
    literal(" "), blanks(1), literal(notice_text),
};

constexpr std::array pitch_menu_layout{
    literal("0"), blanks(1), literal("**********************"), record_break(),
    literal(" "), blanks(1), literal("*  計算ピッチ選択表  *"), record_break(),
    literal(" "), blanks(1), literal("**********************"), record_break(),
    literal(" "), blanks(1), literal("*  1  0.01 deg C     *"), record_break(),
    literal(" "), blanks(1), literal("*  2  0.10 deg C     *"), record_break(),
    literal(" "), blanks(1), literal("*  3  1.0  deg C     *"), record_break(),
    literal(" "), blanks(1), literal("*  4 10.0  deg C     *"), record_break(),
    literal(" "), blanks(1), literal("**********************"), record_break(),
};

constexpr std::array pitch_prompt_layout{literal("  計算ピッチを選択: "), hold_line()};
constexpr std::array tmax_prompt_layout{literal("  計算する最大温度: "), hold_line()};
constexpr std::array print_prompt_layout{literal(" （1 ･･ 印字する 2 ･･ 印字しない）:"), hold_line()};

constexpr std::array column_header_layout{
    literal("0"), blanks(1), literal("温度(deg)"),
    blanks(5), literal("(MPa)"),
    blanks(9), literal("(KG/m2 A)"),
    blanks(5), literal("v1(m3/Kg)"),
    blanks(3), literal("v2(m3/Kg)"),
    blanks(1), literal("(1/v2)(KG/m3)"),
    record_break(),
};

// The row has no carriage control of its own: the temperature field's first
// column serves as one.
constexpr std::array table_row_layout{
    real_field(9, 3),              // TEMP,  deg C
    blanks(2), real_field(12, 8),  // PMPA,  MPa
    blanks(2), real_field(14, 5),  // PKGM2, kgf/m2 absolute
    blanks(2), real_field(12, 8),  // V1,    m3/kg
    blanks(2), real_field(11, 7),  // V2,    m3/kg
    blanks(2), real_field(10, 6),  // RHOV,  kg/m3
};

// The table by pressure: the pressure and the saturation temperature change
// places, in the fields of the temperature table's row, and the labels of
// the other four columns stand where they stand above them.
constexpr std::array pressure_header_layout{
    literal("0"), blanks(1), literal("圧力(MPa)"),
    blanks(2), literal("飽和温度(deg)"),
    blanks(4), literal("(KG/m2 A)"),
    blanks(5), literal("v1(m3/Kg)"),
    blanks(3), literal("v2(m3/Kg)"),
    blanks(1), literal("(1/v2)(KG/m3)"),
    record_break(),
};

// The pressure's field, wide for any pressure below 100 MPa, leaves its
// first column blank as the carriage control.
constexpr std::array pressure_row_layout{
    real_field(12, 8),             // P,     MPa, the pressure given
    blanks(2), real_field(9, 3),   // TSAT,  deg C
    blanks(2), real_field(14, 5),  // PKGM2, kgf/m2 absolute
    blanks(2), real_field(12, 8),  // V1,    m3/kg
    blanks(2), real_field(11, 7),  // V2,    m3/kg
    blanks(2), real_field(10, 6),  // RHOV,  kg/m3
};

constexpr std::array new_page_layout{literal("1")};

}  // namespace

const std::span<const layout_element> banner = banner_layout;
const std::span<const layout_element> pitch_menu = pitch_menu_layout;
const std::span<const layout_element> pitch_prompt = pitch_prompt_layout;
const std::span<const layout_element> tmax_prompt = tmax_prompt_layout;
const std::span<const layout_element> print_prompt = print_prompt_layout;
const std::span<const layout_element> column_header = column_header_layout;
const std::span<const layout_element> table_row = table_row_layout;
const std::span<const layout_element> pressure_header = pressure_header_layout;
const std::span<const layout_element> pressure_row = pressure_row_layout;
const std::span<const layout_element> new_page = new_page_layout;

const std::string_view escape = "\x1b";
const std::string_view clear_screen = "[2J";
const std::string_view input_error = " 入力エラーです。";
const std::string_view tmax_retry = " もう一度最大温度を入力！";
const std::string_view print_question = " 計算結果は印字しますか？";
const std::string_view paper_message = " 用紙をセットして下さい: ";

const std::string_view notice = notice_text;

const std::string_view pause_text = "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";
const std::string_view stop_text = "Stop - Program terminated.\r\n";

}  // namespace vaptab::texts
