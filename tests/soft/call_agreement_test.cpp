// SPDX-License-Identifier: MIT
// Random calls of every public routine on both arithmetic paths, in range and
// far outside it (call_bits.cpp): the same bits in every result and the same
// faults, line for line. A NaN result is compared as a NaN: its sign and
// payload are not part of the results (a NaN is always reported as a fault).
//
// Run as: soft_call_test <call_bits on the x87 path> <call_bits on the soft path>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* x87_program = nullptr;
const char* soft_program = nullptr;

std::vector<std::string> lines_of(const char* program) {
  std::vector<std::string> lines;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(program, "r"), pclose);
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << program;
    return lines;
  }
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) lines.emplace_back(line);
  return lines;
}

// Each 8-digit bit pattern of a single NaN becomes "nan".
std::string with_nans_alike(const std::string& line) {
  std::istringstream in(line);
  std::string word, out;
  while (in >> word) {
    if (word.size() == 8 && word.find_first_not_of("0123456789abcdef") == std::string::npos) {
      const std::uint32_t b = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
      if ((b & 0x7F800000U) == 0x7F800000U && (b & 0x007FFFFFU) != 0) word = "nan";
    }
    out += word + " ";
  }
  return out;
}

TEST(SoftExtendedCalls, EveryRoutineGivesTheSameBitsAndFaultsOnBothPaths) {
  const std::vector<std::string> x87 = lines_of(x87_program);
  const std::vector<std::string> soft = lines_of(soft_program);
  ASSERT_EQ(x87.size(), soft.size());
  ASSERT_GE(x87.size(), 4U * 20000U);
  std::size_t differing = 0, faulting = 0;
  for (std::size_t i = 0; i < x87.size(); ++i) {
    if (x87[i].find('/') != std::string::npos) ++faulting;
    if (with_nans_alike(x87[i]) == with_nans_alike(soft[i])) continue;
    if (++differing <= 10) ADD_FAILURE() << "x87:  " << x87[i] << "soft: " << soft[i];
  }
  EXPECT_EQ(differing, 0U) << "of " << x87.size() << " calls";
  // The calls reach far enough outside the range to fault, and not all do.
  EXPECT_GT(faulting, x87.size() / 20);
  EXPECT_LT(faulting, x87.size() * 3 / 4);
  std::printf("%zu calls compared, %zu with faults, %zu differing\n", x87.size(), faulting, differing);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CALL_BITS_X87 CALL_BITS_SOFT\n", argv[0]);
    return 2;
  }
  x87_program = argv[1];
  soft_program = argv[2];
  return RUN_ALL_TESTS();
}
