// VAPTAB: the dialogue, the row count and the table loop.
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
#include "driver/vaptab.h"

#include <steam/steam.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "driver/console.h"
#include "driver/pause.h"
#include "driver/records.h"
#include "driver/reports.h"
#include "driver/texts.h"
#include "steam/arith.h"

namespace vaptab {
namespace {

using steam::real10;
using steam::real4;

constexpr const char* module = "VAPTAB";
void at(int statement) noexcept { steam::record_position(module, statement); }

constexpr real4 one{1.0f};

}  // namespace

row_values table_row_values(std::int32_t IROW, float PITCH) {
  row_values r;
  float PBAR = 0.0f;
  at(20);
  r.TEMP = steam::store_single(steam::widen_integer(IROW) * real4{PITCH}).value;
  at(21);
  steam::SATPRS(r.TEMP, PBAR, r.PMPA, r.PKGM2);
  at(22);
  steam::STVRG1(r.TEMP, r.PMPA, r.V1);
  at(23);
  steam::STVL68(r.TEMP, r.PMPA, r.V2);
  at(24);
  r.RHOV = steam::store_single(one / real4{r.V2}).value;
  return r;
}

float pitch_of_choice(int kpitch) noexcept {
  constexpr std::array<float, 4> steps{0.01f, 0.1f, 1.0f, 10.0f};
  return steps[static_cast<std::size_t>(kpitch - 1)];
}

// (TMAX - PITCH)/PITCH + 1 in extended precision, truncated: the single 0.1
// lies above one tenth, so 100 with that pitch gives 999 rows, not 1000.
// A count beyond the 32-bit range is held at its largest value: the table
// then runs until the formulation overflows, as any very high maximum does.
int row_count(float tmax, float pitch) {
  const real4 t{tmax};
  const real4 p{pitch};
  const std::int64_t n = steam::truncate_integer((t - p) / p + one);
  if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<int>(n);
}

void write_table(channel& out, float PITCH, std::int32_t NROWS) {
  at(15);
  write_formatted(out, texts::banner);
  write_formatted(out, texts::column_header);

  std::int32_t NGROUP = 0;
  std::int32_t NPAGE = 0;
  for (std::int32_t IROW = 1; IROW <= NROWS; ++IROW) {
    const row_values r = table_row_values(IROW, PITCH);
    at(25);
    const std::array<float, 6> row{r.TEMP, r.PMPA, r.PKGM2, r.V1, r.V2, r.RHOV};
    write_formatted(out, texts::table_row, row);
    at(26);
    if (++NGROUP == 5) {
      out.write_free_form({});
      NGROUP = 0;
    }
    at(27);
    if (++NPAGE % 45 == 0) {
      write_formatted(out, texts::new_page);
      write_formatted(out, texts::column_header);
      NPAGE = 0;
    }
  }

  at(28);
  write_formatted(out, texts::new_page);
}

void VAPTAB(platform& p) {
  program_end end(p);
  console con(p, end);
  channel prn("PRN", nullptr, end);
  end.watch(&con.out(), &prn);
  end.report_arithmetic_faults();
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
  screen.write_free_form({texts::escape, texts::clear_screen});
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
    printer = p.open_printer();
    prn.connect(printer.get());
    out = &prn;
    at(13);
    screen.write_free_form({texts::paper_message});
    pause(con, p);
  } else {
    at(14);
    screen.write_free_form({texts::escape, texts::clear_screen});
  }

  write_table(*out, PITCH, NROWS);
  at(29);
  out->close();
  if (printer != nullptr) {
    if (const int e = printer->close(); e != 0) end.device_write_failed(prn.name(), e);
  }
  at(30);
  end.stop();
}

}  // namespace vaptab
