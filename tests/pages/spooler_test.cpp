// SPDX-License-Identifier: MIT
// A real print spooler: a CUPS server of the test's own (its own folder,
// its own socket, a queue whose backend keeps each job in a file), and the
// program printing to it through lp as a user would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pages/line_printer.h"
#include "pages/pdf.h"
#include "pages_tools.h"
#include "program.h"

namespace {

using namespace pages_test;
using vaptab_test::file_bytes;
namespace fs = std::filesystem;

// Ends a child that leads a process group of its own, and every process of
// that group (what it started), and nothing else: SIGTERM, up to five
// seconds for the leader to end, then SIGKILL for whatever is left of the
// group, and the leader reaped. The leader is waited for without being
// reaped until then: while it is unreaped its number cannot be given to
// another process or group, so the SIGKILL reaches this group alone.
void end_process_group(pid_t leader) {
  ::kill(-leader, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(leader), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == leader) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-leader, SIGKILL);
  int status = 0;
  ::waitpid(leader, &status, 0);
}

class cups_server {
 public:
  cups_server() = default;
  cups_server(const cups_server&) = delete;
  cups_server& operator=(const cups_server&) = delete;
  ~cups_server() { stop(); }

  // Empty when it runs; otherwise why not.
  std::string start() {
    if (::geteuid() != 0) return "the test's own CUPS server needs root";
    for (const char* t : {"cupsd", "lpadmin", "lpstat", "lp"}) {
      if (find_tool(t).empty()) return std::string(t) + " not found (Debian: cups, cups-client)";
    }
    const std::string d = dir_.path();
    for (const char* sub : {"spool", "tmp", "cache", "state", "jobs", "bin/backend", "ssl"}) fs::create_directories(d + "/" + sub);
    fs::permissions(d, fs::perms::owner_all);
    for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"}) {
      if (fs::exists(std::string("/usr/lib/cups/") + sub)) fs::create_directory_symlink(std::string("/usr/lib/cups/") + sub, d + "/bin/" + sub);
    }
    // Runs as root (mode 0700), so that it may write into the test's folder;
    // a job appears under its final name only once it is whole.
    write(d + "/bin/backend/savejob",
          "#!/bin/sh\n"
          "if [ $# -eq 0 ]; then echo 'file savejob:/ \"Job saver\" \"Keeps each job\"'; exit 0; fi\n"
          "out=" + d + "/jobs/job-$1\n"
          "if [ -n \"$6\" ]; then cat \"$6\" >\"$out.part\" || exit 1; else cat >\"$out.part\" || exit 1; fi\n"
          "mv \"$out.part\" \"$out\"\n");
    fs::permissions(d + "/bin/backend/savejob", fs::perms::owner_all);
    write(d + "/cups-files.conf", "ServerRoot " + d + "\nServerBin " + d + "/bin\nRequestRoot " + d + "/spool\nTempDir " + d +
                                      "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nServerKeychain " + d +
                                      "/ssl\nAccessLog " + d + "/access_log\nErrorLog " + d + "/error_log\nPageLog " + d +
                                      "/page_log\nPrintcap " + d + "/printcap\nSystemGroup root\nFileDevice No\n");
    write(d + "/cupsd.conf", "Listen " + socket() +
                                 "\nLogLevel info\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                                 "DefaultAuthType None\nDefaultPolicy open\nPreserveJobHistory Yes\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy open>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
    const std::string cupsd = find_tool("cupsd");
    pid_ = ::fork();
    if (pid_ < 0) return "fork failed";
    if (pid_ == 0) {
      ::setpgid(0, 0);  // its own group, so that the stop takes everything it started
      const std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
      std::freopen("/dev/null", "w", stdout);
      std::freopen((d + "/cupsd.out").c_str(), "w", stderr);
      ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(pid_, pid_);
    for (int i = 0; i < 100; ++i) {
      if (tool("lpstat", {"-r"}).out == "scheduler is running\n") {
        const auto added = tool("lpadmin", {"-p", "office", "-E", "-v", "savejob:/", "-m", "raw"});
        if (!(added.exited && added.status == 0)) return "lpadmin failed: " + added.err;
        return "";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "cupsd did not start: " + file_bytes(d + "/cupsd.out") + file_bytes(d + "/error_log");
  }

  void stop() {
    if (pid_ <= 0) return;
    end_process_group(pid_);
    pid_ = -1;
  }

  std::string socket() const { return dir_.file("cups.sock"); }
  // What a client needs to reach this server and its queue.
  std::vector<std::pair<std::string, std::string>> client_environment() const {
    return {{"CUPS_SERVER", socket()}, {"PRINTER", "office"}};
  }

  vaptab_test::run_result tool(const std::string& name, std::vector<std::string> args) const {
    vaptab_test::program_run run;
    run.arguments = std::move(args);
    run.environment = {{"CUPS_SERVER", socket()}};
    run.timeout = std::chrono::seconds(20);
    return vaptab_test::run_program(find_tool(name), run);
  }

  // The jobs the queue has seen, finished or not (lpstat's lines).
  std::vector<std::string> jobs() const { return split_lines(tool("lpstat", {"-W", "all", "-o", "office"}).out); }

  // The files of the finished jobs, once `count` have been kept and none is
  // pending; empty when they did not come in time.
  std::vector<std::string> wait_for_jobs(std::size_t count) const {
    for (int i = 0; i < 200; ++i) {
      std::vector<std::string> files;
      for (const auto& e : fs::directory_iterator(dir_.file("jobs"))) {
        if (e.path().extension() != ".part") files.push_back(e.path().string());
      }
      const bool pending = !tool("lpstat", {"-W", "not-completed", "-o", "office"}).out.empty();
      if (files.size() >= count && !pending) {
        std::sort(files.begin(), files.end());
        return files;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "jobs did not come: " << file_bytes(dir_.file("error_log"));
    return {};
  }

 private:
  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  vaptab_test::scratch_dir dir_;
  pid_t pid_ = -1;
};

// Whether a process is still running: not gone and not a zombie waiting
// for whoever reaps it.
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The server's stop ends its own group, the leader and what it started even
// where that ignores SIGTERM, and leaves every other process alone.
TEST(TestServerStop, EndsItsOwnGroupAndNothingElse) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t leader = ::fork();
  ASSERT_GE(leader, 0);
  if (leader == 0) {
    ::setpgid(0, 0);
    if (::fork() == 0) {
      std::signal(SIGTERM, SIG_IGN);  // a filter that does not listen
      const pid_t me = ::getpid();
      (void)!::write(pipe_fds[1], &me, sizeof me);
      for (;;) ::pause();
    }
    for (;;) ::pause();
  }
  ::setpgid(leader, leader);
  ::close(pipe_fds[1]);
  pid_t child = 0;
  ASSERT_EQ(::read(pipe_fds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  ::close(pipe_fds[0]);
  const pid_t bystander = ::fork();  // in this test's own group, not the server's
  ASSERT_GE(bystander, 0);
  if (bystander == 0) {
    for (;;) ::pause();
  }

  end_process_group(leader);
  bool child_gone = false;
  for (int i = 0; i < 100 && !child_gone; ++i) {
    child_gone = !running(child);
    if (!child_gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(child_gone) << "what the server started is still running";
  EXPECT_FALSE(running(leader));
  EXPECT_TRUE(running(bystander)) << "a process outside the server's group was ended";
  ::kill(bystander, SIGKILL);
  int status = 0;
  ::waitpid(bystander, &status, 0);
  if (!child_gone) ::kill(child, SIGKILL);
}

vaptab_test::run_result run_vaptab(const cups_server& cups, std::vector<std::string> args, std::string input,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(60), bool terminal = false) {
  vaptab_test::program_run run;
  run.terminal = terminal;
  run.arguments = std::move(args);
  run.input = std::move(input);
  run.environment = cups.client_environment();
  run.unset_environment = {"LPDEST"};
  run.timeout = timeout;
  return vaptab_test::vaptab(run);
}

// A job as it arrived: a whole PDF whose sheets are the table's line-printer
// pages, word for word, with no sheet for the closing new page.
void expect_table_job(const std::string& job, float pitch, float tmax) {
  const std::string pdf = file_bytes(job);
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  const auto pages = vaptab::pages::lay_out_pages(table_stream(pitch, tmax));
  ASSERT_EQ(pdf_page_count(job), static_cast<int>(pages.size()));
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string n = std::to_string(p + 1);
    std::vector<std::string> text = words_of_lines(split_lines(tool_output("pdftotext", {"-layout", "-f", n, "-l", n, job, "-"})));
    for (auto& l : text) {
      if (!l.empty() && l.back() == '\f') l.pop_back();
    }
    while (!text.empty() && text.back().empty()) text.pop_back();
    EXPECT_EQ(text, words_of_lines(pages[p].text())) << "page " << n;
  }
  const std::string info = tool_output("pdfinfo", {job});
  EXPECT_NE(info.find("Title:           " + vaptab::pages::table_title(pitch, tmax) + "\n"), std::string::npos) << info;
}

class RealSpooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vaptab::drawing::available()) SKIP_OR_FAIL("built without Cairo and HarfBuzz: no PDF to print");
    if (const std::string p = vaptab::drawing::font_problem(); !p.empty()) SKIP_OR_FAIL(p);
    for (const char* t : {"pdfinfo", "pdftotext"}) {
      if (find_tool(t).empty()) SKIP_OR_FAIL(std::string(t) + " not found (Debian: poppler-utils)");
    }
    if (const std::string why = cups_.start(); !why.empty()) SKIP_OR_FAIL(why);
  }
  cups_server cups_;
};

TEST_F(RealSpooler, TheDialoguesPrintChoiceAndPrinterBothQueueTheWholeTableAsPdf) {
  // The dialogue: 1 deg C up to 100 (three pages), to the printer, an empty
  // line at the pause.
  const auto dialogue = run_vaptab(cups_, {}, "3\n100\n1\n\n");
  ASSERT_TRUE(dialogue.exited && dialogue.status == 0) << vaptab_test::describe_end(dialogue) << dialogue.err;
  const auto command_line = run_vaptab(cups_, {"--step", "10", "--max", "370", "--printer"}, "");
  ASSERT_TRUE(command_line.exited && command_line.status == 0) << vaptab_test::describe_end(command_line) << command_line.err;
  EXPECT_EQ(command_line.out, "");  // lp -s: no request id in the table's place
  const auto jobs = cups_.wait_for_jobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  expect_table_job(jobs[0], 1.0f, 100.0f);
  expect_table_job(jobs[1], 10.0f, 370.0f);
  EXPECT_EQ(cups_.jobs().size(), 2u);
}

TEST_F(RealSpooler, ARunThatFailsOrIsStoppedQueuesNothing) {
  // Step 10 up to 2000 overflows in the formulation above 1000 deg C or so.
  const auto overflow = run_vaptab(cups_, {"--step", "10", "--max", "2000", "--printer"}, "");
  ASSERT_TRUE(overflow.exited) << vaptab_test::describe_end(overflow);
  EXPECT_NE(overflow.status, 0);
  EXPECT_NE(overflow.err.find("run-time error"), std::string::npos) << overflow.err;
  // Killed in the middle of a long table (or at its overflow, if it is
  // quicker than the time it was given, or ends there just as the time runs
  // out: then it exited, with the overflow's status, but not in time).
  const auto killed = run_vaptab(cups_, {"--step", "0.01", "--max", "1999", "--printer"}, "", std::chrono::milliseconds(150));
  EXPECT_TRUE(killed.signal != 0 || killed.status > 0) << vaptab_test::describe_end(killed);
  // The dialogue on a terminal, the printer chosen, killed while it waits
  // at the pause.
  const auto stopped = run_vaptab(cups_, {}, "3\n100\n1\n", std::chrono::milliseconds(1500), true);
  EXPECT_TRUE(stopped.timed_out) << vaptab_test::describe_end(stopped);
  // A good job after them, so that a late one would have arrived before it.
  const auto good = run_vaptab(cups_, {"--step", "10", "--max", "100", "--printer"}, "");
  ASSERT_TRUE(good.exited && good.status == 0) << good.err;
  const auto jobs = cups_.wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  expect_table_job(jobs[0], 10.0f, 100.0f);
  EXPECT_EQ(cups_.jobs().size(), 1u) << "the failed runs queued something";
}

}  // namespace
