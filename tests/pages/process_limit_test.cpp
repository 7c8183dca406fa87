// SPDX-License-Identifier: MIT
// Drawing under a process limit that leaves no room for another thread
// (ulimit -u 1): the pages and the chart are drawn all the same, for
// drawing starts no thread of its own.
//
// The limit binds only a user other than root, so as root (CI) the program
// runs as nobody (setpriv), with the limit set by prlimit just before it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pages/pdf.h"
#include "pages_tools.h"
#include "program.h"

namespace {

using namespace pages_test;
using vaptab_test::file_bytes;
using vaptab_test::program_run;
using vaptab_test::run_result;
using vaptab_test::scratch_dir;
namespace fs = std::filesystem;

// The command that runs a program under the limit, as a user it binds.
std::vector<std::string> limited() {
  std::vector<std::string> command;
  if (::geteuid() == 0) command = {find_tool("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"};
  command.insert(command.end(), {find_tool("prlimit"), "--nproc=1:1", "--"});
  return command;
}

run_result run_limited(const std::string& program, std::vector<std::string> arguments, program_run run = {},
                       const std::vector<std::pair<std::string, std::string>>& sanitizers = {}) {
  run.environment.insert(run.environment.end(), sanitizers.begin(), sanitizers.end());
  std::vector<std::string> command = limited();
  const std::string first = command.front();
  command.erase(command.begin());
  command.push_back(program);
  command.insert(command.end(), arguments.begin(), arguments.end());
  run.arguments = std::move(command);
  run.timeout = std::chrono::seconds(30);
  return vaptab_test::run_program(first, run);
}

TEST(ProcessLimit, PagesAndChartsAreDrawnWhereNoThreadCanStart) {
  SKIP_WITHOUT_DRAWING();
  if (find_tool("prlimit").empty() || (::geteuid() == 0 && find_tool("setpriv").empty())) {
    SKIP_OR_FAIL("prlimit or setpriv not found (Debian: util-linux)");
  }
  const scratch_dir dir;
  fs::permissions(dir.path(), fs::perms::all);  // for nobody
  // The build tree may lie where nobody cannot reach (a clone under /root).
  const scratch_dir installed;
  const vaptab_test::another_users_program copy = vaptab_test::program_for_another_user(installed);
  const std::string& program = copy.path;
  // The limit holds: the shell cannot start a process (a thread counts
  // the same).
  const run_result shell = run_limited("/bin/sh", {"-c", "true & wait"});
  if (shell.exited && shell.status == 0) SKIP_OR_FAIL("the process limit is not enforced here");
  // The program can run as that user at all.
  const run_result plain = run_limited(program, {"--step", "10", "--max", "10"}, {}, copy.environment);
  if (!plain.exited || plain.status != 0) SKIP_OR_FAIL("the program cannot run as nobody: " + plain.err);

  struct drawing_case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string file, magic;
  };
  const std::vector<drawing_case> cases = {
      {"--pdf", {"--step", "10", "--max", "100", "--pdf", dir.file("t.pdf")}, {}, dir.file("t.pdf"), "%PDF-"},
      {"--printer with pdf:", {"--step", "10", "--max", "100", "--printer"}, {{"VAPTAB_PRINTER", "pdf:" + dir.file("p.pdf")}},
       dir.file("p.pdf"), "%PDF-"},
      {"--chart .png", {"--step", "10", "--max", "380", "--chart", dir.file("c.png")}, {}, dir.file("c.png"), "\x89PNG"},
      {"--chart .svg", {"--step", "10", "--max", "380", "--chart", dir.file("c.svg")}, {}, dir.file("c.svg"), "<?xml"},
      {"--chart .pdf", {"--step", "10", "--max", "380", "--chart", dir.file("c.pdf")}, {}, dir.file("c.pdf"), "%PDF-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program_run run;
    run.environment = c.environment;
    const run_result got = run_limited(program, c.arguments, run, copy.environment);
    ASSERT_TRUE(got.exited) << vaptab_test::describe_end(got) << "\n" << got.err;
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");
    const std::string bytes = file_bytes(c.file);
    EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
    if (c.magic == "%PDF-") {
      EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << "not a whole PDF";
      EXPECT_GE(pdf_page_count(c.file), 1);
    }
  }
}

}  // namespace
