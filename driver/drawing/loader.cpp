#include "drawing/drawing.h"

#include <climits>
#include <string>

#if VAPTAB_DRAWING_LIBRARY
#include <dlfcn.h>
#include <unistd.h>

#include <bit>
#endif

namespace vaptab::drawing {
namespace {

struct loaded {
  const entries* found = nullptr;
  std::string why;
};

#if !VAPTAB_DRAWING_LIBRARY

loaded load() { return loaded{nullptr, std::string(not_built)}; }

#else

using entry_function = const entries* (*)();
constexpr const char* entry_name = "vaptab_drawing_entries";

// The folder of the running program, from the kernel: what it was started
// as (argv[0], a link, a relative path) does not matter.
std::string program_folder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return {};
  const std::string p(path, static_cast<std::size_t>(n));
  const std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

loaded load() {
  if (void* f = ::dlsym(RTLD_DEFAULT, entry_name)) return loaded{std::bit_cast<entry_function>(f)(), {}};
  const std::string folder = program_folder();
  if (folder.empty()) return loaded{nullptr, "cannot find the drawing library: the program's own path is unknown"};
  std::string why = "cannot load the drawing library";
  for (const std::string& path : {folder + "/" VAPTAB_DRAWING_FILE,
                                  folder + "/" VAPTAB_DRAWING_FROM_BINDIR "/" VAPTAB_DRAWING_FILE}) {
    // Never unloaded: its functions are kept for the rest of the run.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) {
      if (void* f = ::dlsym(library, entry_name)) return loaded{std::bit_cast<entry_function>(f)(), {}};
      ::dlclose(library);
      why += " (" + path + ": no " + entry_name + ")";
    } else {
      const char* e = ::dlerror();
      why += " (" + (e != nullptr ? std::string(e) : path) + ")";
    }
  }
  return loaded{nullptr, why};
}

#endif

}  // namespace

const entries* module(std::string& why) {
  static const loaded library = load();
  why = library.why;
  return library.found;
}

}  // namespace vaptab::drawing
