// SPDX-License-Identifier: MIT
// The saturation table on both arithmetic paths: every row of the four
// temperature steps, up to the first fault, with the same bits in all six
// stored results, and the same fault at the same row and statement.
//
// Run as: soft_row_test <row_bits on the x87 path> <row_bits on the soft path>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both paths stay null until main fills them from its arguments, which it does before
// RUN_ALL_TESTS.
const char* x87_program = nullptr;
const char* soft_program = nullptr;

constexpr std::array<const char*, 6> field_names{"TEMP", "PMPA", "PKGM2", "V1", "V2", "RHOV"};

struct step_rows {
  std::vector<std::array<std::uint32_t, 6>> rows;
  // Keeps the newline that fgets read, so the summary printf in the test adds none. Empty means no
  // closing line arrived for the step.
  std::string end;  // the closing line after "end"
};

// The rows of each step (1 to 4) as one program printed them.
std::map<int, step_rows> read_rows(const char* program) {
  std::map<int, step_rows> steps;
  // The deleter is pclose, so each return path also waits for the child process to end.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(program, "r"), pclose);
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << program;
    return steps;
  }
  char line[256];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    int step = 0;
    std::int32_t row = 0;
    std::array<std::uint32_t, 6> f{};
    int used = 0;
    // %n is not counted in the return value, so 1 means only the step was read. A row line such as
    // "1 1 3c23d70a ..." also returns 1 but stops before %n, which leaves used at 0 and lets it
    // fall through to the row format.
    if (std::sscanf(line, "%d end %n", &step, &used) == 1 && used > 0) {
      steps[step].end = std::string(line + used);
      continue;
    }
    if (std::sscanf(line, "%d %" SCNd32 " %" SCNx32 " %" SCNx32 " %" SCNx32 " %" SCNx32 " %" SCNx32 " %" SCNx32,
                    &step, &row, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) != 8) {
      ADD_FAILURE() << program << " printed an unreadable line: " << line;
      continue;
    }
    step_rows& s = steps[step];
    // Row numbers start at 1 in each step, so rows[i] is row i + 1. The test pairs the two
    // programs' rows by index and relies on this.
    EXPECT_EQ(static_cast<std::size_t>(row), s.rows.size() + 1) << program << ": rows out of order";
    s.rows.push_back(f);
  }
  return steps;
}

// Gives the value in hexadecimal floating point and its raw pattern: 3f800000 becomes "0x1p+0
// [3f800000]".
std::string show(std::uint32_t bits) {
  char text[48];
  std::snprintf(text, sizeof text, "%a [%08" PRIx32 "]", static_cast<double>(std::bit_cast<float>(bits)), bits);
  return text;
}

TEST(SoftExtendedRows, EveryRowOfEveryPitchHasTheSameBits) {
  const std::map<int, step_rows> x87 = read_rows(x87_program);
  const std::map<int, step_rows> soft = read_rows(soft_program);
  constexpr std::array<const char*, 4> pitch_names{"0.01", "0.1", "1", "10"};
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(std::string("pitch ") + pitch_names[static_cast<std::size_t>(step - 1)]);
    const auto n = x87.find(step);
    const auto s = soft.find(step);
    // Guards the iterator dereferences below. A failed ASSERT leaves the whole test, so later
    // pitches are not compared.
    ASSERT_TRUE(n != x87.end() && s != soft.end()) << "a program printed no rows for this pitch";
    ASSERT_FALSE(n->second.end.empty()) << "the x87 program did not finish this pitch";
    // The closing text starts with the row count, so this also catches tables of unequal length,
    // whose surplus rows the loop below skips.
    EXPECT_EQ(n->second.end, s->second.end) << "the two paths end the table differently";
    ASSERT_FALSE(n->second.rows.empty());

    const auto& a = n->second.rows;
    const auto& b = s->second.rows;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      for (std::size_t f = 0; f < field_names.size(); ++f) {
        if (a[i][f] == b[i][f]) continue;
        // Only the first ten differences of a pitch are printed, but all are counted for the check
        // after the loop.
        if (++differing <= 10) {
          ADD_FAILURE() << "row " << i + 1 << " (TEMP " << show(a[i][0]) << "): " << field_names[f] << " x87 "
                        << show(a[i][f]) << ", soft " << show(b[i][f]);
        }
      }
    }
    EXPECT_EQ(differing, 0U) << differing << " results differ";
    std::printf("pitch %s: %zu rows compared, %zu differing results; end: %s",
                pitch_names[static_cast<std::size_t>(step - 1)], std::min(a.size(), b.size()), differing,
                n->second.end.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags from argv, so only the program name and the
  // two paths remain.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ROW_BITS_X87 ROW_BITS_SOFT\n", argv[0]);
    return 2;
  }
  x87_program = argv[1];
  soft_program = argv[2];
  return RUN_ALL_TESTS();
}
