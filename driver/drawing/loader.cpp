// SPDX-License-Identifier: MIT
#include "drawing/loader.h"

#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include "drawing/drawing.h"

#if VAPTAB_DRAWING_LIBRARY
#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <bit>
#endif

namespace vaptab::drawing {
namespace {

// Obtains the drawing library's table of entries and hands it out only after it passes the checks.
// `module` runs `load` once and keeps its result, a table or a reason, for every later call.
// `load` takes an entry function stored by `use_linked_library` first; otherwise, in a build with
// the library, it tries the files of `library_paths` in turn. Either way the table goes through
// `checked` to `refusal`, so `found` is null exactly when `why` holds text.
struct loaded {
  const vaptab_drawing_entries* found = nullptr;
  std::string why;
};

// Constant-initialised, so it is ready before any dynamic initialiser runs: a global in another
// source file can store its function here at start-up, whatever the order of the files.
constinit std::atomic<vaptab_drawing_entry_function> linked{nullptr};

// Checked as loaded: nothing of a refused library is called but its entry.
loaded checked(const vaptab_drawing_entries* entries, std::string_view where) {
  std::string why = refusal(entries, where);
  if (!why.empty()) return loaded{nullptr, std::move(why)};
  return loaded{entries, {}};
}

#if !VAPTAB_DRAWING_LIBRARY

loaded load() {
  if (const vaptab_drawing_entry_function f = linked.load()) return checked(f(), "linked into the program");
  return loaded{nullptr, std::string(not_built)};
}

#else

// The folder of the running program, from the kernel: what it was started
// as (argv[0], a link, a relative path) does not matter.
std::string program_folder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink writes no terminating zero and cuts a long path silently. A count equal to the
  // buffer's size may therefore be a cut path, and counts as unknown just as an error does.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return {};
  const std::string p(path, static_cast<std::size_t>(n));
  const std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

loaded load() {
  if (const vaptab_drawing_entry_function f = linked.load()) return checked(f(), "linked into the program");
  // Set by the kernel for a start that changed the user or the group.
  const bool secure = ::getauxval(AT_SECURE) != 0;
  const std::vector<std::string> paths = library_paths(secure ? std::string() : program_folder(), secure);
  if (paths.empty()) {
    return loaded{nullptr, secure ? "cannot load the drawing library: the program was started setuid or setgid"
                                  : "cannot find the drawing library: the program's own path is unknown"};
  }
  std::string why = "cannot load the drawing library";
  for (const std::string& path : paths) {
    // Never unloaded: its functions are kept for the rest of the run.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      // dlerror clears its message when read, so it is called once and the result kept; the path
      // stands in if there is none.
      const char* e = ::dlerror();
      why += " (" + (e != nullptr ? std::string(e) : path) + ")";
      continue;
    }
    if (void* f = ::dlsym(library, VAPTAB_DRAWING_ENTRY_NAME)) {
      // The first file that has the entry settles the matter: if its table is refused, later paths
      // are not tried.
      return checked(std::bit_cast<vaptab_drawing_entry_function>(f)(), path);
    }
    ::dlclose(library);
    why += " (" + path + ": no " VAPTAB_DRAWING_ENTRY_NAME ")";
  }
  return loaded{nullptr, why};
}

#endif

}  // namespace

std::vector<std::string> library_paths(std::string_view program_folder, bool secure) {
#if VAPTAB_DRAWING_LIBRARY
  if (secure || program_folder.empty()) return {};
  // The slash in the path makes dlopen open this very file and not search the system's library
  // folders.
  return {std::string(program_folder) + "/" VAPTAB_DRAWING_FROM_BINDIR "/" VAPTAB_DRAWING_FILE};
#else
  (void)program_folder;
  (void)secure;
  return {};
#endif
}

std::string refusal(const vaptab_drawing_entries* entries, std::string_view where) {
  const std::string library = "cannot use the drawing library " + std::string(where);
  if (entries == nullptr) return library + ": it gives no entries";
  // The version is compared first, then the size, and the pointers are read last, once the table
  // is known to have the layout this program was compiled with.
  if (entries->abi_version != VAPTAB_DRAWING_ABI_VERSION) {
    return library + ": its interface is version " + std::to_string(entries->abi_version) + ", this program's " +
           std::to_string(VAPTAB_DRAWING_ABI_VERSION);
  }
  if (entries->size != sizeof(vaptab_drawing_entries)) {
    return library + ": its table of entries is " + std::to_string(entries->size) + " bytes, this program's " +
           std::to_string(sizeof(vaptab_drawing_entries));
  }
  if (entries->find_font == nullptr || entries->make_pdf == nullptr || entries->draw_chart == nullptr) {
    return library + ": an entry is missing";
  }
  return {};
}

void use_linked_library(vaptab_drawing_entry_function entries) noexcept { linked.store(entries); }

const vaptab_drawing_entries* module(std::string& why) {
  // A failure is kept as well as a success: later calls do not try again, and an entry function
  // stored after the first call has no effect.
  static const loaded library = load();
  why = library.why;
  return library.found;
}

}  // namespace vaptab::drawing
