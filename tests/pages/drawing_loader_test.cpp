// SPDX-License-Identifier: MIT
// The drawing library as the program finds it: in one place, lib/vaptab
// beside the program's bin folder; nowhere for a program started setuid or
// setgid; never taken from what else the process has loaded; and refused,
// with the cause, when its interface is not the program's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing/drawing_abi.h"
#include "drawing/loader.h"
#include "program.h"

#ifdef VAPTAB_DRAWING_BUILT
extern "C" const vaptab_drawing_entries* vaptab_drawing_entry_table(void);
#endif

namespace {

namespace fs = std::filesystem;
using vaptab::drawing::library_paths;
using vaptab::drawing::refusal;
using vaptab_test::program_run;
using vaptab_test::run_result;
using vaptab_test::scratch_dir;

int find_font(vaptab_drawing_sink) { return 1; }
int make_pdf(vaptab_drawing_pages, const vaptab_drawing_grid*, const vaptab_drawing_sheet*, vaptab_drawing_sink,
             vaptab_drawing_sink) {
  return 1;
}
int draw_chart(const vaptab_drawing_chart*, vaptab_drawing_sink, vaptab_drawing_sink) { return 1; }

TEST(DrawingLoader, RefusesEntriesOfAnotherInterfaceAndSaysWhy) {
  const std::string program_version = std::to_string(VAPTAB_DRAWING_ABI_VERSION);
  const std::string program_size = std::to_string(sizeof(vaptab_drawing_entries));
  const vaptab_drawing_entries good{VAPTAB_DRAWING_ABI_VERSION, sizeof(vaptab_drawing_entries), &find_font,
                                    &make_pdf, &draw_chart};
  struct refused {
    const char* what;
    vaptab_drawing_entries entries;
    std::string cause;  // after "cannot use the drawing library lib.so: "
  };
  const std::string prefix = "cannot use the drawing library lib.so: ";
  const refused cases[] = {
      {"a newer version", {VAPTAB_DRAWING_ABI_VERSION + 1, good.size, &find_font, &make_pdf, &draw_chart},
       "its interface is version " + std::to_string(VAPTAB_DRAWING_ABI_VERSION + 1) + ", this program's " +
           program_version},
      {"version 0", {0, good.size, &find_font, &make_pdf, &draw_chart},
       "its interface is version 0, this program's " + program_version},
      {"a longer table", {good.abi_version, good.size + 8, &find_font, &make_pdf, &draw_chart},
       "its table of entries is " + std::to_string(good.size + 8) + " bytes, this program's " + program_size},
      {"a shorter table", {good.abi_version, good.size - 8, &find_font, &make_pdf, &draw_chart},
       "its table of entries is " + std::to_string(good.size - 8) + " bytes, this program's " + program_size},
      {"no size", {good.abi_version, 0, &find_font, &make_pdf, &draw_chart},
       "its table of entries is 0 bytes, this program's " + program_size},
      {"an entry missing", {good.abi_version, good.size, &find_font, nullptr, &draw_chart}, "an entry is missing"},
  };
  for (const refused& c : cases) EXPECT_EQ(refusal(&c.entries, "lib.so"), prefix + c.cause) << c.what;
  EXPECT_EQ(refusal(nullptr, "lib.so"), prefix + "it gives no entries");
  EXPECT_EQ(refusal(&good, "lib.so"), "");
#ifdef VAPTAB_DRAWING_BUILT
  EXPECT_EQ(refusal(vaptab_drawing_entry_table(), "the built library"), "");
#endif
}

#ifdef VAPTAB_DRAWING_BUILT

// Where the program looks: one file, in lib/vaptab beside its bin folder,
// which is where the build put the library; none where the start was
// setuid or setgid, whatever the folder.
TEST(DrawingLoader, LooksInLibVaptabBesideBinAndNowhereForASecureStart) {
  const std::vector<std::string> paths = library_paths("/opt/x/bin", false);
  ASSERT_EQ(paths.size(), 1u);
  const fs::path p = fs::path(paths[0]).lexically_normal();
  EXPECT_EQ(p.filename(), "libvaptab-drawing.so");
  EXPECT_EQ(p.parent_path().filename(), "vaptab");
  EXPECT_NE(p.lexically_relative("/opt/x").begin()->string(), "..") << p << " lies outside /opt/x";
  EXPECT_NE(p.parent_path(), fs::path("/opt/x/bin")) << "beside the program itself";

  const fs::path program_folder = fs::path(VAPTAB_PROGRAM).parent_path();
  EXPECT_EQ(program_folder.filename(), "bin");
  const std::vector<std::string> built = library_paths(program_folder.string(), false);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_TRUE(fs::exists(built[0]) && fs::equivalent(built[0], VAPTAB_DRAWING_BUILT))
      << built[0] << " is not " << VAPTAB_DRAWING_BUILT;

  EXPECT_TRUE(library_paths("/opt/x/bin", true).empty());
  EXPECT_TRUE(library_paths(program_folder.string(), true).empty());
  EXPECT_TRUE(library_paths("", false).empty());
}

// A copy of the program in a bin folder of its own, and the library (or
// another) put where the program would look for it.
class program_copy {
 public:
  program_copy() : bin_(dir_.file("bin")) {
    fs::create_directories(bin_);
    fs::copy_file(VAPTAB_PROGRAM, bin_ / "vaptab");
    library_ = library_paths(bin_.string(), false).at(0);
  }
  void put_library(const fs::path& library, const fs::path& where) {
    fs::create_directories(where.parent_path());
    fs::copy_file(library, where, fs::copy_options::overwrite_existing);
  }
  const fs::path& bin() const { return bin_; }
  const std::string& library() const { return library_; }
  std::string file(const std::string& name) { return dir_.file(name); }
  run_result run(std::vector<std::string> arguments, program_run how = {}) {
    how.arguments = std::move(arguments);
    return vaptab_test::run_program((bin_ / "vaptab").string(), how);
  }

 private:
  scratch_dir dir_;
  fs::path bin_;
  std::string library_;
};

TEST(DrawingLoader, AProgramUsesTheLibraryInLibVaptabAndNoneBesideItself) {
  program_copy copy;
  copy.put_library(VAPTAB_DRAWING_BUILT, copy.bin() / "libvaptab-drawing.so");
  const run_result beside = copy.run({"--step", "10", "--max", "100", "--pdf", copy.file("beside.pdf")});
  ASSERT_TRUE(beside.exited) << vaptab_test::describe_end(beside);
  EXPECT_EQ(beside.status, 1);
  EXPECT_NE(beside.err.find("vaptab: printer: cannot load the drawing library (" + copy.library()), std::string::npos)
      << beside.err;
  EXPECT_FALSE(vaptab_test::file_exists(copy.file("beside.pdf")));

  copy.put_library(VAPTAB_DRAWING_BUILT, copy.library());
  const run_result installed = copy.run({"--step", "10", "--max", "100", "--pdf", copy.file("t.pdf")});
  ASSERT_TRUE(installed.exited) << vaptab_test::describe_end(installed);
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_EQ(vaptab_test::file_bytes(copy.file("t.pdf")).substr(0, 5), "%PDF-");
}

// A library of another interface in the library's place is refused before
// any of its entries is called (each would abort): the run fails with the
// cause and writes no file, as for a library that is not there.
TEST(DrawingLoader, AProgramRefusesALibraryOfAnotherInterface) {
  struct fake {
    const char* library;
    std::string cause;
  };
  const fake fakes[] = {
      {FAKE_DRAWING_NEWER_VERSION, "its interface is version " + std::to_string(VAPTAB_DRAWING_ABI_VERSION + 1) +
                                       ", this program's " + std::to_string(VAPTAB_DRAWING_ABI_VERSION)},
      {FAKE_DRAWING_LONGER_TABLE, "its table of entries is " +
                                      std::to_string(sizeof(vaptab_drawing_entries) + sizeof(void*)) +
                                      " bytes, this program's " + std::to_string(sizeof(vaptab_drawing_entries))},
  };
  for (const fake& f : fakes) {
    program_copy copy;
    copy.put_library(f.library, copy.library());
    const std::string line = "cannot use the drawing library " + copy.library() + ": " + f.cause + "\n";
    const run_result pdf = copy.run({"--step", "10", "--max", "100", "--pdf", copy.file("t.pdf")});
    ASSERT_TRUE(pdf.exited) << f.library << ": " << vaptab_test::describe_end(pdf);
    EXPECT_EQ(pdf.status, 1);
    EXPECT_NE(pdf.err.find("vaptab: printer: " + line), std::string::npos) << pdf.err;
    EXPECT_FALSE(vaptab_test::file_exists(copy.file("t.pdf")));
    const run_result chart = copy.run({"--step", "10", "--max", "100", "--chart", copy.file("t.svg")});
    ASSERT_TRUE(chart.exited) << f.library << ": " << vaptab_test::describe_end(chart);
    EXPECT_EQ(chart.status, 1);
    EXPECT_EQ(chart.err, "vaptab: chart: " + line);
    EXPECT_FALSE(vaptab_test::file_exists(copy.file("t.svg")));
  }
}

// The program takes the library only from its file: a library preloaded
// into its process is not used in its place.
TEST(DrawingLoader, AProgramTakesNoDrawingFromItsProcess) {
  program_copy copy;
  program_run preloaded;
  preloaded.environment = {{"LD_PRELOAD", VAPTAB_DRAWING_BUILT}};
  // A sanitized library preloaded comes before the sanitizer's runtime.
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    preloaded.environment.emplace_back("ASAN_OPTIONS", std::string(asan) + ":verify_asan_link_order=0");
  }
  const run_result chart = copy.run({"--step", "10", "--max", "100", "--chart", copy.file("t.svg")}, preloaded);
  ASSERT_TRUE(chart.exited) << vaptab_test::describe_end(chart);
  EXPECT_EQ(chart.status, 1);
  EXPECT_EQ(chart.err.find("vaptab: chart: cannot load the drawing library (" + copy.library()), 0u) << chart.err;
  EXPECT_FALSE(vaptab_test::file_exists(copy.file("t.svg")));
}

#endif

}  // namespace
