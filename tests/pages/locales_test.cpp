// SPDX-License-Identifier: MIT
// The pages, the spooler's PDF and the chart are the same in every locale:
// the user's language must not choose the font, the shaping or the numbers.
// The Japanese, US and German locales are compiled with localedef into a
// folder of the tests' own (LOCPATH), so that "installed" and "not
// installed" are both the tests' doing, not the machine's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <locale.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "pages/pdf.h"
#include "pages_tools.h"
#include "program.h"
#include "table/table.h"

namespace {

using namespace pages_test;
using vaptab_test::file_bytes;
using vaptab_test::program_run;
using vaptab_test::run_result;
using vaptab_test::scratch_dir;
namespace fs = std::filesystem;

// The names as users set them; the folders as the C library looks them up
// (the character set's name lower-cased, without punctuation).
struct locale_source {
  const char* folder;
  const char* input;
  const char* charmap;
};
constexpr locale_source sources[] = {{"C.utf8", "C", "UTF-8"},
                                     {"en_US.utf8", "en_US", "UTF-8"},
                                     {"ja_JP.utf8", "ja_JP", "UTF-8"},
                                     {"ja_JP.eucjp", "ja_JP", "EUC-JP"},
                                     {"ja_JP.sjis", "ja_JP", "SHIFT_JIS"},
                                     {"de_DE.utf8", "de_DE", "UTF-8"}};  // a decimal comma
const std::vector<std::string> locale_names = {"C", "C.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.eucJP", "ja_JP.SJIS"};

// One way the locale reaches the program: the locale named in LANG or in
// LC_ALL, from a folder where it is installed or one where it is not.
struct setting {
  std::string name;
  std::string variable;
  bool installed;
  std::string describe() const { return variable + "=" + name + (installed ? " (installed)" : " (not installed)"); }
};

class EveryLocale : public ::testing::Test {
 protected:
  // The compiled locales are kept beside the test program, so that the
  // test processes of one build compile them only once. Where one of them
  // is missing or cannot be loaded (made by another C library, say), this
  // process compiles them all into its own folder and uses those, and puts
  // each in the kept folder whole, by a rename, so that processes running
  // side by side never see half of one.
  static void SetUpTestSuite() {
    folders_ = new scratch_dir;
    fs::create_directories(empty_dir());
    std::error_code e;
    const std::string kept = (fs::read_symlink("/proc/self/exe", e).parent_path() / "test-locales").string();
    bool all_kept = true;
    for (const auto& s : sources) all_kept = all_kept && loads(kept, s.folder);
    if (all_kept) {
      installed_ = kept;
      return;
    }
    const std::string localedef = find_tool("localedef");
    if (localedef.empty()) {
      why_not_ = "localedef not found (Debian: libc-bin)";
      return;
    }
    installed_ = folders_->file("locales");
    fs::create_directories(installed_);
    for (const auto& s : sources) {
      if (!fs::exists(std::string("/usr/share/i18n/locales/") + s.input)) {
        why_not_ = std::string("no locale source ") + s.input + " (Debian: locales)";
        return;
      }
      const std::string made = installed_ + "/" + s.folder;
      program_run run;
      run.arguments = {"--no-warnings=ascii", "-i", s.input, "-f", s.charmap, made};
      run.timeout = std::chrono::seconds(120);
      const run_result r = vaptab_test::run_program(localedef, run);
      if (!loads(installed_, s.folder)) {
        why_not_ = std::string("localedef ") + s.folder + " failed: " + r.err;
        return;
      }
      const std::string moving = kept + "/." + s.folder + "." + std::to_string(::getpid());
      fs::create_directories(kept, e);
      fs::remove_all(kept + "/" + s.folder, e);
      fs::copy(made, moving, fs::copy_options::recursive, e);
      fs::rename(moving, kept + "/" + s.folder, e);
      fs::remove_all(moving, e);  // where another process came first
    }
  }
  // Whether the C library loads the locale from a folder.
  // (It remembers a locale it could not load: a folder is asked only once.)
  static bool loads(const std::string& folder, const char* name) {
    const char* old = std::getenv("LOCPATH");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("LOCPATH", folder.c_str(), 1);
    const locale_t loaded = ::newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (loaded != static_cast<locale_t>(nullptr)) ::freelocale(loaded);
    if (old != nullptr) {
      ::setenv("LOCPATH", saved.c_str(), 1);
    } else {
      ::unsetenv("LOCPATH");
    }
    return loaded != static_cast<locale_t>(nullptr);
  }
  static void TearDownTestSuite() {
    delete folders_;
    folders_ = nullptr;
  }
  void SetUp() override {
    SKIP_WITHOUT_DRAWING();
    if (!why_not_.empty()) GTEST_SKIP() << why_not_;
    if (find_tool("pdftotext").empty()) GTEST_SKIP() << "pdftotext not found (Debian: poppler-utils)";
  }

  static std::string installed_dir() { return installed_; }
  static std::string empty_dir() { return folders_->file("none"); }

  static std::vector<setting> settings() {
    std::vector<setting> all;
    for (const auto& name : locale_names) {
      for (const char* variable : {"LANG", "LC_ALL"}) {
        for (const bool installed : {true, false}) all.push_back({name, variable, installed});
      }
    }
    return all;
  }

  // The run with the locale set; the fixed environment's LC_ALL=C goes
  // unless LC_ALL is the setting.
  static program_run in(program_run run, const setting& s) {
    run.environment.emplace_back("LOCPATH", s.installed ? installed_dir() : empty_dir());
    run.environment.emplace_back(s.variable, s.name);
    if (s.variable != "LC_ALL") run.unset_environment.emplace_back("LC_ALL");
    return run;
  }

  // Only the locale's paper may differ: US Letter where en_US is installed.
  static bool letter_paper(const setting& s) { return s.installed && s.name == "en_US.UTF-8"; }
  // The reference runs: no locale at all, or only the US paper.
  static program_run reference(program_run run, bool letter) {
    if (letter) {
      run.environment.emplace_back("LOCPATH", installed_dir());
      run.environment.emplace_back("LC_PAPER", "en_US.UTF-8");
      run.unset_environment.emplace_back("LC_ALL");
    }
    return run;
  }

  static scratch_dir* folders_;
  static std::string installed_;
  static std::string why_not_;
};

scratch_dir* EveryLocale::folders_ = nullptr;
std::string EveryLocale::installed_;
std::string EveryLocale::why_not_;

// A PDF's bytes without the moment it was made, which is all that may differ
// between two runs.
std::string undated(std::string pdf) {
  return std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:[0-9]+)"), "/CreationDate (D:");
}

// Each way the pages are made, and where the PDF ends up.
struct way {
  const char* name;
  program_run run;
  std::string file;
};

std::vector<way> page_ways(const scratch_dir& dir) {
  const std::vector<std::string> table = {"--step", "10", "--max", "100"};
  std::vector<way> ways;
  ways.push_back({"--pdf", {}, dir.file("option.pdf")});
  ways.back().run.arguments = table;
  ways.back().run.arguments.insert(ways.back().run.arguments.end(), {"--pdf", dir.file("option.pdf")});
  ways.push_back({"--printer with pdf:", {}, dir.file("setting.pdf")});
  ways.back().run.arguments = table;
  ways.back().run.arguments.emplace_back("--printer");
  ways.back().run.environment = {{"VAPTAB_PRINTER", "pdf:" + dir.file("setting.pdf")}};
  ways.push_back({"the dialogue with pdf:", {}, dir.file("dialogue.pdf")});
  ways.back().run.input = "4\n100\n1\n\n";
  ways.back().run.environment = {{"VAPTAB_PRINTER", "pdf:" + dir.file("dialogue.pdf")}};
  // The spooler: a stand-in lp that keeps the job it is given, whether as a
  // file named last or on its standard input.
  const std::string bin = dir.file("bin");
  fs::create_directories(bin);
  std::ofstream(bin + "/lp") << "#!/bin/sh\n"
                                "for last; do :; done\n"
                                "if [ $# -gt 0 ] && [ -f \"$last\" ]; then cat -- \"$last\"; else cat; fi >\"$JOB\"\n";
  fs::permissions(bin + "/lp", fs::perms::owner_all);
  ways.push_back({"the spooler", {}, dir.file("job.pdf")});
  ways.back().run.arguments = table;
  ways.back().run.arguments.emplace_back("--printer");
  ways.back().run.environment = {{"PATH", bin + ":/usr/bin:/bin"}, {"JOB", dir.file("job.pdf")}};
  return ways;
}

TEST_F(EveryLocale, ThePagesAreTheSameFromEveryWay) {
  const scratch_dir dir;
  for (const auto& w : page_ways(dir)) {
    SCOPED_TRACE(w.name);
    std::map<bool, std::string> expected;  // by letter paper
    for (const bool letter : {false, true}) {
      fs::remove(w.file);
      const run_result got = vaptab_test::vaptab(reference(w.run, letter));
      ASSERT_TRUE(got.exited && got.status == 0) << vaptab_test::describe_end(got) << "\n" << got.err;
      expected[letter] = undated(file_bytes(w.file));
      ASSERT_EQ(expected[letter].substr(0, 5), "%PDF-");
      EXPECT_NE(tool_output("pdftotext", {"-layout", w.file, "-"}).find("水蒸気の比容積・比重量"), std::string::npos);
    }
    ASSERT_NE(expected[false], expected[true]) << "the paper made no difference";
    for (const auto& s : settings()) {
      SCOPED_TRACE(s.describe());
      fs::remove(w.file);
      const run_result got = vaptab_test::vaptab(in(w.run, s));
      ASSERT_TRUE(got.exited) << vaptab_test::describe_end(got);
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_EQ(got.err, "");
      // Byte for byte: the same text, font, glyphs and places.
      EXPECT_TRUE(undated(file_bytes(w.file)) == expected[letter_paper(s)]) << "a different PDF";
    }
  }
}

TEST_F(EveryLocale, TheChartIsTheSameInEveryFormat) {
  const scratch_dir dir;
  for (const char* type : {"pdf", "svg", "png"}) {
    SCOPED_TRACE(type);
    const std::string file = dir.file(std::string("chart.") + type);
    program_run run;
    run.arguments = {"--step", "10", "--max", "380", "--chart", file};
    const run_result first = vaptab_test::vaptab(run);
    ASSERT_TRUE(first.exited && first.status == 0) << vaptab_test::describe_end(first) << "\n" << first.err;
    const std::string expected = undated(file_bytes(file));
    ASSERT_GT(expected.size(), 10000u);
    for (const auto& s : settings()) {
      SCOPED_TRACE(s.describe());
      fs::remove(file);
      const run_result got = vaptab_test::vaptab(in(run, s));
      ASSERT_TRUE(got.exited) << vaptab_test::describe_end(got);
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_TRUE(undated(file_bytes(file)) == expected) << "a different chart";
    }
  }
}

// The install hint names the package only where the font is really absent:
// a fontconfig configuration with no fonts in it, in every locale.
TEST_F(EveryLocale, TheFontIsMissingOnlyWhereItIsNotInstalled) {
  const scratch_dir dir;
  const std::string conf = dir.file("fonts.conf");
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                         "<fontconfig><cachedir>" << dir.file("cache") << "</cachedir></fontconfig>\n";
  for (const auto& s : settings()) {
    SCOPED_TRACE(s.describe());
    program_run pdf;
    pdf.arguments = {"--step", "10", "--max", "100", "--pdf", dir.file("t.pdf")};
    pdf.environment = {{"FONTCONFIG_FILE", conf}};
    const run_result pages = vaptab_test::vaptab(in(pdf, s));
    ASSERT_TRUE(pages.exited) << vaptab_test::describe_end(pages);
    EXPECT_EQ(pages.status, 1);
    EXPECT_NE(pages.err.find("run-time error F6422: WRITE(PRN)"), std::string::npos) << pages.err;
    EXPECT_NE(pages.err.find("vaptab: printer: font IPAGothic not found (Debian: fonts-ipafont-gothic)\n"),
              std::string::npos)
        << pages.err;
    EXPECT_FALSE(vaptab_test::file_exists(dir.file("t.pdf")));

    program_run chart;
    chart.arguments = {"--step", "10", "--max", "100", "--chart", dir.file("t.svg")};
    chart.environment = pdf.environment;
    const run_result drawn = vaptab_test::vaptab(in(chart, s));
    ASSERT_TRUE(drawn.exited) << vaptab_test::describe_end(drawn);
    EXPECT_EQ(drawn.status, 1);
    EXPECT_NE(drawn.err.find("vaptab: chart: font IPAGothic not found (Debian: fonts-ipafont-gothic)\n"),
              std::string::npos)
        << drawn.err;
    EXPECT_FALSE(vaptab_test::file_exists(dir.file("t.svg")));

    // The same run with the machine's fonts: no hint.
    pdf.environment.clear();
    const run_result found = vaptab_test::vaptab(in(pdf, s));
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.err.find("not found"), std::string::npos) << found.err;
    fs::remove(dir.file("t.pdf"));
  }
}

// A program that links the drawing and sets the C library's locale (here a
// German one, whose decimal point is a comma) gets the chart of the C
// locale: the tick labels 0.1, 0.2, ... keep their point.
TEST_F(EveryLocale, TheChartKeepsItsDecimalPointInAProgramThatSetsTheLocale) {
  std::vector<vaptab::row_values> rows;
  for (std::int32_t i = 1; i <= vaptab::row_count(0.6f, 0.1f); ++i) rows.push_back(vaptab::table_row_values(i, 0.1f));
  std::string in_c, cause;
  ASSERT_TRUE(vaptab::chart::draw_chart(rows, vaptab::chart::chart_format::pdf, in_c, cause)) << cause;
  std::string again;
  ASSERT_TRUE(vaptab::chart::draw_chart(rows, vaptab::chart::chart_format::pdf, again, cause)) << cause;
  ASSERT_TRUE(undated(again) == undated(in_c)) << "two charts differ in the C locale";

  const char* old_locpath = std::getenv("LOCPATH");
  const std::string saved_locpath = old_locpath != nullptr ? old_locpath : "";
  ::setenv("LOCPATH", installed_dir().c_str(), 1);
  const bool set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const std::string point = std::localeconv()->decimal_point;
  std::string in_german;
  const bool drawn = vaptab::chart::draw_chart(rows, vaptab::chart::chart_format::pdf, in_german, cause);
  std::setlocale(LC_ALL, "C");
  if (old_locpath != nullptr) {
    ::setenv("LOCPATH", saved_locpath.c_str(), 1);
  } else {
    ::unsetenv("LOCPATH");
  }
  ASSERT_TRUE(set) << "de_DE.UTF-8 cannot be set";
  ASSERT_EQ(point, ",");
  ASSERT_TRUE(drawn) << cause;
  EXPECT_TRUE(undated(in_german) == undated(in_c)) << "a different chart";
}

}  // namespace
