// SPDX-License-Identifier: MIT
// Short tables on the printer, byte for byte against reviewed files
// (streams/README says how they were made and checked): every digit, every
// carriage control and line end, and for the table that the formulation
// cannot follow, the report and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "printed_table.h"
#include "program.h"

namespace {

using namespace vaptab_test;

std::string reviewed(const std::string& name) {
  const std::string path = std::string(PRINTER_STREAMS) + "/" + name;
  EXPECT_TRUE(file_exists(path)) << path;
  return file_bytes(path);
}

::testing::AssertionResult same_stream(const std::string& name, const std::string& actual) {
  const std::string diff = hex_difference(reviewed(name), actual);
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << diff;
}

struct stream_case {
  const char* name;
  std::vector<std::string> arguments;  // empty: the dialogue, with `answers`
  const char* answers;
  const char* printer;  // the reviewed printer stream
  const char* report;   // the reviewed standard error, or nullptr for none
  int status;
};

TEST(PrinterStreams, MatchTheReviewedFilesByteForByte) {
  const stream_case cases[] = {
      {"dialogue, step 10 to 370", {}, "4\n370\n1\n\n", "step10-to370.prn", nullptr, 0},
      {"dialogue, step 10 to 2000", {}, "4\n2000\n1\n\n", "step10-to2000.prn", "step10-to2000.err", 132},
      // The command line's printer channel starts as the dialogue's does.
      {"command line, step 10 to 370", {"--step", "10", "--max", "370", "--printer"}, "", "step10-to370.prn", nullptr,
       0},
      {"command line, step 10 to 2000",
       {"--step", "10", "--max", "2000", "--printer"},
       "",
       "step10-to2000.prn",
       "step10-to2000.err",
       132},
  };
  for (const stream_case& c : cases) {
    SCOPED_TRACE(c.name);
    program_run r;
    r.arguments = c.arguments;
    r.input = c.answers;
    const auto [got, printer] = vaptab_printing(r);
    ASSERT_TRUE(got.exited) << describe_end(got);
    EXPECT_EQ(got.status, c.status);
    EXPECT_TRUE(same_stream(c.printer, printer));
    if (c.report != nullptr) {
      EXPECT_TRUE(same_stream(c.report, got.err));
    } else {
      EXPECT_TRUE(got.err.empty()) << got.err;
    }
  }
}

TEST(PrinterStreams, TheHexViewShowsWhereTwoStreamsPart) {
  const std::string expected = "0123456789abcdef0123456789abcdef0123456789\r\n";
  std::string actual = expected;
  actual[37] = 'X';
  const std::string diff = hex_difference(expected, actual);
  EXPECT_NE(diff.find("first difference at offset 37 (0x25); expected 44 bytes, actual 44"), std::string::npos)
      << diff;
  EXPECT_NE(diff.find("00000020  30  31  32  33  34 [35] 36 "), std::string::npos) << diff;
  EXPECT_NE(diff.find("00000020  30  31  32  33  34 [58] 36 "), std::string::npos) << diff;
  EXPECT_NE(hex_difference(expected, expected.substr(0, 40)).find("(ends at 40)"), std::string::npos);
  EXPECT_EQ(hex_difference(expected, expected), "");
}

}  // namespace
