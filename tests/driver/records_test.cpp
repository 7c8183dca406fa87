// SPDX-License-Identifier: MIT
// The record layer: carriage control, held and open lines, free-form and
// formatted records, the close, and how records reach the device.
#include "records/records.h"
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "expected.h"
#include "fakes.h"

namespace {

using vaptab::blanks;
using vaptab::channel;
using vaptab::layout_element;
using vaptab::literal;
using vaptab::real_field;
using vaptab::record_break;
using vaptab_test::escaped;
using vaptab_test::recording_device;
using vaptab_test::same_bytes;
using vaptab_test::throwing_sink;

using writes = std::vector<std::string>;

// Lists the writes one by one, each in its own quotes, because the tests below check where one
// write ends and the next begins as well as the bytes.
std::string shown(const writes& w) {
  std::string s = "[";
  for (const auto& x : w) s += "\"" + escaped(x) + "\" ";
  return s + "]";
}

// Each test gets a new device, sink and channel, so line state never carries over between tests.
// The device and the sink stand before the channel because members are built in order and the
// channel is given both when it is constructed.
struct printer_fixture : ::testing::Test {
  recording_device device;
  throwing_sink sink;
  channel prn{"PRN", &device, sink};
};

using CarriageControl = printer_fixture;

// The first byte is consumed as control and never printed. On an open line "0AB" becomes CR LF CR
// LF "AB": one line end for the open line and one for the skipped line. On a fresh line one CR LF
// is enough. "1" and "+" send the same bytes in both states, and a byte with no meaning of its
// own, such as "x" or "2", acts like a blank.
TEST_F(CarriageControl, EachFirstByteSendsItsMovementAheadOfTheRecord) {
  struct row {
    char first;
    bool open;
    std::string ahead;
  };
  const row table[] = {
      {' ', false, ""},           {' ', true, "\r\n"},
      {'0', false, "\r\n"},       {'0', true, "\r\n\r\n"},
      {'1', false, "\r\n\f\b \r"}, {'1', true, "\r\n\f\b \r"},
      {'+', false, "\r"},         {'+', true, "\r"},
      {'x', false, ""},           {'x', true, "\r\n"},
      {'2', false, ""},           {'2', true, "\r\n"},
  };
  for (const row& r : table) {
    SCOPED_TRACE(std::string("first byte '") + r.first + "', open line " + (r.open ? "set" : "clear"));
    recording_device d;
    channel c("PRN", &d, sink);
    // Set directly, since opening the line with a real record would add a write of its own to the
    // list compared below.
    c.state.open_line = r.open;
    c.write_record(std::string(1, r.first) + "AB");
    // A single element is expected: the movement and the record must reach the device in the same
    // write.
    EXPECT_EQ(d.writes, writes{r.ahead + "AB"}) << shown(d.writes);
    EXPECT_TRUE(c.state.open_line);
    EXPECT_FALSE(c.state.held_line);
  }
}

// A line end is sent ahead of the following record, not behind its own, so "A" goes out bare and
// its line stays open until "B" arrives.
TEST_F(CarriageControl, NothingIsWrittenAfterARecordUntilTheNextOne) {
  prn.write_record(" A");
  prn.write_record(" B");
  prn.write_record("0C");
  EXPECT_EQ(device.writes, (writes{"A", "\r\nB", "\r\n\r\nC"})) << shown(device.writes);
}

using HeldLine = printer_fixture;

// The prompt loses its first blank to carriage control, but the record after it is sent whole: on
// a held line even "0" or "1" is plain text and moves nothing.
TEST_F(HeldLine, TheRecordAfterAPromptContinuesItsLineWithTheFirstByteAsText) {
  for (const std::string next : {" X", "0X", "1X", "+X", "yX"}) {
    SCOPED_TRACE("record \"" + next + "\"");
    recording_device d;
    channel c("CON", &d, sink, true);
    c.write_record("  P: ", true);
    EXPECT_TRUE(c.state.held_line);
    c.write_record(next);
    EXPECT_EQ(d.writes, (writes{" P: ", next})) << shown(d.writes);
    EXPECT_FALSE(c.state.held_line) << "only the one record continues the line";
    // The line is now open but no longer held, so the blank is carriage control again and turns
    // into CR LF.
    c.write_record(" Z");
    EXPECT_EQ(d.writes.back(), "\r\nZ");
  }
}

// The second prompt keeps both its leading blanks because it continues a held line. The free-form
// item then brings the one blank that starts a free-form record.
TEST_F(HeldLine, APromptAfterAPromptContinuesTheLineAndHoldsItAgain) {
  prn.write_record("  P: ", true);
  prn.write_record("  P: ", true);
  EXPECT_TRUE(prn.state.held_line);
  prn.write_free_form({"E"});
  EXPECT_EQ(device.writes, (writes{" P: ", "  P: ", " E"})) << shown(device.writes);
}

TEST_F(HeldLine, AnEmptyRecordAfterAPromptIsOneBlankOnItsLine) {
  prn.write_record("  P: ", true);
  prn.write_free_form({});
  EXPECT_EQ(device.writes, (writes{" P: ", " "})) << shown(device.writes);
}

using BlankRecord = printer_fixture;

// The first blank record has no line to end and no text, so no write takes place, yet it marks the
// line open. That is why "T" already comes with CR LF ahead of it. Each later blank record sends
// just the line end of the line before.
TEST_F(BlankRecord, EndsTheOpenLineAndSendsNothingOnAFreshOne) {
  prn.write_free_form({});  // nothing written yet: nothing to send
  EXPECT_TRUE(device.writes.empty()) << shown(device.writes);
  EXPECT_TRUE(prn.state.open_line);
  prn.write_record(" T");
  prn.write_free_form({});
  prn.write_free_form({});
  prn.write_record(" U");
  EXPECT_EQ(device.writes, (writes{"\r\nT", "\r\n", "\r\n", "\r\nU"})) << shown(device.writes);
}

TEST_F(BlankRecord, AnEmptyRecordIsWrittenAsASingleBlank) {
  prn.write_record(" T");
  prn.write_record("");
  prn.write_record("", true);
  EXPECT_TRUE(prn.state.held_line);
  EXPECT_EQ(device.writes, (writes{"T", "\r\n", "\r\n"})) << shown(device.writes);
}

using FreeForm = printer_fixture;

// The limit of 79 counts the items' bytes without the leading blank. With 50 and 50 bytes, the
// first line takes 50 + 29 and the second the remaining 21; 200 bytes split into 79, 79 and 42.
TEST_F(FreeForm, ItemsFollowOneBlankWithNothingBetweenThemAndAreCutAfter79Bytes) {
  struct row {
    const char* name;
    std::vector<std::string> items;
    writes expected;  // on a channel whose line is open
  };
  const std::string a79(79, 'a');
  const std::string b50(50, 'b');
  const std::string c50(50, 'c');
  const std::string d200(200, 'd');
  const row table[] = {
      {"items joined", {"\x1b", "[2J"}, {"\r\n\x1b[2J"}},
      {"79 bytes fill one line", {a79}, {"\r\n" + a79}},
      {"80 bytes", {a79 + "z"}, {"\r\n" + a79, "\r\nz"}},
      {"the cut inside the second item", {b50, c50}, {"\r\n" + b50 + c50.substr(0, 29), "\r\n" + c50.substr(29)}},
      {"200 bytes in three lines", {d200}, {"\r\n" + d200.substr(0, 79), "\r\n" + d200.substr(79, 79), "\r\n" + d200.substr(158)}},
      {"an empty item", {"", "x", ""}, {"\r\nx"}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    recording_device d;
    channel c("PRN", &d, sink);
    c.state.open_line = true;
    // The length of a braced list is fixed in the source, so each item count needs its own call. A
    // row with more than three items would write nothing and fail the comparison.
    switch (r.items.size()) {
      case 1: c.write_free_form({r.items[0]}); break;
      case 2: c.write_free_form({r.items[0], r.items[1]}); break;
      case 3: c.write_free_form({r.items[0], r.items[1], r.items[2]}); break;
    }
    EXPECT_EQ(d.writes, r.expected) << shown(d.writes);
  }
}

using Formatted = printer_fixture;

// Only blanks at the end of a record are dropped; the three between "A" and "B" stay. A record of
// nothing but blanks shrinks to its line end.
TEST_F(Formatted, BlanksWithNothingAfterThemAreNotWritten) {
  const layout_element trailing[] = {literal("0"), blanks(1), literal("AB"), blanks(5)};
  const layout_element inner[] = {literal(" "), literal("A"), blanks(3), literal("B"), blanks(2)};
  const layout_element only_blanks[] = {literal(" "), blanks(4)};
  vaptab::write_formatted(prn, trailing);
  vaptab::write_formatted(prn, inner);
  vaptab::write_formatted(prn, only_blanks);
  EXPECT_EQ(device.writes, (writes{"\r\n AB", "\r\nA   B", "\r\n"})) << shown(device.writes);
}

// A break separates records, so two breaks make three records, the last one empty.
TEST_F(Formatted, ARecordBreakAtTheEndLeavesAnEmptyRecordWrittenAsABlank) {
  const layout_element two[] = {literal(" A"), record_break(), literal(" B"), record_break()};
  vaptab::write_formatted(prn, two);
  EXPECT_EQ(device.writes, (writes{"A", "\r\nB", "\r\n"})) << shown(device.writes);
}

// 1.5 in six columns is "  1.50", whose first blank is taken as carriage control. -2.25 is exact
// in binary and so a true tie: the expected -2.3 rounds away from zero, where rounding half to
// even would give -2.2.
TEST_F(Formatted, AFieldsLeadingBlanksAreItsOwnAndItsFirstColumnIsTheCarriageControl) {
  const layout_element row[] = {real_field(6, 2), blanks(2), real_field(5, 1)};
  const float values[] = {1.5f, -2.25f};
  prn.state.open_line = true;
  vaptab::write_formatted(prn, row, values);
  EXPECT_EQ(device.writes, (writes{"\r\n 1.50   -2.3"})) << shown(device.writes);
}

// With one value the first record could already be complete, so an empty device shows that the
// values are counted before anything is sent.
TEST_F(Formatted, ValuesThatDoNotMatchTheRealFieldsAreAProgrammingErrorAndNothingIsWritten) {
  const layout_element row[] = {literal(" "), real_field(6, 2), record_break(), literal(" "), real_field(5, 1)};
  const float values[] = {1.5f, -2.25f, 3.0f};
  for (const std::size_t given : {0u, 1u, 3u}) {
    SCOPED_TRACE(std::to_string(given) + " values for 2 fields");
    EXPECT_THROW(vaptab::write_formatted(prn, row, std::span<const float>(values, given)), std::logic_error);
    EXPECT_EQ(device.writes, writes{}) << shown(device.writes);
  }
  vaptab::write_formatted(prn, row, std::span<const float>(values, 2));
  EXPECT_EQ(device.writes, (writes{"  1.50", "\r\n -2.3"})) << shown(device.writes);
}

TEST_F(Formatted, TheColumnHeaderReachesThePrinterInOneWriteAndItsEmptyRecordInAnother) {
  prn.state.open_line = true;
  vaptab::write_formatted(prn, vaptab::texts::column_header);
  const std::string& header = vaptab_test::text().header;
  // Must stop the test on failure, as the lines below index both writes.
  ASSERT_EQ(device.writes.size(), 2u) << shown(device.writes);
  EXPECT_TRUE(same_bytes(device.writes[0], "\r\n\r\n" + header.substr(1)));
  EXPECT_EQ(device.writes[1], "\r\n");
}

TEST_F(Formatted, ARecordLongerThanTheBufferStillTakesOneWrite) {
  const std::string long_record = " " + std::string(300, 'q');
  prn.state.open_line = true;
  prn.write_record(long_record);
  EXPECT_EQ(device.writes, writes{"\r\n" + long_record.substr(1)});
}

using Close = printer_fixture;

// After the close a record is dropped silently: no write and no failure report.
TEST_F(Close, EndsTheOpenLineClearsItAndDisconnectsThePrinter) {
  prn.write_record(" T");
  prn.close();
  EXPECT_FALSE(prn.state.open_line);
  EXPECT_FALSE(prn.connected());
  prn.write_record(" lost");
  EXPECT_EQ(device.writes, (writes{"T", "\r\n"})) << shown(device.writes);
}

TEST_F(Close, OfALineNotOpenWritesNothing) {
  prn.close();
  EXPECT_TRUE(device.writes.empty()) << shown(device.writes);
}

// The channel built with true as its last argument stays connected after a close. Its next record
// starts on a fresh line, hence "next" without CR LF.
TEST_F(Close, OfTheConsoleOnlyEndsItsLine) {
  recording_device screen;
  channel con("CON", &screen, sink, true);
  con.write_record("  P: ", true);
  con.close();
  EXPECT_FALSE(con.state.open_line);
  EXPECT_FALSE(con.state.held_line);
  EXPECT_TRUE(con.connected());
  con.write_record(" next");
  EXPECT_EQ(screen.writes, (writes{" P: ", "\r\n", "next"})) << shown(screen.writes);
}

// With false the CR LF is sent but the line still counts as open, so the second call sends
// another. Only after the clearing call does a further one send nothing.
TEST_F(Close, EndLineLeavesTheLineOpenUnlessAskedToClearIt) {
  prn.write_record(" T");
  prn.end_line(false);
  EXPECT_TRUE(prn.state.open_line);
  prn.end_line(true);
  EXPECT_FALSE(prn.state.open_line);
  prn.end_line(true);
  EXPECT_EQ(device.writes, (writes{"T", "\r\n", "\r\n"})) << shown(device.writes);
}

// The device fails from its first write on, and the sink throws in place of ending the program, so
// the line after the write is reached only if the error was swallowed.
TEST(DeviceWrites, AFailedWriteIsReportedWithTheChannelsNameAndTheError) {
  for (const int error : {EIO, ENOSPC, EPIPE, EBADF, EACCES, EPERM}) {
    recording_device d;
    d.error = error;
    throwing_sink sink;
    channel prn("PRN", &d, sink);
    try {
      prn.write_record(" row");
      ADD_FAILURE() << "a failed write went unreported, errno " << error;
    } catch (const vaptab_test::write_failed& f) {
      EXPECT_EQ(f.channel, "PRN");
      EXPECT_EQ(f.error, error);
    }
  }
}

}  // namespace
