// SPDX-License-Identifier: MIT
// The ways the program ends: the stop, the device-write and arithmetic
// reports, and the line ends that every open channel gets at the end.
#include "records/records.h"
#include "reports/position.h"
#include "reports/reports.h"
#include "dialogue/vaptab.h"
#include <steam/fault.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

#include "expected.h"
#include "fakes.h"

namespace {

using vaptab::channel;
using vaptab::program_end;
using vaptab_test::fake_platform;
using vaptab_test::same_bytes;
using vaptab_test::terminated;
using vaptab_test::text;

// The position record belongs to the thread: a new thread starts with none.
// Runs `body` there and gives the status it ended the program with.
int ending_status_on_fresh_thread(const std::function<void()>& body) {
  // Stays -1 if `body` returns without ending the program, so the caller's comparison of the
  // status fails as well as the check inside the thread.
  int status = -1;
  // The lambda captures by reference, which holds because the join below keeps `body` and `status`
  // alive until the thread has finished.
  std::thread t([&] {
    try {
      body();
      ADD_FAILURE() << "the program did not end";
    } catch (const terminated& e) {
      // The fake platform's end of the program arrives here as an exception carrying the status.
      // It has to be caught inside the thread, since an exception that leaves a thread's function
      // calls std::terminate and would take the whole test process down.
      status = e.status;
    }
  });
  // The join also orders the write of `status` before the read in the return.
  t.join();
  return status;
}

// Shared by the report and stop tests under several names. The order of the members matters: `end`
// refers to `p`, and both channels refer to a device and to `end`, so each must be built after
// what it refers to and destroyed before it.
struct ending : ::testing::Test {
  fake_platform p{""};
  program_end end{p};
  vaptab_test::recording_device printer;
  channel con{"CON", &p.screen_device, end, true};
  channel prn{"PRN", &printer, end};
  // Makes both channels known to the ending. This is how a failure or a stop can find the lines
  // left open on the screen and on the printer and end them.
  void SetUp() override { end.watch(&con, &prn); }
};

using DeviceWriteReport = ending;

TEST_F(DeviceWriteReport, AccessDeniedIsF6421AndEveryOtherFailureF6422OnBothChannels) {
  struct row {
    int error;
    const char* code;
  };
  // The error number alone picks the code: the two permission errors give F6421, a full disk or an
  // I/O error F6422. The channel changes just the name inside WRITE().
  const row table[] = {{EACCES, "F6421"}, {EPERM, "F6421"}, {EIO, "F6422"},
                       {ENOSPC, "F6422"}, {EPIPE, "F6422"}, {EBADF, "F6422"}};
  for (const row& r : table) {
    for (const char* name : {"PRN", "CON"}) {
      if (r.error == EPIPE && std::string_view(name) == "CON") continue;  // the quiet end below
      SCOPED_TRACE(std::string(name) + ", errno " + std::to_string(r.error));
      // A new platform and ending for each case, so the error device holds this case's report and
      // nothing from an earlier one. No channel is watched here, so no line ends are involved.
      fake_platform q("");
      program_end e(q);
      const int status = ending_status_on_fresh_thread([&] {
        // Recorded inside the body because the report is made on that same thread; a position
        // recorded on the test's thread would not appear in it.
        vaptab::record_position("VAPTAB", 25);
        e.device_write_failed(name, r.error, q.screen_device);
      });
      EXPECT_EQ(status, 1);
      // PRN with EACCES, for example, gives "VAPTAB(25) : run-time error F6421: WRITE(PRN)"
      // between a leading line end and two closing ones.
      EXPECT_TRUE(same_bytes(q.error_device.bytes(), std::string("\r\nVAPTAB(25) : run-time error ") + r.code +
                                                         ": WRITE(" + name + ")\r\n\r\n"));
    }
  }
}

TEST_F(DeviceWriteReport, HasNoPositionPrefixWhileNoPositionHasBeenRecorded) {
  const int status =
      ending_status_on_fresh_thread([&] { end.device_write_failed("CON", ENOSPC, p.screen_device); });
  EXPECT_EQ(status, 1);
  // Only the "VAPTAB(n) : " part falls away; the leading line end and the two closing ones stay.
  EXPECT_TRUE(same_bytes(p.error_device.bytes(), "\r\nrun-time error F6422: WRITE(CON)\r\n\r\n"));
}

// A device that says what failed, as the system's devices do.
class describing_device final : public vaptab::output_device {
 public:
  int write(std::string_view) override { return 0; }
  std::string describe_failure(int error) const override { return "printer: t.prn: errno " + std::to_string(error); }
};

TEST_F(DeviceWriteReport, IsFollowedByTheDevicesOwnWordsOnALineOfTheirOwn) {
  // Being const, the device can lend the report its description, while the non-const `write` is
  // out of reach.
  const describing_device d;
  const int status = ending_status_on_fresh_thread([&] { end.device_write_failed("PRN", ENOSPC, d); });
  EXPECT_EQ(status, 1);
  // The device's words follow the report's empty line, start with "vaptab: " and end in a bare LF,
  // unlike the CR LF of the report itself.
  EXPECT_TRUE(same_bytes(p.error_device.bytes(), "\r\nrun-time error F6422: WRITE(PRN)\r\n\r\nvaptab: printer: t.prn: errno " +
                                                     std::to_string(ENOSPC) + "\n"));
}

// A reader of standard output that has gone ends the program as SIGPIPE
// would, without a report; the printer still gets its line end.
TEST_F(DeviceWriteReport, ABrokenPipeOnTheScreenEndsQuietlyWith141AndOnThePrinterIsReported) {
  const describing_device d;
  // The blank in column one is carriage control and is not printed. The record leaves "row" on an
  // open line, which the ending then has to close.
  prn.write_record(" row");
  const int status = ending_status_on_fresh_thread([&] { end.device_write_failed("CON", EPIPE, d); });
  // 141 is 128 + 13, the status a shell shows for a process killed by SIGPIPE.
  EXPECT_EQ(status, 141);
  EXPECT_EQ(p.error_device.bytes(), "");
  EXPECT_EQ(printer.bytes(), "row\r\n");
  EXPECT_TRUE(p.screen_device.writes.empty());

  // A second platform and ending, so that nothing of the quiet end above carries over into the
  // printer's case.
  fake_platform q("");
  program_end e(q);
  const int printer_status = ending_status_on_fresh_thread([&] { e.device_write_failed("PRN", EPIPE, d); });
  EXPECT_EQ(printer_status, 1);
  // Compares the beginning alone, as the rest is the errno's number, which depends on the system.
  EXPECT_TRUE(q.error_device.bytes().starts_with("\r\nrun-time error F6422: WRITE(PRN)\r\n\r\nvaptab: printer: "));
}

TEST_F(DeviceWriteReport, TheFailedDeviceGetsNothingMoreAndTheOtherChannelItsLineEnd) {
  con.write_free_form({"paper"});
  prn.write_record(" row");
  // Set after the first record has been accepted, so the failure comes with the second one, while
  // both channels have an open line.
  printer.error = EIO;
  // Here the channel itself meets the error and passes it to the ending it was built with; the
  // test does not call the report directly.
  const int status = ending_status_on_fresh_thread([&] { prn.write_record(" next row"); });
  EXPECT_EQ(status, 1);
  // "row" without CR LF: the line was open, yet the ending leaves the device that failed alone.
  EXPECT_EQ(printer.bytes(), "row");
  EXPECT_TRUE(same_bytes(p.screen_device.bytes(), "paper\r\n"));
  EXPECT_TRUE(same_bytes(p.error_device.bytes(), "\r\nrun-time error F6422: WRITE(PRN)\r\n\r\n"));
}

TEST_F(DeviceWriteReport, AFailingScreenEndsTheProgramWithoutFurtherScreenOutput) {
  p.screen_device.error = EACCES;
  // Writes count from 0, so the first is accepted and the second, with index 1, is refused.
  p.screen_device.fail_from = 1;
  con.write_free_form({"first"});
  const int status = ending_status_on_fresh_thread([&] { con.write_free_form({"second"}); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p.screen_device.writes, std::vector<std::string>{"first"});
  // `failed` counts refused writes. A line end tried on the screen during the ending would be
  // refused too and make it 2.
  EXPECT_EQ(p.screen_device.failed, 1) << "no line end may follow on the failed screen";
  EXPECT_TRUE(same_bytes(p.error_device.bytes(), "\r\nrun-time error F6421: WRITE(CON)\r\n\r\n"));
}

using ArithmeticReport = ending;

TEST_F(ArithmeticReport, FaultsAreReportedWithTheirCodeTextAndStatus) {
  struct row {
    steam::fault_kind kind;
    int number;
    const char* function;
    const char* text;
    int status;
  };
  using k = steam::fault_kind;
  // For floating-point faults the status is 128 plus the number, so overflow, number 4, gives
  // M6104 and 132. Math function faults use the M620x codes, name the function and end with status
  // 1 whatever their number.
  const row table[] = {
      {k::floating_point, 1, nullptr, "M6101: MATH\r\n- floating-point error: invalid\r\n", 129},
      {k::floating_point, 3, nullptr, "M6103: MATH\r\n- floating-point error: divide by 0\r\n", 131},
      {k::floating_point, 4, nullptr, "M6104: MATH\r\n- floating-point error: overflow\r\n", 132},
      {k::math_function, 1, "log", "M6201: MATH\r\n- log: DOMAIN error\r\n", 1},
      {k::math_function, 2, "log", "M6202: MATH\r\n- log: SING error\r\n", 1},
      {k::math_function, 3, "exp", "M6203: MATH\r\n- exp: OVERFLOW error\r\n", 1},
      {k::math_function, 1, "sqrt", "M6201: MATH\r\n- sqrt: DOMAIN error\r\n", 1},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.text);
    fake_platform q("");
    program_end e(q);
    const int status = ending_status_on_fresh_thread([&] {
      vaptab::record_position("VAPTAB", 23);  // the call; the fault is placed inside the routine
      e.arithmetic_fault(steam::fault{r.kind, r.number, r.function, steam::position{"STVL68", 41}});
    });
    EXPECT_EQ(status, r.status);
    // The fault's own position, STVL68(41), is the one reported, although VAPTAB(23) was recorded
    // on the same thread.
    EXPECT_TRUE(same_bytes(q.error_device.bytes(), std::string("\r\nSTVL68(41) : run-time error ") + r.text));
  }
}

// A fault from outside the numbered routines (SATPRS, the density) has no
// position of its own: it is reported at the program's statement that called
// for it; with nothing recorded, without a position.
TEST_F(ArithmeticReport, AFaultWithoutPositionIsPlacedAtTheProgramsStatement) {
  struct row {
    const char* module;
    int statement;
    const char* prefix;
  };
  // The last row records nothing, so its prefix shrinks to the bare line end that opens a report.
  const row table[] = {{"VAPTAB", 21, "\r\nVAPTAB(21) : "}, {"VAPTAB", 24, "\r\nVAPTAB(24) : "}, {nullptr, 0, "\r\n"}};
  for (const row& r : table) {
    SCOPED_TRACE(r.prefix);
    fake_platform q("");
    program_end e(q);
    const int status = ending_status_on_fresh_thread([&] {
      if (r.module != nullptr) vaptab::record_position(r.module, r.statement);
      // The empty braces give the fault no position, which sends the report to the recorded one.
      e.arithmetic_fault(steam::fault{steam::fault_kind::floating_point, 4, nullptr, {}});
    });
    EXPECT_EQ(status, 132);
    EXPECT_TRUE(same_bytes(q.error_device.bytes(),
                           std::string(r.prefix) + "run-time error M6104: MATH\r\n- floating-point error: overflow\r\n"));
  }
}

TEST_F(ArithmeticReport, EveryOpenLineGetsItsLineEndAndNoStopMessageFollows) {
  con.write_free_form({"paper"});
  prn.write_record(" row");
  const int status = ending_status_on_fresh_thread([&] {
    end.arithmetic_fault(steam::fault{steam::fault_kind::floating_point, 4, nullptr, {}});
  });
  EXPECT_EQ(status, 132);
  // Comparing all the bytes also shows that the stop's text is missing: after "paper" comes one
  // line end and nothing else.
  EXPECT_TRUE(same_bytes(p.screen_device.bytes(), "paper\r\n"));
  EXPECT_TRUE(same_bytes(printer.bytes(), "row\r\n"));
}

// What fails after a report, in the line ends of the end, does not change
// the status the report gave: a reader of the screen that left right after
// the last row, a screen or a printer that fails there. It is still
// reported when it is not the screen's quiet broken pipe. Without a report
// before it, a failure at the end decides the status as anywhere else.
TEST(EndAfterAReport, TheFirstReportsStatusStandsWhateverFailsInTheLineEndsAfterIt) {
  // None of the expected reports has a position, because the body records none on its new thread.
  const std::string overflow_report = "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n";
  const std::string con_report = "\r\nrun-time error F6422: WRITE(CON)\r\n\r\n";
  const std::string prn_report = "\r\nrun-time error F6422: WRITE(PRN)\r\n\r\n";
  const std::string input_report = "vaptab: standard input ended before the answer\n";
  enum class how { overflow, printer_write_fails, input_ended, stop };
  struct row {
    const char* name;
    how ends;
    int screen_error, printer_error;  // of the writes after the ending begins
    std::string err;
    int status;
  };
  // When two things fail, the texts add up in order but the first status stays: overflow and then
  // EIO on the screen gives both reports and 132. EPIPE on the screen adds no text. The two stop
  // rows have no report before them, so there the failing line end sets the status, 141 or 1.
  const row table[] = {
      {"overflow, the screen's reader gone", how::overflow, EPIPE, 0, overflow_report, 132},
      {"overflow, the screen failing", how::overflow, EIO, 0, overflow_report + con_report, 132},
      {"overflow, the printer command gone", how::overflow, 0, EPIPE, overflow_report + prn_report, 132},
      {"a printer write failing, the screen's reader gone", how::printer_write_fails, EPIPE, EIO, prn_report, 1},
      {"input ended, the screen's reader gone", how::input_ended, EPIPE, 0, input_report, 1},
      {"the stop, the screen's reader gone", how::stop, EPIPE, 0, "", 141},
      {"the stop, the screen failing", how::stop, EIO, 0, con_report, 1},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    fake_platform q("");
    program_end e(q);
    vaptab_test::recording_device printer;
    channel con{"CON", &q.screen_device, e, true};
    channel prn{"PRN", &printer, e};
    e.watch(&con, &prn);
    // Both lines are left open on purpose; without an open line the ending would have no line end
    // to write, and the failure set below would not be met.
    con.write_free_form({"last row"});
    prn.write_record(" last row");
    for (auto [device, error] : {std::pair{&q.screen_device, r.screen_error}, std::pair{&printer, r.printer_error}}) {
      // An error of 0 lets the device go on accepting writes. With any other, the threshold below
      // spares what has been written so far and refuses everything after it.
      device->error = error;
      device->fail_from = device->writes.size();
    }
    const int status = ending_status_on_fresh_thread([&] {
      // The cases without a break depend on their call not returning, since it ends the program. A
      // record write can return, so it has a break; the helper would then report that the program
      // did not end.
      switch (r.ends) {
        case how::overflow: e.arithmetic_fault(steam::fault{steam::fault_kind::floating_point, 4, nullptr, {}});
        case how::printer_write_fails: prn.write_record(" next row"); break;
        case how::input_ended: e.input_ended(0);
        case how::stop: e.stop();
      }
    });
    EXPECT_EQ(status, r.status);
    EXPECT_TRUE(same_bytes(q.error_device.bytes(), r.err));
  }
}

using Stop = ending;

TEST_F(Stop, OnAnOpenLineWritesALineEndBeforeTheTextAndTheEndOneMore) {
  con.write_free_form({"paper"});
  EXPECT_EQ(ending_status_on_fresh_thread([&] { end.stop(); }), 0);
  // Three line ends: one closes "paper", one ends the stop's text, and the last comes from the
  // ending, which finds the screen's channel still open.
  EXPECT_TRUE(same_bytes(p.screen_device.bytes(), "paper\r\nStop - Program terminated.\r\n\r\n"));
  EXPECT_TRUE(p.error_device.writes.empty());
}

TEST_F(Stop, AfterTheCloseOfTheScreenWritesOnlyItsText) {
  con.write_free_form({"last"});
  con.close();
  EXPECT_EQ(ending_status_on_fresh_thread([&] { end.stop(); }), 0);
  // The close has already ended the "last" line, so the stop adds its text and that text's own
  // line end, with none before it and no extra one after.
  EXPECT_TRUE(same_bytes(p.screen_device.bytes(), "last\r\nStop - Program terminated.\r\n"));
}

TEST_F(Stop, EndsThePrintersOpenLineToo) {
  prn.write_record(" row");
  EXPECT_EQ(ending_status_on_fresh_thread([&] { end.stop(); }), 0);
  EXPECT_TRUE(same_bytes(printer.bytes(), "row\r\n"));
}

// The whole dialogue in the test process, the printer refusing its first
// write as access denied: a permission error cannot be provoked on a real
// file while the tests run as root.
struct dialogue_in_process : ::testing::Test {
  // Takes out the fault handler after each test, so that one set during a run cannot be called
  // when that run's platform no longer exists.
  void TearDown() override { steam::set_fault_handler({}); }
  // Each run gets its own thread, so the position recorded by one dialogue cannot show up in the
  // report of the next.
  static int run(fake_platform& p) {
    return ending_status_on_fresh_thread([&] { vaptab::VAPTAB(p); });
  }
};

TEST_F(dialogue_in_process, APrinterRefusingTheWriteEndsWithF6421) {
  for (const int error : {EACCES, EPERM}) {
    SCOPED_TRACE("errno " + std::to_string(error));
    // The answers in order: pitch 4, maximum 100, 1 for the printer, and an empty line for the
    // pause before printing.
    fake_platform p("4\n100\n1\n\n");
    p.printer_device.error = error;
    EXPECT_EQ(run(p), 1);
    const auto& t = text();
    // The expected screen stops after the pause. The final CR LF is the line end the ending gives
    // the pause's open line, and no stop text follows it.
    const std::string screen = vaptab_test::opening() + vaptab_test::on_new_line(t.pitch_prompt) + " " +
                               vaptab_test::on_new_line(t.tmax_prompt) + " \r\n" + t.print_question +
                               vaptab_test::on_new_line(t.print_prompt) + " " + t.paper_message + "\r\n" +
                               std::string(vaptab_test::pause_text) + "\r\n";
    EXPECT_TRUE(same_bytes(p.screen_device.bytes(), screen));
    EXPECT_TRUE(p.printer_device.writes.empty());
    const std::string err = p.error_device.bytes();
    // The statement number is left open by checking the two ends of the report around it.
    EXPECT_TRUE(err.starts_with("\r\nVAPTAB(")) << vaptab_test::escaped(err);
    EXPECT_TRUE(err.ends_with(") : run-time error F6421: WRITE(PRN)\r\n\r\n")) << vaptab_test::escaped(err);
  }
}

TEST_F(dialogue_in_process, AScreenRefusingTheWriteEndsWithF6421OnCon) {
  fake_platform p("4\n100\n2\n");
  p.screen_device.error = EACCES;
  EXPECT_EQ(run(p), 1);
  // Even the first screen write is refused, so the program ends before anything is shown, and no
  // line end is accepted afterwards.
  EXPECT_TRUE(p.screen_device.writes.empty());
  const std::string err = p.error_device.bytes();
  EXPECT_TRUE(err.starts_with("\r\nVAPTAB(")) << vaptab_test::escaped(err);
  EXPECT_TRUE(err.ends_with(") : run-time error F6421: WRITE(CON)\r\n\r\n")) << vaptab_test::escaped(err);
}

TEST_F(dialogue_in_process, APrinterRefusingOnlyItsCloseEndsWithF6421) {
  // Pitch 4 steps by 10 degrees, so a maximum of 10 makes a table of one row.
  fake_platform p("4\n10\n1\n\n");
  // The writes succeed and the error comes from the close alone; it is still reported as
  // WRITE(PRN), with the code for a refused permission.
  p.printer_device.close_error = EACCES;
  EXPECT_EQ(run(p), 1);
  // One close: the ending does not try again on the printer whose close has failed.
  EXPECT_EQ(p.printer_device.closes, 1);
  EXPECT_FALSE(p.printer_device.writes.empty());
  EXPECT_TRUE(p.error_device.bytes().ends_with(") : run-time error F6421: WRITE(PRN)\r\n\r\n"))
      << vaptab_test::escaped(p.error_device.bytes());
  EXPECT_TRUE(p.screen_device.bytes().ends_with(std::string(vaptab_test::pause_text) + "\r\n"))
      << "no stop message after a report";
}

}  // namespace
