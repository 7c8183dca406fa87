// SPDX-License-Identifier: MIT
// What the program hands on is whole or nothing: a PDF or chart file
// replaces the old one only once it is complete, and a print job reaches the
// spooler as a complete file whenever the program is stopped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pages/pdf.h"
#include "pages_tools.h"
#include "program.h"

extern char** environ;

namespace {

using namespace pages_test;
using vaptab_test::describe_end;
using vaptab_test::file_bytes;
using vaptab_test::program_run;
using vaptab_test::run_result;
using vaptab_test::scratch_dir;

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool is_whole_pdf(const std::string& bytes) {
  return bytes.starts_with("%PDF-") && bytes.ends_with("%%EOF\n") && bytes.find("startxref") != std::string::npos;
}

// ------------------------------------------------------ replaced whole

struct replacing_way {
  const char* name;
  std::vector<std::string> arguments;  // FILE stands for the file
  std::string setting;                 // VAPTAB_PRINTER, FILE likewise
};

const replacing_way replacing_ways[] = {
    {"--pdf", {"--step", "0.1", "--max", "300", "--pdf", "FILE"}, ""},
    {"pdf:FILE", {"--step", "0.1", "--max", "300", "--printer"}, "pdf:FILE"},
    {"--chart", {"--step", "0.1", "--max", "300", "--chart", "FILE"}, ""},
};

program_run replacing_run(const replacing_way& w, const std::string& file) {
  program_run run;
  for (const std::string& a : w.arguments) run.arguments.push_back(a == "FILE" ? file : a);
  if (!w.setting.empty()) run.environment = {{"VAPTAB_PRINTER", "pdf:" + file}};
  run.timeout = std::chrono::milliseconds(20000);
  return run;
}

// A file-size limit reached half way: the old file stays byte for byte, and
// no new file is left beside it. Without the limit, the new file takes the
// old one's place and mode.
TEST(ReplacedFile, AFailedWriteLeavesTheOldFileAsItWas) {
  SKIP_WITHOUT_DRAWING();
  for (const replacing_way& w : replacing_ways) {
    SCOPED_TRACE(w.name);
    scratch_dir dir;
    const std::string file = dir.file(std::string(w.name) == "--chart" ? "t.svg" : "t.pdf");
    const std::string old = "the good old file\n";
    {
      std::ofstream f(file);
      f << old;
    }
    ::chmod(file.c_str(), 0640);
    program_run limited = replacing_run(w, file);
    limited.file_size_limit = 20000;
    const run_result failed = vaptab_test::vaptab(limited);
    ASSERT_TRUE(failed.exited) << describe_end(failed);
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_NE(failed.err.find(std::strerror(EFBIG)), std::string::npos) << failed.err;
    EXPECT_EQ(file_bytes(file), old);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{std::filesystem::path(file).filename().string()});

    const run_result done = vaptab_test::vaptab(replacing_run(w, file));
    ASSERT_TRUE(done.exited) << describe_end(done);
    EXPECT_EQ(done.status, 0) << done.err;
    const std::string made = file_bytes(file);
    EXPECT_TRUE(std::string(w.name) == "--chart" ? made.find("</svg>") != std::string::npos : is_whole_pdf(made));
    EXPECT_EQ(mode_of(file), 0640u);
    EXPECT_EQ(names_in(dir.path()).size(), 1u);
  }
}

// A new file is made with the mode a new file gets (0666 less the umask); a
// link is followed to the file it points to, and stays a link; a FIFO is
// written in place and stays a FIFO.
TEST(ReplacedFile, ANewFileALinkAndAFifo) {
  SKIP_WITHOUT_DRAWING();
  const mode_t umask_now = ::umask(022);
  ::umask(umask_now);
  for (const replacing_way& w : replacing_ways) {
    SCOPED_TRACE(w.name);
    const std::string name = std::string(w.name) == "--chart" ? "t.svg" : "t.pdf";
    scratch_dir dir;
    const run_result fresh = vaptab_test::vaptab(replacing_run(w, dir.file(name)));
    ASSERT_EQ(fresh.status, 0) << describe_end(fresh) << fresh.err;
    EXPECT_EQ(mode_of(dir.file(name)), 0666u & ~umask_now);
    const std::string made = file_bytes(dir.file(name));

    std::filesystem::create_directory(dir.file("real"));
    {
      std::ofstream f(dir.file("real/" + name));
      f << "old";
    }
    std::filesystem::create_symlink("real/" + name, dir.file("link-" + name));
    const run_result linked = vaptab_test::vaptab(replacing_run(w, dir.file("link-" + name)));
    ASSERT_EQ(linked.status, 0) << describe_end(linked) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link-" + name)));
    EXPECT_EQ(file_bytes(dir.file("real/" + name)).size(), made.size());
    EXPECT_EQ(names_in(dir.file("real")), std::vector<std::string>{name});

    const std::string fifo = dir.file("fifo-" + name);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    vaptab_test::fifo_reader reader(fifo);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reader waits in its open
    const run_result piped = vaptab_test::vaptab(replacing_run(w, fifo));
    const std::string read_back = reader.take();
    ASSERT_EQ(piped.status, 0) << describe_end(piped) << piped.err;
    EXPECT_EQ(read_back.size(), made.size());
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
}

// ------------------------------------------------------ the spooler

// A spooler that waits before it reads, as a busy one does: it takes the
// file it is given (or else its standard input, as lp does), and keeps each
// job it takes as a file of its own in `jobs`. A file that is gone by the
// time it looks is no job, as for lp.
void make_slow_lp(const std::string& folder, const std::string& jobs) {
  const std::string lp = folder + "/lp";
  {
    std::ofstream f(lp);
    f << "#!/bin/sh\n"
         ": > '" << jobs << "/running.$$'\n"
         "sleep 0.3\n"
         "for a in \"$@\"; do last=$a; done\n"
         "case $last in\n"
         "  /*) cat -- \"$last\" 2>/dev/null > '" << jobs << "/part.$$' || { rm -f '" << jobs << "/part.$$' '" << jobs
    << "/running.$$'; exit 1; } ;;\n"
         "  *) cat > '" << jobs << "/part.$$' ;;\n"
         "esac\n"
         "mv '" << jobs << "/part.$$' '" << jobs << "/job.$$'\n"
         "rm -f '" << jobs << "/running.$$'\n";
  }
  std::filesystem::permissions(lp, std::filesystem::perms::owner_all);
}

// Starts the program with the environment given (and the sanitizers' own
// settings), so that the test can signal it at a moment of its choosing.
pid_t start_program(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  std::vector<std::string> env = environment;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
  }
  std::vector<char*> argv{const_cast<char*>(VAPTAB_PROGRAM)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  // The signals at their defaults, whatever the test was started with.
  sigset_t all;
  ::sigfillset(&all);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int e = ::posix_spawn(&pid, VAPTAB_PROGRAM, nullptr, &attributes, argv.data(), envp.data());
  ::posix_spawnattr_destroy(&attributes);
  return e == 0 ? pid : -1;
}

// Waits until no stand-in spooler is running any more (at most 10 s).
void wait_for_spoolers(const std::string& jobs) {
  for (int i = 0; i < 1000; ++i) {
    bool running = false;
    for (const std::string& n : names_in(jobs)) running = running || n.starts_with("running.");
    if (!running) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Killed at moments spread over the whole run, from the first row to the
// spooler's taking of the job: every job that reaches the spooler is a
// complete PDF. After SIGTERM and SIGINT the job's own file is gone too;
// after SIGKILL a file may be left, but never as a job.
TEST(SpooledJob, IsCompleteWheneverTheProgramIsStopped) {
  SKIP_WITHOUT_DRAWING();
  scratch_dir dir;
  const std::string bin = dir.file("bin");
  const std::string jobs = dir.file("jobs");
  const std::string tmp = dir.file("tmp");
  for (const std::string& d : {bin, jobs, tmp}) std::filesystem::create_directory(d);
  make_slow_lp(bin, jobs);
  const std::vector<std::string> arguments = {"--step", "0.1", "--max", "300", "--printer"};
  const std::vector<std::string> environment = {"PATH=" + bin + ":/usr/bin:/bin", "TMPDIR=" + tmp, "LC_ALL=C"};

  // How long a whole run takes, with the spooler's wait.
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t whole = start_program(arguments, environment);
  ASSERT_GT(whole, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(whole, &status, 0), whole);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  wait_for_spoolers(jobs);
  ASSERT_EQ(names_in(jobs).size(), 1u);
  EXPECT_TRUE(is_whole_pdf(file_bytes(jobs + "/" + names_in(jobs)[0])));
  EXPECT_TRUE(names_in(tmp).empty());
  std::filesystem::remove_all(jobs);
  std::filesystem::create_directory(jobs);

  const int runs = 8;
  int jobs_seen = 0;
  for (const int signal_number : {SIGTERM, SIGINT, SIGKILL}) {
    for (int i = 0; i < runs; ++i) {
      // Spread over a quarter more than the measured run: a loaded machine
      // runs slower than it measured, and the last kills must still reach
      // the hand-off to the spooler and the run's end.
      const auto at = took * 5 * (2 * i + 1) / (8 * runs);
      SCOPED_TRACE(std::string(::strsignal(signal_number)) + " after " + std::to_string(at.count() / 1000) + " ms");
      const pid_t pid = start_program(arguments, environment);
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(at);
      ::kill(pid, signal_number);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal_number) ||
                  (WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << status;
      wait_for_spoolers(jobs);
      for (const std::string& n : names_in(jobs)) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(n.starts_with("job.")) << "a spooler that never ended";
        const std::string job = file_bytes(jobs + "/" + n);
        EXPECT_TRUE(is_whole_pdf(job)) << "a broken job of " << job.size() << " bytes";
        if (!find_tool("pdfinfo").empty()) {
          EXPECT_NE(tool_output("pdfinfo", {jobs + "/" + n}).find("Pages:"), std::string::npos);
        }
        ++jobs_seen;
      }
      if (signal_number != SIGKILL) {
        EXPECT_EQ(names_in(tmp), std::vector<std::string>{}) << "a job's file left";
      }
      std::filesystem::remove_all(jobs);
      std::filesystem::create_directory(jobs);
      std::filesystem::remove_all(tmp);
      std::filesystem::create_directory(tmp);
    }
  }
  EXPECT_GT(jobs_seen, 0) << "no kill came late enough to let a job through";
}

}  // namespace
