// SPDX-License-Identifier: MIT
// The program's texts and layouts, as Shift-JIS (code page 932) bytes.
#pragma once

#include <span>
#include <string_view>

#include "records/records.h"

namespace vaptab::texts {

// Formatted layouts.
extern const std::span<const layout_element> banner;        // 2 records
extern const std::span<const layout_element> pitch_menu;    // 8 records and a blank one
extern const std::span<const layout_element> pitch_prompt;  // held line
extern const std::span<const layout_element> tmax_prompt;   // held line
extern const std::span<const layout_element> print_prompt;  // held line
extern const std::span<const layout_element> column_header; // 1 record and a blank one
extern const std::span<const layout_element> table_row;     // six real fields
extern const std::span<const layout_element> pressure_header; // 1 record and a blank one
extern const std::span<const layout_element> pressure_row;     // six real fields
extern const std::span<const layout_element> new_page;

// Items of free-form records.
extern const std::string_view escape;        // the byte 1B
extern const std::string_view clear_screen;  // "[2J", after the escape
extern const std::string_view input_error;
extern const std::string_view tmax_retry;
extern const std::string_view print_question;
extern const std::string_view paper_message;

// The 47-character notice of the banner's second record.
extern const std::string_view notice;

// Texts of the pause, the stop and the run-time error reports (ASCII).
extern const std::string_view pause_text;
extern const std::string_view stop_text;

}  // namespace vaptab::texts
