// SPDX-License-Identifier: MIT
// VAPTAB: the dialogue, from the screen clear to the stop. The table itself
// (statements 15 and 20 to 28) is the table room's (table/statements.h).
//
// Statement numbers, as the run-time error reports show them after "VAPTAB":
//    1 screen clear            10 print question          20 row temperature TEMP
//    2 banner and menu         11 print choice checked    21 CALL SATPRS
//    3 pitch prompt and read   12 printer opened          22 CALL STVRG1
//    4 pitch checked           13 paper message, pause    23 CALL STVL68
//    5 tmax prompt and read    14 screen clear            24 density RHOV
//    6 tmax checked            15 banner and header       25 row written
//    7 row count NROWS                                    26 group of five
//                                                         27 page of 45
//                                                         28 closing new page
//                                                         29 channel closed
//                                                         30 stop
#include "dialogue/vaptab.h"

#include <steam/steam.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "dialogue/console.h"
#include "dialogue/pause.h"
#include "pages/pdf_printer.h"
#include "printer/printer_channel.h"
#include "records/records.h"
#include "reports/position.h"
#include "reports/reports.h"
#include "table/table.h"
#include "texts/texts.h"

namespace vaptab {
namespace {

constexpr const char* module = "VAPTAB";
void at(int statement) noexcept { record_position(module, statement); }

// The clear is meant to put the cursor home too; a terminal's ESC [2J leaves
// it where it was, so a terminal gets the home sequence after it. Any other
// screen (a file, a pipe) gets exactly the clear's own bytes.
void clear_screen(channel& screen, bool screen_is_terminal) {
  constexpr std::string_view cursor_home = "[H";
  if (screen_is_terminal) {
    screen.write_free_form({texts::escape, texts::clear_screen, texts::escape, cursor_home});
  } else {
    screen.write_free_form({texts::escape, texts::clear_screen});
  }
}

}  // namespace

void VAPTAB(platform& p) {
  program_end end(p);
  console con(p, end);
  channel prn("PRN", nullptr, end);
  end.watch(&con.out(), &prn);
  const steam::scoped_fault_handler faults(end);
  channel& screen = con.out();

  std::int32_t KPITCH = 0;
  float PITCH = 0.0f;
  float TMAX = 0.0f;
  std::int32_t NROWS = 0;
  std::int32_t KPRINT = 0;

  // An answer that cannot be read gets the message and the question again;
  // input that has ended for good cannot answer it, so the run ends there.
  auto input_error = [&](const auto& answer) {
    screen.write_free_form({texts::input_error});
    if (answer.final) end.input_ended(answer.error);
  };

  at(1);
  clear_screen(screen, p.screen_is_terminal());
  at(2);
  write_formatted(screen, texts::banner);
  write_formatted(screen, texts::pitch_menu);

  for (;;) {
    at(3);
    write_formatted(screen, texts::pitch_prompt);
    const auto answer = con.read_integer(2);
    at(4);
    if (!answer.ok()) {
      input_error(answer);
      continue;
    }
    KPITCH = answer.value;
    if (KPITCH >= 1 && KPITCH <= 4) break;
  }
  PITCH = pitch_of_choice(KPITCH);

  for (;;) {
    at(5);
    screen.write_free_form({});
    write_formatted(screen, texts::tmax_prompt);
    const auto answer = con.read_real(10);
    at(6);
    if (!answer.ok()) {
      input_error(answer);
      continue;
    }
    TMAX = answer.value;
    if (TMAX > 0.0f) break;
    screen.write_free_form({});
    screen.write_free_form({texts::tmax_retry});
  }

  at(7);
  NROWS = row_count(TMAX, PITCH);

  for (;;) {
    at(10);
    screen.write_free_form({});
    screen.write_free_form({texts::print_question});
    write_formatted(screen, texts::print_prompt);
    const auto answer = con.read_integer(2);
    at(11);
    if (!answer.ok()) {
      input_error(answer);
      continue;
    }
    KPRINT = answer.value;
    if (KPRINT >= 1 && KPRINT <= 2) break;
  }

  std::unique_ptr<output_device> printer;
  channel* out = &screen;
  if (KPRINT == 1) {
    at(12);
    printer = open_printer(p, prn);
    pages::name_printed_table(*printer, PITCH, TMAX);
    out = &prn;
    at(13);
    screen.write_free_form({texts::paper_message});
    pause(con, p);
  } else {
    at(14);
    clear_screen(screen, p.screen_is_terminal());
  }

  write_table(*out, PITCH, NROWS);
  at(29);
  close_table_channel(*out, printer.get(), end);
  at(30);
  end.stop();
}

}  // namespace vaptab
